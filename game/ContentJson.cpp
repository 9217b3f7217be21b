#include "game/ContentJson.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "platform/Files.h"

namespace ringfall {

namespace {

using Json = nlohmann::json;

// The second reading of a text the parser refused for a value out of range (it reports no place for that):
// it keeps the way down to the current value, so that the message can say which field holds it.
class PlaceFinder : public nlohmann::json_sax<Json> {
public:
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool key(string_t& name) override {
        levels.back().key = name;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception&) override {
        end = position;
        lastToken = token;
        return false;
    }

    std::size_t end = 0;
    std::string lastToken;

    // "levels[3].levelPlatformsData[0]"; empty at the top level.
    std::string Path() const {
        std::string path;
        for (const Level& level : levels) {
            if (level.array) {
                path += "[" + std::to_string(level.index) + "]";
            } else if (!level.key.empty()) {
                path += (path.empty() ? "" : ".") + level.key;
            }
        }
        return path;
    }

private:
    struct Level {
        bool array = false;
        std::size_t index = 0;
        std::string key;
    };

    bool Value() {
        if (!levels.empty() && levels.back().array) {
            ++levels.back().index;
        }
        return true;
    }
    bool Open(bool array) {
        levels.push_back({array, 0, {}});
        return true;
    }
    bool Close() {
        levels.pop_back();
        return Value();
    }

    std::vector<Level> levels;
};

// The most of a token a message quotes: a broken file's message stays one short line however long the token.
constexpr std::size_t QUOTED_TOKEN = 60;
constexpr std::size_t MAX_MESSAGE = 300;

std::string ShortToken(const std::string& token) {
    if (token.size() <= QUOTED_TOKEN) {
        return token;
    }
    return token.substr(0, QUOTED_TOKEN) + "... (" + std::to_string(token.size()) + " bytes)";
}

// The library's messages open with "[json.exception.parse_error.101] "; the rest says what and where. Its
// "last read: '...'" quotes the whole token, white space before it included (each control byte written as
// <U+000A>): only the token's end is kept, where the fault is.
std::string WithoutPrefix(const char* what) {
    std::string text = what;
    std::size_t close = text.find("] ");
    text = close == std::string::npos ? text : text.substr(close + 2);
    constexpr std::string_view LAST_READ = "last read: '";
    const std::size_t start = text.find(LAST_READ);
    if (start != std::string::npos) {
        const std::size_t from = start + LAST_READ.size();
        // The token may hold quotes itself: it ends where the library's own words after it begin.
        std::size_t end = text.rfind("'; expected ");
        if (end == std::string::npos || end < from) {
            end = text.back() == '\'' ? text.size() - 1 : std::string::npos;
        }
        if (end != std::string::npos && end > from && end - from > QUOTED_TOKEN) {
            text.replace(from, end - from, "..." + text.substr(end - QUOTED_TOKEN, QUOTED_TOKEN));
        }
    }
    // Whatever else the library quotes, the message stays one short line.
    if (text.size() > MAX_MESSAGE) {
        text = text.substr(0, MAX_MESSAGE) + "... (" + std::to_string(text.size()) + " bytes)";
    }
    return text;
}

std::string OutOfRangeText(std::string_view text, const char* fallback) {
    PlaceFinder finder;
    Json::sax_parse(text, &finder);
    if (finder.lastToken.empty() || finder.end < finder.lastToken.size() || finder.end > text.size()) {
        return "not valid JSON: " + WithoutPrefix(fallback);
    }
    // The reader stops just past the number it could not hold, so the number starts a token's length back.
    std::size_t start = finder.end - finder.lastToken.size();
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < start; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    std::string path = finder.Path();
    // A place deep in nested arrays is named by its innermost steps.
    if (path.size() > QUOTED_TOKEN) {
        path = "..." + path.substr(path.size() - QUOTED_TOKEN);
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(start - lineStart + 1) +
           (path.empty() ? "" : " (at \"" + path + "\")") + ": the number " + ShortToken(finder.lastToken) +
           " is too large for a double";
}

} // namespace

bool ReadContentFile(const std::string& path, std::string& text, std::string& error) {
    switch (platform::ReadWholeFile(path, text, error)) {
    case platform::ReadResult::Read:
        return true;
    case platform::ReadResult::Missing:
        error = path + ": the file is missing";
        return false;
    case platform::ReadResult::Failed:
        break;
    }
    return false;
}

bool ParseContentJson(std::string_view text, Json& doc, std::string& error) {
    try {
        doc = Json::parse(text);
        return true;
    } catch (const Json::parse_error& e) {
        error = "not valid JSON: " + WithoutPrefix(e.what());
    } catch (const Json::out_of_range& e) {
        error = OutOfRangeText(text, e.what());
    } catch (const Json::exception& e) {
        error = "not valid JSON: " + WithoutPrefix(e.what());
    }
    return false;
}

} // namespace ringfall
