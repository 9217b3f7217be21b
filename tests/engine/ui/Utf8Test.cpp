// UTF-8 decoding never fails: each byte that does not begin a well-formed sequence reads as one '?'.
#include "engine/ui/Utf8.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace {

// Decodes a whole string by calling DecodeUtf8 until pos, which the call moves forward, reaches
// the end. Each call must consume at least one byte, or the loop would not finish. The table test
// runs its cases through this helper.
std::u32string DecodeAll(std::string_view s) {
    std::u32string out;
    for (std::size_t pos = 0; pos < s.size();) {
        std::size_t before = pos;
        out.push_back(engine::DecodeUtf8(s, pos));
        EXPECT_GT(pos, before);
    }
    return out;
}

TEST(Utf8Test, DecodesWellFormedTextAndReplacesEachBadByte) {
    struct Case {
        std::string_view in;
        std::u32string expected;
        const char* what;
    };
    const Case cases[] = {
        {"Level 7", U"Level 7", "ASCII"},
        {"caf\xC3\xA9", U"caf\u00E9", "two bytes"},
        {"\xE2\x82\xAC!", U"\u20AC!", "three bytes"},
        {"\xF0\x9F\x99\x82", U"\U0001F642", "four bytes"},
        {"a\x80"
         "b",
         U"a?b", "stray continuation byte"},
        {"\xC3", U"?", "cut off at the end"},
        {"\xE2\x82z", U"??z", "cut off before a letter"},
        {"\xC0\xAF", U"??", "overlong slash"},
        {"\xED\xA0\x80", U"???", "surrogate"},
        {"\xF4\x90\x80\x80", U"????", "above U+10FFFF"},
        {"\xFF\xFE", U"??", "never valid"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeAll(c.in), c.expected) << c.what;
    }
}

} // namespace
