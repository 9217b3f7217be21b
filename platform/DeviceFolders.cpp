/*
 * Works out the two folder paths as text and creates nothing on disk. An override wins outright;
 * otherwise each XDG variable is settled on its own, and the home folder is looked up only when at
 * least one of them is unusable.
 */
#include "platform/DeviceFolders.h"

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view APP_FOLDER = "ringfall";

std::string WithoutTrailingSlashes(std::string path) {
    // Stopping at one character keeps the root: "/" stays "/", while "/data//" becomes "/data".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// An absolute path from the variable, or empty.
std::string AbsoluteFrom(const EnvironmentLookup& environment, const char* name) {
    const char* value = environment ? environment(name) : nullptr;
    // An empty value fails here too, since its first character is the terminator.
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    return WithoutTrailingSlashes(value);
}

std::string HomeFolder(const EnvironmentLookup& environment) {
    std::string home = AbsoluteFrom(environment, "HOME");
    if (!home.empty()) {
        return home;
    }
    // No usable $HOME (a service account, a stripped environment): ask the user database.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry and then leaves found null, so both are
    // checked. pw_dir points into buffer, so it is copied out before returning.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return WithoutTrailingSlashes(found->pw_dir);
    }
    return "/tmp";
}

std::string Join(std::string base, std::string_view tail) {
    // base must not be empty, because back() needs a character. A root base gives "/.cache", not
    // "//.cache".
    if (base.back() != '/') {
        base += '/';
    }
    base += tail;
    return base;
}

} // namespace

DeviceFolders ResolveDeviceFolders(std::string_view dataFolderOverride,
                                   const EnvironmentLookup& environment) {
    DeviceFolders folders;
    if (!dataFolderOverride.empty()) {
        folders.userData = WithoutTrailingSlashes(std::string(dataFolderOverride));
        folders.temporaryCache = Join(folders.userData, "cache");
        return folders;
    }
    std::string dataHome = AbsoluteFrom(environment, "XDG_DATA_HOME");
    std::string cacheHome = AbsoluteFrom(environment, "XDG_CACHE_HOME");
    if (dataHome.empty() || cacheHome.empty()) {
        // With XDG_DATA_HOME=/d, no cache variable and HOME=/home/u, the results are /d/ringfall
        // and /home/u/.cache/ringfall.
        const std::string home = HomeFolder(environment);
        if (dataHome.empty()) {
            dataHome = Join(home, ".local/share");
        }
        if (cacheHome.empty()) {
            cacheHome = Join(home, ".cache");
        }
    }
    folders.userData = Join(dataHome, APP_FOLDER);
    folders.temporaryCache = Join(cacheHome, APP_FOLDER);
    return folders;
}

} // namespace platform
