#include "app/GameSettingsPrefs.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/Preferences.h"

namespace ringfall {

// The loaded values, one set per engine: a new engine loads them from its own store.
struct GameSettingsPrefs::Cache final : engine::EngineAttachment {
    std::optional<std::vector<Setting>> settings;
};

std::optional<std::vector<GameSettingsPrefs::Setting>>& GameSettingsPrefs::Loaded() {
    return engine::Engine::Current().services.Get<Cache>().settings;
}
namespace {

std::string_view Trim(std::string_view text) {
    constexpr std::string_view SPACE = " \t\n\r\f\v";
    const std::size_t first = text.find_first_not_of(SPACE);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(SPACE) - first + 1);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

std::optional<float> ParseFloat(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    // Earlier versions wrote with the device's number format, so a comma may stand for the decimal point.
    // The texts they wrote never group digits, so a lone comma without a point can only be that.
    std::string normalized;
    if (text.find(',') != std::string_view::npos) {
        if (std::count(text.begin(), text.end(), ',') != 1 || text.find('.') != std::string_view::npos) {
            return std::nullopt;
        }
        normalized.assign(text);
        std::replace(normalized.begin(), normalized.end(), ',', '.');
        text = normalized;
    }
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (text.empty() || result.ec != std::errc{} || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> ParseBool(std::string_view text) {
    text = Trim(text);
    if (EqualsIgnoringCase(text, "true")) {
        return true;
    }
    if (EqualsIgnoringCase(text, "false")) {
        return false;
    }
    return std::nullopt;
}

const char* TypeName(const GameSettingsPrefs::Value& value) {
    return std::holds_alternative<float>(value) ? "float" : "bool";
}

std::string PrefsKey(std::string_view key) {
    std::string prefsKey(GameSettingsPrefs::PREFS_KEY_PREFIX);
    prefsKey += key;
    return prefsKey;
}

} // namespace

std::string GameSettingsPrefs::ToText(const Value& value) {
    if (const bool* flag = std::get_if<bool>(&value)) {
        return *flag ? "True" : "False";
    }
    const float number = std::get<float>(value);
    if (number != number) {
        return "NaN";
    }
    char buffer[32];
    // The general format with 7 significant digits: 1 is "1", a half "0.5", a hundred thousandth "1E-05".
    // Seven digits do not tell every float apart (just under a power of ten, 1.0000001E+28 and 9.999999E+27
    // are neighbours): where they would read back as another value, 8 or 9 are written, as many as the value
    // needs, so that a stored value always reads back to itself.
    std::to_chars_result result{};
    for (int digits = 7; digits <= 9; ++digits) {
        result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, digits);
        float reread = 0;
        std::from_chars(buffer, result.ptr, reread, std::chars_format::general);
        if (reread == number) {
            break;
        }
    }
    std::string text(buffer, result.ptr);
    if (text == "inf" || text == "-inf") {
        return text.front() == '-' ? "-Infinity" : "Infinity";
    }
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

std::optional<GameSettingsPrefs::Value> GameSettingsPrefs::Parse(std::string_view text, const Value& like) {
    if (std::holds_alternative<bool>(like)) {
        if (const auto flag = ParseBool(text)) {
            return Value(*flag);
        }
        return std::nullopt;
    }
    if (const auto number = ParseFloat(text)) {
        return Value(*number);
    }
    return std::nullopt;
}

void GameSettingsPrefs::Set(std::string_view key, Value value) {
    Setting* setting = Find(key);
    if (setting == nullptr) {
        return;
    }
    setting->value = value;
    platform::Preferences::SetString(PrefsKey(key), ToText(value));
}

void GameSettingsPrefs::Reset() {
    Loaded().reset();
}

std::vector<GameSettingsPrefs::Setting>& GameSettingsPrefs::Settings() {
    std::optional<std::vector<Setting>>& settings = Loaded();
    if (!settings) {
        std::vector<Setting> loaded = {
            {"music", Value(1.0f)},
            {"sound", Value(1.0f)},
            {"no_ads", Value(false)},
            {"vibration", Value(true)},
        };
        // Built aside and published whole, so a store that fails half-way leaves the next use to try again.
        for (Setting& setting : loaded) {
            setting.value = Get(setting.key, setting.value);
        }
        settings = std::move(loaded);
    }
    return *settings;
}

GameSettingsPrefs::Setting* GameSettingsPrefs::Find(std::string_view key) {
    for (Setting& setting : Settings()) {
        if (setting.key == key) {
            return &setting;
        }
    }
    engine::Log::Error(UNKNOWN_KEY_MESSAGE);
    return nullptr;
}

GameSettingsPrefs::Value GameSettingsPrefs::Get(std::string_view key, const Value& sourceObject) {
    const std::string text = platform::Preferences::GetString(PrefsKey(key));
    if (text.empty()) {
        return sourceObject;
    }
    if (auto value = Parse(text, sourceObject)) {
        return *value;
    }
    // A text that is not a value of the setting's type (hand-edited, or damaged) must not stop the game.
    engine::Log::Warning("[GameSettings]: Stored text \"" + text + "\" of setting \"" + std::string(key) +
                         "\" is not a " + TypeName(sourceObject) + "; using the default " +
                         ToText(sourceObject));
    return sourceObject;
}

void GameSettingsPrefs::ThrowWrongType(std::string_view key, const Value& value) {
    throw std::logic_error("[GameSettings]: setting \"" + std::string(key) + "\" is a " + TypeName(value) +
                           ", not the type asked for");
}

} // namespace ringfall
