// The one JSON string writer of the analytics lines and the preference file: what it writes is a JSON string
// that a JSON library reads back to the same text, and stays on one line.
#include "platform/JsonString.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace platform {
namespace {

std::string Quoted(std::string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

TEST(JsonStringTest, EscapesQuotesBackslashesAndControlBytes) {
    const std::pair<std::string, std::string> cases[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {"a \"b\" \\c", R"("a \"b\" \\c")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {std::string("\0\x1f\x7f", 3), R"("\u0000\u001f\u007f")"},
        {"caf\xc3\xa9 \xf0\x9f\x99\x82", "\"caf\xc3\xa9 \xf0\x9f\x99\x82\""}, // UTF-8 as it is
    };
    for (const auto& [text, json] : cases) {
        EXPECT_EQ(Quoted(text), json);
    }
}

TEST(JsonStringTest, AJsonLibraryReadsEveryAsciiByteBack) {
    std::string text;
    for (int b = 0; b < 0x80; ++b) {
        text += static_cast<char>(b);
    }
    text += "\xc3\xa9";
    const std::string json = Quoted(text);
    EXPECT_EQ(json.find('\n'), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(json).get<std::string>(), text);
}

} // namespace
} // namespace platform
