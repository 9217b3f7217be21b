// The user settings ("music" and "sound": volumes from 0 to 1; "no_ads"; "vibration": whether the game
// vibrates, on unless switched off): fixed keys with defaults, loaded from the preference store the first
// time the class is used with an engine and written back on every change, as text under "settings_" + key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace ringfall {

class GameSettingsPrefs {
public:
    // A setting's value; its type is fixed by the key's default.
    using Value = std::variant<float, bool>;

    static constexpr std::string_view PREFS_KEY_PREFIX = "settings_";
    static constexpr std::string_view UNKNOWN_KEY_MESSAGE = "[GameSettings]: Unknown setting key!";

    // The current value of key. An unknown key logs an error and gives T's zero value; asking for a setting
    // as the wrong type is a programming error and throws std::logic_error.
    template <class T> static T Get(std::string_view key);

    // Stores value and writes its text form to the preference store at once. An unknown key logs an error
    // and changes nothing. The value's type is not checked against the default.
    static void Set(std::string_view key, Value value);
    template <class T>
    requires std::is_arithmetic_v<T>
    static void Set(std::string_view key, T value) {
        if constexpr (std::is_same_v<T, bool>) {
            Set(key, Value(value));
        } else {
            Set(key, Value(static_cast<float>(value)));
        }
    }

    // The stored form: a float with at most 7 significant digits and a point, whatever the device's locale
    // ("0.25", "1"), or the 8 or 9 a value needs to read back as itself; a bool as "True" or "False".
    static std::string ToText(const Value& value);
    // Reads text as a value of like's type. Texts of earlier versions, written with the device's number
    // format, read too: a comma as the decimal separator ("0,5"), and bools in any case. nullopt when the
    // text is not such a value.
    static std::optional<Value> Parse(std::string_view text, const Value& like);

    // Forgets the loaded values, so that the next use loads them again from the current preference store: for
    // a store replaced under a running engine. The game itself never needs it; a new engine loads its own.
    static void Reset();

private:
    struct Setting {
        std::string key;
        Value value;
    };

    static std::vector<Setting>& Settings();
    // The setting, or nullptr after logging the unknown-key error.
    static Setting* Find(std::string_view key);
    // The load step: the stored value of key converted to the type of sourceObject, or sourceObject itself
    // when nothing (or nothing readable) is stored.
    static Value Get(std::string_view key, const Value& sourceObject);
    [[noreturn]] static void ThrowWrongType(std::string_view key, const Value& value);

    // The current engine's loaded values; none until the first use. Throws std::logic_error with no engine.
    struct Cache;
    static std::optional<std::vector<Setting>>& Loaded();
};

template <class T> T GameSettingsPrefs::Get(std::string_view key) {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, bool>, "settings are floats or bools");
    const Setting* setting = Find(key);
    if (setting == nullptr) {
        return T{};
    }
    if (const T* typed = std::get_if<T>(&setting->value)) {
        return *typed;
    }
    ThrowWrongType(key, setting->value);
}

} // namespace ringfall
