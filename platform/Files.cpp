#include "platform/Files.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

std::string Describe(std::string_view what, const std::string& path, int errorNumber) {
    std::string text(what);
    text += ' ';
    text += path;
    text += ": ";
    text += std::generic_category().message(errorNumber);
    return text;
}

// "PATH: is a pipe, not a file": what stands at a path where a regular file belongs.
std::string NotAFile(const std::string& path, mode_t mode) {
    const char* kind = S_ISDIR(mode)                    ? "a folder"
                       : S_ISFIFO(mode)                 ? "a pipe"
                       : S_ISSOCK(mode)                 ? "a socket"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISLNK(mode)                  ? "a symbolic link"
                                                        : "something other than a file";
    return path + ": is " + kind + ", not a file";
}

std::string TooLarge(const std::string& path, std::size_t limit) {
    return path + ": is larger than the limit of " + std::to_string(limit) + " bytes";
}

// The reason an open failed, in the words of the thing found at the path where errno alone would mislead: a
// socket cannot be opened at all (ENXIO), a link refused by O_NOFOLLOW is ELOOP.
std::string OpenFailure(std::string_view what, const std::string& path, int dirFd, const char* name,
                        int errorNumber) {
    struct stat info {};
    if ((errorNumber == ENXIO || errorNumber == ELOOP) &&
        ::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(info.st_mode)) {
            return path + ": is a symbolic link; refusing to follow it";
        }
        return NotAFile(path, info.st_mode);
    }
    return Describe(what, path, errorNumber);
}

void CloseKeepingErrno(int fd) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

// Reads an open descriptor to its end, refusing what is not a file (or, when named, a pipe) and anything
// past the limit. Closes fd.
ReadResult ReadDescriptor(int fd, const std::string& path, std::string& content, std::string& error,
                          FileSource source, std::size_t limit) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = Describe("cannot read", path, errno);
        ::close(fd);
        return ReadResult::Failed;
    }
    const bool pipe = S_ISFIFO(info.st_mode) && source == FileSource::Named;
    if (!S_ISREG(info.st_mode) && !pipe) {
        error = NotAFile(path, info.st_mode);
        ::close(fd);
        return ReadResult::Failed;
    }
    if (S_ISREG(info.st_mode)) {
        if (static_cast<std::uintmax_t>(info.st_size) > limit) {
            error = TooLarge(path, limit);
            ::close(fd);
            return ReadResult::Failed;
        }
        content.reserve(static_cast<std::size_t>(info.st_size));
    } else {
        // The pipe was opened without waiting for a writer; from here on a read waits for the data, and ends
        // once every writer is gone (at once when there never was one).
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    char buffer[16384];
    while (true) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = Describe("cannot read", path, errno);
            ::close(fd);
            content.clear();
            return ReadResult::Failed;
        }
        if (count == 0) {
            break;
        }
        // A file that grows while it is read, or a pipe, is held to the limit as it comes.
        if (content.size() + static_cast<std::size_t>(count) > limit) {
            error = TooLarge(path, limit);
            ::close(fd);
            content.clear();
            return ReadResult::Failed;
        }
        content.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return ReadResult::Read;
}

// Splits a path into its folder (".", when it has none) and its last name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool CreateFolders(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no folder given";
        return false;
    }
    // Walk down from the root, creating each missing component private to the user; an existing one is
    // left as it is (whether the game may use it is the owner's check, in Folder::Open).
    std::size_t position = 0;
    while (position != std::string::npos) {
        position = path.find('/', position + 1);
        const std::string prefix = path.substr(0, position);
        if (prefix.empty() || prefix.back() == '/') {
            continue;
        }
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            error = Describe("cannot create folder", prefix, errno);
            return false;
        }
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "cannot create folder " + path + ": a file of that name is in the way";
        return false;
    }
    return true;
}

ReadResult ReadWholeFile(const std::string& path, std::string& content, std::string& error, FileSource source,
                         std::size_t limit) {
    content.clear();
    int fd = -1;
    do {
        // Without O_NONBLOCK the open of a pipe waits for a writer, for ever if none comes.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT) {
            return ReadResult::Missing;
        }
        error = OpenFailure("cannot open", path, AT_FDCWD, path.c_str(), errno);
        return ReadResult::Failed;
    }
    return ReadDescriptor(fd, path, content, error, source, limit);
}

Folder::~Folder() {
    Close();
}

Folder::Folder(Folder&& other) noexcept : fd(std::exchange(other.fd, -1)), path(std::move(other.path)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        Close();
        fd = std::exchange(other.fd, -1);
        path = std::move(other.path);
    }
    return *this;
}

void Folder::Close() {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

Folder::Result Folder::Open(const std::string& folderPath, std::string& error) {
    Close();
    path = folderPath;
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    if (!CreateFolders(path, error)) {
        return Result::Failed;
    }
    const int opened = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) {
        error = Describe("cannot open folder", path, errno);
        return Result::Failed;
    }
    struct stat info {};
    if (::fstat(opened, &info) != 0) {
        error = Describe("cannot open folder", path, errno);
        ::close(opened);
        return Result::Failed;
    }
#ifndef __EMSCRIPTEN__
    // As ssh refuses a key file others can read: whoever else can write into the folder can plant a link or a
    // file there that the game would write through or read back. (The browser's file system has no users.)
    const uid_t self = ::geteuid();
    if (info.st_uid != self) {
        error = "refusing the folder " + path + ": it belongs to user " + std::to_string(info.st_uid) +
                ", not to this user (" + std::to_string(self) + "); name a folder of your own with --data";
        ::close(opened);
        return Result::Refused;
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        error = "refusing the folder " + path + ": " +
                ((info.st_mode & S_IWOTH) != 0 ? "others" : "its group") + " can write to it (mode " + mode +
                "); make it private with chmod 700 " + path;
        ::close(opened);
        return Result::Refused;
    }
#endif
    fd = opened;
    return Result::Opened;
}

std::string Folder::PathOf(std::string_view name) const {
    std::string joined = path;
    if (joined.empty() || joined.back() != '/') {
        joined += '/';
    }
    joined += name;
    return joined;
}

int Folder::OpenForWriting(const char* name, int flags, std::string& error) const {
    // Truncation waits until the file is known to be the game's own.
    const bool truncate = (flags & O_TRUNC) != 0;
    int opened = -1;
    do {
        opened = ::openat(fd, name, (flags & ~O_TRUNC) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) {
        const int reason = errno;
        error = OpenFailure("cannot create", PathOf(name), fd, name, reason);
        if (reason == ELOOP) {
            error = PathOf(name) + ": is a symbolic link; refusing to write through it";
        }
        return -1;
    }
    struct stat info {};
    if (::fstat(opened, &info) != 0) {
        error = Describe("cannot create", PathOf(name), errno);
        ::close(opened);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        error = NotAFile(PathOf(name), info.st_mode) + "; refusing to write to it";
        ::close(opened);
        return -1;
    }
    if (info.st_nlink > 1) {
        error = PathOf(name) + ": has " + std::to_string(info.st_nlink) +
                " names (a hard link); refusing to write to it";
        ::close(opened);
        return -1;
    }
    if (truncate && ::ftruncate(opened, 0) != 0) {
        error = Describe("cannot write", PathOf(name), errno);
        ::close(opened);
        return -1;
    }
    return opened;
}

ReadResult Folder::Read(const char* name, std::string& content, std::string& error) const {
    content.clear();
    int opened = -1;
    do {
        opened = ::openat(fd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) {
        if (errno == ENOENT) {
            return ReadResult::Missing;
        }
        error = OpenFailure("cannot open", PathOf(name), fd, name, errno);
        return ReadResult::Failed;
    }
    return ReadDescriptor(opened, PathOf(name), content, error, FileSource::Found, MAX_FILE_BYTES);
}

bool Folder::ReplaceFile(const char* name, const char* tempName, std::string_view bytes,
                         std::string& error) const {
    const int file = OpenForWriting(tempName, O_WRONLY | O_CREAT | O_TRUNC, error);
    if (file < 0) {
        return false;
    }
    if (!WriteAll(file, bytes) || ::fsync(file) != 0) {
        error = Describe("cannot write", PathOf(tempName), errno);
        ::close(file);
        ::unlinkat(fd, tempName, 0);
        return false;
    }
    if (::close(file) != 0) {
        error = Describe("cannot write", PathOf(tempName), errno);
        ::unlinkat(fd, tempName, 0);
        return false;
    }
    // Both names in the same folder: the rename replaces whatever entry `name` is (a link is replaced, not
    // followed) and cannot land anywhere else.
    if (::renameat(fd, tempName, fd, name) != 0) {
        error = Describe("cannot replace", PathOf(name), errno);
        ::unlinkat(fd, tempName, 0);
        return false;
    }
    // The rename is durable only once the folder itself is synced. Some file systems cannot sync a folder
    // (EINVAL); there is nothing more to do on them.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        error = Describe("cannot sync folder", path, errno);
        return false;
    }
    return true;
}

bool Folder::MoveAside(std::string_view name, std::string_view suffix, std::string& movedTo,
                       std::string& error) const {
    constexpr int MAX_ATTEMPTS = 100000;
    const std::string source(name);
    for (int n = 1; n <= MAX_ATTEMPTS; ++n) {
        std::string target = source;
        target += suffix;
        target += std::to_string(n);
        // A hard link fails rather than replace an existing name, which a plain rename would not; without
        // AT_SYMLINK_FOLLOW a link is moved as itself.
        if (::linkat(fd, source.c_str(), fd, target.c_str(), 0) == 0) {
            if (::unlinkat(fd, source.c_str(), 0) != 0) {
                error = Describe("moved aside but cannot remove", PathOf(name), errno);
                return false;
            }
            movedTo = PathOf(target);
            return true;
        }
        const int linkError = errno;
        if (linkError == EEXIST) {
            continue;
        }
        if (linkError != EPERM && linkError != ENOTSUP && linkError != EOPNOTSUPP && linkError != EMLINK) {
            error = Describe("cannot move aside", PathOf(name), linkError);
            return false;
        }
        // The file system has no hard links (or the bad entry is a folder): check, then rename.
        struct stat info {};
        if (::fstatat(fd, target.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            continue;
        }
        if (::renameat(fd, source.c_str(), fd, target.c_str()) != 0) {
            error = Describe("cannot move aside", PathOf(name), errno);
            return false;
        }
        movedTo = PathOf(target);
        return true;
    }
    error = "cannot move aside " + PathOf(name) + ": too many earlier copies";
    return false;
}

int CreateNamedFile(const std::string& path, const std::vector<std::string>& ownFolders, std::string& error) {
    auto [folderPath, name] = SplitPath(path);
    if (name.empty() || name == "." || name == "..") {
        error = "cannot create " + path + ": it names a folder, not a file";
        return -1;
    }
    const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        error = Describe("cannot create", path, errno);
        return -1;
    }
    // The person's own path is followed, links and all; only where it ends in one of the game's folders,
    // which hold nothing a person puts there by hand, is a link taken for a planted one.
    bool own = false;
    struct stat here {};
    if (::fstat(folder, &here) == 0) {
        for (const std::string& ownFolder : ownFolders) {
            struct stat info {};
            if (!ownFolder.empty() && ::stat(ownFolder.c_str(), &info) == 0 && info.st_dev == here.st_dev &&
                info.st_ino == here.st_ino) {
                own = true;
            }
        }
    }
    int file = -1;
    if (own) {
        Folder guarded;
        guarded.fd = folder;
        guarded.path = folderPath;
        file = guarded.OpenForWriting(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, error);
        return file;
    }
    do {
        file = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    } while (file < 0 && errno == EINTR);
    if (file < 0) {
        error = OpenFailure("cannot create", path, folder, name.c_str(), errno);
    }
    CloseKeepingErrno(folder);
    return file;
}

bool WriteNamedFile(const std::string& path, std::string_view bytes,
                    const std::vector<std::string>& ownFolders, std::string& error) {
    const int file = CreateNamedFile(path, ownFolders, error);
    if (file < 0) {
        return false;
    }
    if (!WriteAll(file, bytes)) {
        error = Describe("cannot write", path, errno);
        ::close(file);
        return false;
    }
    if (::close(file) != 0) {
        error = Describe("cannot write", path, errno);
        return false;
    }
    return true;
}

} // namespace platform
