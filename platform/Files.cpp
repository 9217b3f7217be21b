#include "platform/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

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

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

bool CreateFolders(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no folder given";
        return false;
    }
    // Walk down from the root, creating each missing component; an existing one is fine whoever made it.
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
    if (!IsFolder(path)) {
        error = "cannot create folder " + path + ": a file of that name is in the way";
        return false;
    }
    return true;
}

ReadResult ReadWholeFile(const std::string& path, std::string& content, std::string& error) {
    content.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return ReadResult::Missing;
        }
        error = Describe("cannot open", path, errno);
        return ReadResult::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "cannot read " + path + ": not a regular file";
        return ReadResult::Failed;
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
        content.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return ReadResult::Read;
}

bool ReplaceFileAtomically(const std::string& folder, const std::string& path, const std::string& tempPath,
                           std::string_view bytes, std::string& error) {
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = Describe("cannot create", tempPath, errno);
        return false;
    }
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        error = Describe("cannot write", tempPath, errno);
        ::close(fd);
        ::unlink(tempPath.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        error = Describe("cannot write", tempPath, errno);
        ::unlink(tempPath.c_str());
        return false;
    }
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        error = Describe("cannot replace", path, errno);
        ::unlink(tempPath.c_str());
        return false;
    }
    // The rename is durable only once the folder itself is synced.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        error = Describe("cannot open folder", folder, errno);
        return false;
    }
    // Some file systems cannot sync a folder (EINVAL); there is nothing more to do on them.
    const bool synced = ::fsync(folderFd) == 0 || errno == EINVAL;
    const int syncError = errno;
    ::close(folderFd);
    if (!synced) {
        error = Describe("cannot sync folder", folder, syncError);
        return false;
    }
    return true;
}

bool MoveAside(const std::string& path, std::string_view suffix, std::string& movedTo, std::string& error) {
    constexpr int MAX_ATTEMPTS = 100000;
    for (int n = 1; n <= MAX_ATTEMPTS; ++n) {
        std::string target = path;
        target += suffix;
        target += std::to_string(n);
        // A hard link fails rather than replace an existing name, which a plain rename would not.
        if (::link(path.c_str(), target.c_str()) == 0) {
            if (::unlink(path.c_str()) != 0) {
                error = Describe("moved aside but cannot remove", path, errno);
                return false;
            }
            movedTo = std::move(target);
            return true;
        }
        const int linkError = errno;
        if (linkError == EEXIST) {
            continue;
        }
        if (linkError != EPERM && linkError != ENOTSUP && linkError != EOPNOTSUPP && linkError != EMLINK) {
            error = Describe("cannot move aside", path, linkError);
            return false;
        }
        // The file system has no hard links (or the bad entry is a folder): check, then rename.
        if (Exists(target)) {
            continue;
        }
        if (::rename(path.c_str(), target.c_str()) != 0) {
            error = Describe("cannot move aside", path, errno);
            return false;
        }
        movedTo = std::move(target);
        return true;
    }
    error = "cannot move aside " + path + ": too many earlier copies";
    return false;
}

} // namespace platform
