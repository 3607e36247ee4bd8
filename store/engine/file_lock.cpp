#include "store/engine/file_lock.h"

#include "store/engine/errors.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace store {

FileLock::FileLock(std::filesystem::path lockFile) : path_(std::move(lockFile)) {}

FileLock::~FileLock() {
    set(Mode::None);
}

#ifdef _WIN32

bool FileLock::set(Mode mode) {
    if (mode == mode_) {
        return true;
    }
    if (handle_ == -1 && mode != Mode::None) {
        HANDLE h = CreateFileW(path_.wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            throw EngineError(errc::Io, "cannot open lock file " + path_.string());
        }
        handle_ = reinterpret_cast<long long>(h);
    }
    HANDLE h = reinterpret_cast<HANDLE>(handle_);
    OVERLAPPED ov{};
    if (mode_ != Mode::None) {
        UnlockFileEx(h, 0, 1, 0, &ov);
    }
    if (mode == Mode::None) {
        CloseHandle(h);
        handle_ = -1;
        mode_ = Mode::None;
        return true;
    }
    DWORD flags =
        LOCKFILE_FAIL_IMMEDIATELY | (mode == Mode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (LockFileEx(h, flags, 0, 1, 0, &ov)) {
        mode_ = mode;
        return true;
    }
    // take back what was held
    if (mode_ != Mode::None) {
        DWORD back =
            LOCKFILE_FAIL_IMMEDIATELY | (mode_ == Mode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
        if (!LockFileEx(h, back, 0, 1, 0, &ov)) {
            mode_ = Mode::None;
        }
    }
    return false;
}

#else

namespace {

// The lock file's identity: a lock taken on a file that another process has just removed (and
// perhaps created anew) locks nothing the others see.
bool samePlace(int fd, const std::filesystem::path& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

} // namespace

bool FileLock::set(Mode mode) {
    if (mode == mode_) {
        return true;
    }
    const int how = mode == Mode::Exclusive ? LOCK_EX : LOCK_SH;
    if (handle_ == -1 && mode != Mode::None) {
        // Opened and locked until the lock is on the file the path names: the last holder
        // removes the file when it lets go, and may do so between our open and our lock.
        for (int attempt = 0;; ++attempt) {
            const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0) {
                throw EngineError(errc::Io, "cannot open lock file " + path_.string());
            }
            if (::flock(fd, how | LOCK_NB) != 0) {
                ::close(fd);
                return false;
            }
            if (samePlace(fd, path_) || attempt == 100) {
                handle_ = fd;
                mode_ = mode;
                return true;
            }
            ::close(fd);
        }
    }
    const int fd = static_cast<int>(handle_);
    if (mode == Mode::None) {
        // The last holder removes the file, so that no lock files stay behind a program that
        // ended normally; while another process holds the lock the file stays.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && samePlace(fd, path_)) {
            ::unlink(path_.c_str());
        }
        ::flock(fd, LOCK_UN);
        ::close(fd);
        handle_ = -1;
        mode_ = Mode::None;
        return true;
    }
    // flock converts an existing lock; a failed conversion to exclusive may have dropped the
    // shared lock, so it is taken again.
    if (::flock(fd, how | LOCK_NB) == 0) {
        mode_ = mode;
        return true;
    }
    if (::flock(fd, (mode_ == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        mode_ = Mode::None;
        ::close(fd);
        handle_ = -1;
    }
    return false;
}

#endif

} // namespace store
