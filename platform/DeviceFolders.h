// Where the desktop keeps the game's files: the XDG base folders, or one folder given on the command line
// that then holds everything (so a headless run stays inside it).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Looks up an environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

struct DeviceFolders {
    std::string userData;
    std::string temporaryCache;
};

// With an override: <override> and <override>/cache. Otherwise $XDG_DATA_HOME/ringfall (else
// $HOME/.local/share/ringfall) and $XDG_CACHE_HOME/ringfall (else $HOME/.cache/ringfall). Relative or empty
// XDG values are ignored, as the XDG rules require.
DeviceFolders ResolveDeviceFolders(std::string_view dataFolderOverride, const EnvironmentLookup& environment);

} // namespace platform
