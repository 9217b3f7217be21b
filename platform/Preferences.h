// Static front of the preference store for game code: every call goes to the store made current by the
// application at start-up.
#pragma once

#include <string>
#include <string_view>

#include "platform/PreferenceStore.h"

namespace platform {

class Preferences {
public:
    // The store the static calls use: the current services' (the running engine's); nullptr clears it. The
    // caller keeps ownership. Throws std::logic_error when no engine (no services) is current.
    static void SetCurrent(PreferenceStore* store);
    // nullptr when none is set.
    static PreferenceStore* Current();

    // Each throws std::logic_error when no store is current.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();
};

} // namespace platform
