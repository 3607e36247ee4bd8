// dirurar: the fittings ordering program.
#include "app/TFrmvasalatok.h"
#include "app/core/first_start.h"
#include "app/first_start.h"
#include "app/platform/single_instance.h"
#include "app/qt_language.h"
#include "app/startup.h"
#include "ui/qt_messages.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

int main(int argc, char** argv) {
    // one copy per user: a second start ends at once, without a window
    app::SingleInstance once;
    if (!once.acquired()) {
        return 0;
    }
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("Dirurar");
    QApplication::setDesktopFileName("hu.dirurar.Dirurar");
    QApplication::setWindowIcon(QIcon::fromTheme("hu.dirurar.Dirurar"));
    app::applyQtLanguage(0); // Hungarian until the settings say otherwise

    // the installation: DIRURAR_HOME, the current folder, beside the program, the one made at
    // the first start; without any, the user's own is offered in the data folder
    const std::filesystem::path settingsFile = store::Registry::defaultFile();
    const app::StartChoice choice =
        app::chooseInstallation(app::processSearch(argc > 0 ? argv[0] : "", settingsFile));
    std::filesystem::path home;
    if (choice.found) {
        home = choice.found->folder;
    } else {
        try {
            store::Registry settings(settingsFile);
            ui::QtMessages messages(nullptr, "Dirurar");
            app::TFrmtelepites offer(choice.offered, settings, messages);
            messages.setParent(&offer);
            if (offer.exec() != QDialog::Accepted) {
                return 0;
            }
            home = offer.created();
        } catch (const std::exception& e) {
            QMessageBox::critical(nullptr, "Dirurar", QString::fromStdString(e.what()));
            return 1;
        }
    }
    store::Session& session = store::Session::global();
    try {
        session.loadAliases(home / "aliases.ini");
        app::Startup startup(session);
        startup.run();
        // the program's messages have the main window as their parent
        static ui::QtMessages messages(startup.mainWindow(), "Dirurar");
        ui::setDefaultMessages(&messages);
        startup.mainWindow()->show();
        return QApplication::exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, "Dirurar", QString::fromStdString(e.what()));
        return 1;
    }
}
