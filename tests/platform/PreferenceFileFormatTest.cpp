// The text form of the preference file: exact float round trips, escaping of any byte, and the parser's
// refusals (the file-level table of broken files lives with the file store's tests).
#include "platform/PreferenceFileFormat.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace platform {
namespace {

std::string FloatText(float value) {
    std::string out;
    AppendFloatText(out, value);
    return out;
}

// The text is the shortest that reads back to the same float, and a finite value always shows a
// point: "1" becomes "1.0", and with an exponent the ".0" goes before the "e", as in "1.0e+20".
// Infinity is written as a word without one.
TEST(PreferenceFileFormatTest, FloatsAreShortestWithAPoint) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1.0f, "1.0"},
        {0.1f, "0.1"},
        {-0.0f, "-0.0"},
        {0.5f, "0.5"},
        {100.0f, "100.0"},
        {1e20f, "1.0e+20"},
        {-2.5e-7f, "-2.5e-07"},
        {16777216.0f, "16777216.0"},
        {std::numeric_limits<float>::infinity(), "inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatText(c.value), c.text);
    }
}

TEST(PreferenceFileFormatTest, FloatsReadBackBitForBit) {
    // These are the values where digits or signs are easily lost: fractions with no exact binary
    // form, negative zero, both ends of the range, the smallest normal and subnormal numbers, and
    // an infinity.
    const float values[] = {0.1f,
                            1.0f / 3.0f,
                            -0.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            -std::numeric_limits<float>::infinity(),
                            123456.789f};
    PreferenceMap table;
    // Numbers the keys in array order, "f0" to "f8". The counter restarts before the second loop
    // so that each value is looked up under the key it was stored with.
    int i = 0;
    for (const float value : values) {
        table.emplace("f" + std::to_string(i++), value);
    }
    // NaN is kept out of the array because the file only has to bring back a NaN, not the same bit
    // pattern.
    table.emplace("nan", std::numeric_limits<float>::quiet_NaN());
    std::string text;
    AppendPreferenceText(text, table);
    PreferenceMap read;
    const auto error = ParsePreferenceText(text, read);
    ASSERT_FALSE(error) << error->line << ": " << error->message << "\n" << text;
    i = 0;
    for (const float value : values) {
        const float back = std::get<float>(read.at("f" + std::to_string(i++)));
        // Compares bits because == would accept 0.0f for -0.0f.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value)) << text;
    }
    EXPECT_TRUE(std::isnan(std::get<float>(read.at("nan"))));
}

TEST(PreferenceFileFormatTest, AnyByteInKeysAndStringsSurvives) {
    std::string everyByte;
    // The counter is an int because a char could not reach 256 to end the loop.
    for (int b = 0; b < 256; ++b) {
        everyByte += static_cast<char>(b);
    }
    const PreferenceMap table{
        {everyByte, everyByte},
        {"", std::string()},
        {"end 3", std::string("end 3\n")},
        {"int \"x\" 3", std::string("\\x41\\")},
        {"settings_music", std::string("0.5")},
        {"x", std::numeric_limits<int>::min()},
        {"y", std::numeric_limits<int>::max()},
    };
    std::string text;
    AppendPreferenceText(text, table);
    PreferenceMap read;
    const auto error = ParsePreferenceText(text, read);
    ASSERT_FALSE(error) << error->line << ": " << error->message;
    // Map equality also compares which type each variant holds, so an entry that came back with
    // another type would fail.
    EXPECT_EQ(read, table);

    // Every entry is exactly one line: no byte of a key or value can break a line.
    std::size_t lines = 0;
    for (const char c : text) {
        lines += c == '\n';
    }
    // Seven entries plus the header and the end line make 9 newlines. The newline inside everyByte
    // must therefore be escaped, both in the key and in the value.
    EXPECT_EQ(lines, table.size() + 2);
}

// Pins the exact bytes of the file. The round trip tests would still pass if the writer and the
// parser changed together, but files already saved would no longer load.
TEST(PreferenceFileFormatTest, ReadsAsAPersonWouldWriteIt) {
    PreferenceMap table{{"lastLevel", 3}, {"music", 0.5f}, {"name", std::string("a \"b\"\n")}};
    std::string text;
    AppendPreferenceText(text, table);
    EXPECT_EQ(text, "ringfall-preferences 1\n"
                    "int \"lastLevel\" 3\n"
                    "float \"music\" 0.5\n"
                    "string \"name\" \"a \\\"b\\\"\\n\"\n"
                    "end 3\n");
}

// Strings are JSON's: any JSON escape reads, and so do the \xHH escapes of files written before.
TEST(PreferenceFileFormatTest, ReadsJsonEscapesAndTheOlderHexEscapes) {
    const std::pair<const char*, std::string> cases[] = {
        {R"("\x01\x7f")", "\x01\x7f"},
        {R"("\u0001\u007f\b\f")", "\x01\x7f\b\f"},
        {R"("\u00e9\u20ac")", "\xc3\xa9\xe2\x82\xac"},
        {R"("\ud83d\ude42")", "\xf0\x9f\x99\x82"},
    };
    for (const auto& [quoted, text] : cases) {
        SCOPED_TRACE(quoted);
        PreferenceMap table;
        const auto error = ParsePreferenceText(
            "ringfall-preferences 1\nstring \"a\" " + std::string(quoted) + "\nend 1\n", table);
        ASSERT_FALSE(error) << error->message;
        EXPECT_EQ(std::get<std::string>(table.at("a")), text);
    }
}

TEST(PreferenceFileFormatTest, RefusesBadTextWithTheLineNumber) {
    const struct {
        const char* text;
        std::size_t line;
        const char* fragment;
    } cases[] = {
        {"", 1, "empty"},
        {"ringfall-preferences 1\n", 2, "without its end line"},
        {"ringfall-preferences 1\nend 0", 2, "middle of a line"},
        {"ringfall-preferences 2\nend 0\n", 1, "unsupported version"},
        {"settings\nend 0\n", 1, "bad header"},
        {"ringfall-preferences 1\nint \"a\" 1x\nend 1\n", 2, "bad int"},
        {"ringfall-preferences 1\nint \"a\" 99999999999\nend 1\n", 2, "bad int"},
        {"ringfall-preferences 1\nint \"a\" \nend 1\n", 2, "bad int"},
        {"ringfall-preferences 1\nfloat \"a\" 0,5\nend 1\n", 2, "bad float"},
        {"ringfall-preferences 1\nstring \"a\" \"b\nend 1\n", 2, "not closed"},
        {"ringfall-preferences 1\nstring \"a\" \"b\\q\"\nend 1\n", 2, "unknown escape"},
        {"ringfall-preferences 1\nstring \"a\" \"\\x4\"\nend 1\n", 2, "\\x escape"},
        {"ringfall-preferences 1\nstring \"a\" \"\\u00g1\"\nend 1\n", 2, "bad \\u escape"},
        {"ringfall-preferences 1\nstring \"a\" \"\\u12\"\nend 1\n", 2, "bad \\u escape"},
        {"ringfall-preferences 1\nstring \"a\" \"\\ud83d\"\nend 1\n", 2, "lone surrogate"},
        {"ringfall-preferences 1\nstring \"a\" \"\\ude42x\"\nend 1\n", 2, "lone surrogate"},
        {"ringfall-preferences 1\nstring \"a\" \"b\" c\nend 1\n", 2, "after the value"},
        {"ringfall-preferences 1\nstring \"a\" \"b\tc\"\nend 1\n", 2, "control character"},
        {"ringfall-preferences 1\nstring a \"b\"\nend 1\n", 2, "expected a quoted"},
        {"ringfall-preferences 1\nbool \"a\" 1\nend 1\n", 2, "expected an entry"},
        {"ringfall-preferences 1\nint \"a\" 1\nint \"a\" 2\nend 2\n", 3, "twice"},
        {"ringfall-preferences 1\nint \"a\" 1\nend 2\n", 3, "counts 2 entries but 1"},
        {"ringfall-preferences 1\nend x\n", 2, "bad entry count"},
        {"ringfall-preferences 1\nend 0\nint \"a\" 1\n", 3, "after the end line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PreferenceMap table{{"stale", 1}};
        const auto error = ParsePreferenceText(c.text, table);
        // Must be an ASSERT, since the checks below dereference the error.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->line, c.line);
        EXPECT_NE(error->message.find(c.fragment), std::string::npos) << error->message;
        EXPECT_TRUE(table.empty());
    }
}

} // namespace
} // namespace platform
