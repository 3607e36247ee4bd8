// The program's start on the large installation: the start-up and the main window's first
// activation (which opens the shared tables, the price list among them), as the program does
// them, under the offscreen platform. Prints the process's CPU time and peak memory; the
// installation is made beforehand in another process, so that only the start counts.
//
//   QT_QPA_PLATFORM=offscreen start_bench
#include "app/TFrmvasalatok.h"
#include "app/startup.h"
#include "bench_support.h"
#include "store/engine/session.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

double cpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

long peakKilobytes() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (const pid_t pid = fork(); pid == 0) {
        bench::largeInstallation();
        _exit(0);
    } else {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    const fs::path install = bench::largeInstallation();
    const fs::path settings = fs::temp_directory_path() / "dirurar-start-bench-registry.ini";
    std::error_code ec;
    fs::remove(settings, ec);
    setenv("DIRURAR_SETTINGS", settings.c_str(), 1);

    const double cpu0 = cpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    QApplication qapp(argc, argv);
    const double cpuQt = cpuSeconds();
    double cpuStart = 0;
    double cpuActivation = 0;
    {
        store::Session session;
        session.loadAliases(install / "aliases.ini");
        app::Startup s(session);
        s.run(false);
        cpuStart = cpuSeconds();
        app::TFrmvasalatok& main = *s.mainWindow();
        main.messageSink = [](const std::string&) {};
        main.activate();
        cpuActivation = cpuSeconds();
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    std::printf("start on %s\n"
                "  CPU: Qt application %.3f s, start-up %.3f s, first activation %.3f s, "
                "whole %.3f s (target: under 0.5 s)\n"
                "  wall %.3f s, peak memory %.1f MB\n",
                install.c_str(), cpuQt - cpu0, cpuStart - cpuQt, cpuActivation - cpuStart,
                cpuActivation - cpu0, wall, peakKilobytes() / 1024.0);
    return 0;
}
