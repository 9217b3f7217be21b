/*
 * Writes a preference table as text and reads it back under strict checks. Writing goes through
 * the table entry by entry and closes with the number of entries. Reading takes one line at a time
 * and hands entry lines to ParseEntry, which cuts the type word, the key and the value off the
 * front of a shrinking view. The helpers keep no state between calls and report problems as plain
 * messages; ParsePreferenceText adds the line number and empties the table, so a caller gets the
 * whole file or nothing.
 */
#include "platform/PreferenceFileFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "platform/JsonString.h"

namespace platform {
namespace {

constexpr std::string_view END_WORD = "end";
constexpr std::string_view INT_WORD = "int";
constexpr std::string_view FLOAT_WORD = "float";
constexpr std::string_view STRING_WORD = "string";

void AppendNumber(std::string& out, std::size_t value) {
    // Room for the 20 digits of the largest 64-bit value, so the conversion cannot run out of
    // space.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The four hex digits of a \\u escape at rest[at].
bool ReadUnit(std::string_view rest, std::size_t at, std::uint32_t& unit) {
    if (at + 4 > rest.size()) {
        return false;
    }
    unit = 0;
    for (std::size_t k = at; k < at + 4; ++k) {
        const int digit = HexValue(rest[k]);
        if (digit < 0) {
            return false;
        }
        // Each digit shifts the earlier ones up: 00e9 gives 14 * 16 + 9 = 233.
        unit = unit * 16 + static_cast<std::uint32_t>(digit);
    }
    return true;
}

// The range of code decides the number of bytes: 0xe9 becomes 0xc0 | 3 and 0x80 | 0x29, that is c3
// a9. Surrogates are not tested for here; ReadQuoted joins pairs and rejects lone halves before
// calling.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// Reads a quoted text from the front of rest and removes it from rest. Returns an error message or nullptr.
const char* ReadQuoted(std::string_view& rest, std::string& out) {
    if (rest.empty() || rest.front() != '"') {
        return "expected a quoted text";
    }
    // i counts from the opening quote, and rest is cut only once the closing quote is found. On an
    // error rest is unchanged, but out may already hold part of the text.
    std::size_t i = 1;
    while (true) {
        if (i >= rest.size()) {
            return "quoted text is not closed";
        }
        const char c = rest[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"') {
            rest.remove_prefix(i + 1);
            return nullptr;
        }
        if (byte < 0x20 || byte == 0x7f) {
            return "unescaped control character in quoted text";
        }
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        // A backslash at the very end has nothing to escape; without this check the switch would
        // read past the view.
        if (i + 1 >= rest.size()) {
            return "quoted text is not closed";
        }
        switch (rest[i + 1]) {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'u': {
            // A UTF-16 unit, or a pair of them for a character past the first plane; written as UTF-8.
            std::uint32_t unit = 0;
            if (!ReadUnit(rest, i + 2, unit)) {
                return "bad \\u escape in quoted text";
            }
            // Skips the four digits; the shared i += 2 after the switch covers the backslash and
            // the letter. Until then, a following escape starts at i + 2.
            i += 4;
            // A low half is valid only after a high one, and the branch below consumes it there,
            // so one met here stands alone.
            if (unit >= 0xdc00 && unit <= 0xdfff) {
                return "lone surrogate in a \\u escape";
            }
            if (unit >= 0xd800 && unit <= 0xdbff) {
                std::uint32_t low = 0;
                if (i + 3 >= rest.size() || rest[i + 2] != '\\' || rest[i + 3] != 'u' ||
                    !ReadUnit(rest, i + 4, low) || low < 0xdc00 || low > 0xdfff) {
                    return "lone surrogate in a \\u escape";
                }
                unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
                i += 6;
            }
            AppendUtf8(out, unit);
            break;
        }
        case 'x': {
            // Files written before the strings were JSON's escape control bytes so.
            const int high = i + 2 < rest.size() ? HexValue(rest[i + 2]) : -1;
            const int low = i + 3 < rest.size() ? HexValue(rest[i + 3]) : -1;
            if (high < 0 || low < 0) {
                return "bad \\x escape in quoted text";
            }
            out += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default:
            return "unknown escape in quoted text";
        }
        i += 2;
    }
}

// The number must fill all of text: 12 passes, while 12x, +12, a leading space or a value out of
// range for T fails. from_chars ignores the locale, so the decimal sign is a point everywhere.
template <typename T> bool ReadWholeNumber(std::string_view text, T& value) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<T>) {
        result = std::from_chars(text.data(), end, value, std::chars_format::general);
    } else {
        result = std::from_chars(text.data(), end, value);
    }
    return result.ec == std::errc() && result.ptr == end;
}

// The space after the word is required, so "integer 5" is not taken for an int entry and a bare
// "end" is not an end line. When it returns false rest is untouched, which lets callers try one
// word after another.
bool ConsumeWord(std::string_view& rest, std::string_view word) {
    if (rest.size() > word.size() && rest.substr(0, word.size()) == word && rest[word.size()] == ' ') {
        rest.remove_prefix(word.size() + 1);
        return true;
    }
    return false;
}

// The line number 0 in these errors is a placeholder, since the caller uses only the message. For
// int "lastLevel" 3, the word goes first, then the key, then the space, leaving 3 as the value.
// The table is touched only in the last step, once the whole line has been read.
std::optional<PreferenceParseError> ParseEntry(std::string_view line, PreferenceMap& table) {
    std::string_view rest = line;
    enum class Kind { Int, Float, String } kind;
    if (ConsumeWord(rest, INT_WORD)) {
        kind = Kind::Int;
    } else if (ConsumeWord(rest, FLOAT_WORD)) {
        kind = Kind::Float;
    } else if (ConsumeWord(rest, STRING_WORD)) {
        kind = Kind::String;
    } else {
        return PreferenceParseError{0, "expected an entry (int, float or string) or the end line"};
    }
    std::string key;
    if (const char* error = ReadQuoted(rest, key)) {
        return PreferenceParseError{0, std::string("key: ") + error};
    }
    if (rest.empty() || rest.front() != ' ') {
        return PreferenceParseError{0, "expected a space and a value after the key"};
    }
    rest.remove_prefix(1);

    PreferenceValue value;
    switch (kind) {
    case Kind::Int: {
        int number = 0;
        if (!ReadWholeNumber(rest, number)) {
            return PreferenceParseError{0, "bad int value"};
        }
        value = number;
        break;
    }
    case Kind::Float: {
        float number = 0;
        if (!ReadWholeNumber(rest, number)) {
            return PreferenceParseError{0, "bad float value"};
        }
        value = number;
        break;
    }
    case Kind::String: {
        std::string text;
        if (const char* error = ReadQuoted(rest, text)) {
            return PreferenceParseError{0, std::string("value: ") + error};
        }
        // A number with trailing text already fails in ReadWholeNumber, but ReadQuoted stops at
        // the closing quote, so what follows must be checked here.
        if (!rest.empty()) {
            return PreferenceParseError{0, "unexpected text after the value"};
        }
        value = std::move(text);
        break;
    }
    }
    // emplace does not overwrite, so a repeated key is an error even when its type differs,
    // instead of one entry quietly winning.
    if (!table.emplace(std::move(key), std::move(value)).second) {
        return PreferenceParseError{0, "key appears twice"};
    }
    return std::nullopt;
}

} // namespace

void AppendFloatText(std::string& out, float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    // Without the finite test, inf and nan would fall through and gain a ".0" that no longer reads
    // as a number.
    if (!std::isfinite(value) || text.find('.') != std::string_view::npos) {
        out += text;
        return;
    }
    // The shortest form of a whole number or a power of ten has no point; add one so that the value reads as
    // a float to a person.
    const std::size_t exponent = text.find('e');
    if (exponent == std::string_view::npos) {
        out += text;
        out += ".0";
    } else {
        // The point goes before the exponent: 1e+20 becomes 1.0e+20, whereas 1e+20.0 would not
        // read back.
        out += text.substr(0, exponent);
        out += ".0";
        out += text.substr(exponent);
    }
}

// Nothing is cleared here, so a caller that reuses out must empty it first.
void AppendPreferenceText(std::string& out, const PreferenceMap& table) {
    out += PREFERENCE_FILE_HEADER;
    out += '\n';
    for (const auto& [key, value] : table) {
        if (const int* number = std::get_if<int>(&value)) {
            out += INT_WORD;
            out += ' ';
            AppendJsonString(out, key);
            out += ' ';
            char buffer[16];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, *number);
            out.append(buffer, result.ptr);
        } else if (const float* real = std::get_if<float>(&value)) {
            out += FLOAT_WORD;
            out += ' ';
            AppendJsonString(out, key);
            out += ' ';
            AppendFloatText(out, *real);
        } else {
            out += STRING_WORD;
            out += ' ';
            AppendJsonString(out, key);
            out += ' ';
            AppendJsonString(out, std::get<std::string>(value));
        }
        out += '\n';
    }
    out += END_WORD;
    out += ' ';
    AppendNumber(out, table.size());
    out += '\n';
}

std::optional<PreferenceParseError> ParsePreferenceText(std::string_view text, PreferenceMap& table) {
    table.clear();
    std::size_t lineNumber = 0;
    bool ended = false;
    // lineNumber is captured by reference, so the error carries its value at the moment of the
    // call. Clearing the table here covers every failing path.
    auto fail = [&](std::string message) {
        table.clear();
        return std::optional<PreferenceParseError>(PreferenceParseError{lineNumber, std::move(message)});
    };

    while (!text.empty()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        // Even the end line needs its newline; otherwise "end 12" cut to "end 1" would be judged
        // by a wrong count.
        if (newline == std::string_view::npos) {
            return fail("the file ends in the middle of a line (cut off?)");
        }
        const std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline + 1);

        // Tested before anything else about the line, so even a blank line after the end line is
        // refused.
        if (ended) {
            return fail("text after the end line");
        }
        if (lineNumber == 1) {
            if (line == PREFERENCE_FILE_HEADER) {
                continue;
            }
            if (line.starts_with("ringfall-preferences ")) {
                return fail("unsupported version in header \"" + std::string(line) + "\"");
            }
            return fail("not a preferences file (bad header)");
        }
        std::string_view rest = line;
        if (ConsumeWord(rest, END_WORD)) {
            std::size_t count = 0;
            if (!ReadWholeNumber(rest, count)) {
                return fail("bad entry count in the end line");
            }
            // Catches whole lines lost or added, which leave the remaining ones valid: three
            // entries above "end 4" fail.
            if (count != table.size()) {
                return fail("the end line counts " + std::to_string(count) + " entries but " +
                            std::to_string(table.size()) + " were read");
            }
            ended = true;
            continue;
        }
        if (auto error = ParseEntry(line, table)) {
            return fail(std::move(error->message));
        }
    }
    if (lineNumber == 0) {
        ++lineNumber;
        return fail("the file is empty");
    }
    if (!ended) {
        ++lineNumber;
        return fail("the file ends without its end line (cut off?)");
    }
    return std::nullopt;
}

} // namespace platform
