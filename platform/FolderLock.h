// An exclusive hold on a folder for one owner at a time, across processes: an advisory lock on a file in the
// folder, released by the kernel when the holder ends, however it ends, so a killed game never blocks the
// next.
#pragma once

#include <string>

#include "platform/Files.h"

namespace platform {

class FolderLock {
public:
    static constexpr const char* FILE_NAME = "ringfall.lock";

    enum class Result { Held, InUse, Failed };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock on the existing folder without waiting. InUse: another holder has it, in this process or
    // another. Failed: the lock file cannot be opened; error names it and the reason.
    Result Acquire(const Folder& folder, std::string& error);
    bool Held() const { return fd >= 0; }
    void Release();

private:
    int fd = -1;
};

} // namespace platform
