#include "platform/FolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace platform {

FolderLock::~FolderLock() {
    Release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

FolderLock::Result FolderLock::Acquire(const Folder& folder, std::string& error) {
    Release();
    // Close-on-exec: a browser or other program the game starts must not keep the folder locked after it.
    const int opened = folder.OpenForWriting(FILE_NAME, O_RDWR | O_CREAT, error);
    if (opened < 0) {
        return Result::Failed;
    }
    const std::string path = folder.PathOf(FILE_NAME);
    // flock, not fcntl locks: it belongs to this open file, so a second open in the same process is refused
    // too, and closing some other descriptor of the file does not drop it.
    int locked = -1;
    do {
        locked = ::flock(opened, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int reason = errno;
        ::close(opened);
        if (reason == EWOULDBLOCK) {
            return Result::InUse;
        }
        error = "cannot lock " + path + ": " + std::generic_category().message(reason);
        return Result::Failed;
    }
    fd = opened;
    return Result::Held;
}

void FolderLock::Release() {
    if (fd >= 0) {
        // Closing the only descriptor of the open file drops the lock; the file stays for the next holder.
        ::close(fd);
        fd = -1;
    }
}

} // namespace platform
