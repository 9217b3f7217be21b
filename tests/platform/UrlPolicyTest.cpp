// Which URLs may reach the browser, for the real device and its test double alike.
#include "platform/UrlPolicy.h"

#include <gtest/gtest.h>

#include "platform/FakeDevice.h"

namespace platform {
namespace {

// Runs one table of URLs through both the policy function and the fake device, so the two must
// agree on each entry. UrlRefusal returns an optional reason, empty when the URL is accepted; the
// device gives its verdict as a bool and files the URL under opened or refused. The last test pins
// down the quoting that the other two use to label a failing entry.
struct UrlCase {
    std::string url;
    bool accepted;
};

const UrlCase URL_CASES[] = {
    {"https://example.com", true},
    {"http://example.com/privacy?lang=en&v=2#top", true},
    {"HTTPS://Example.COM/Store", true},
    {"https://example.com/a%20b", true},
    {"http://x;rm", true}, // no shell ever sees it, so ';' is just a character
    {"", false},
    {"javascript:alert(1)", false},
    {"file:///etc/passwd", false},
    {"ftp://example.com", false},
    {"mailto:a@example.com", false},
    {"market://details?id=x", false},
    {"http:/example.com", false},
    {"http://", false},
    {"https:///path", false},
    {"http://x; rm -rf /", false},
    {" https://example.com", false},
    {"https://example.com\n", false},
    {"https://example.com/\tx", false},
    {std::string("https://example.com/\0x", 22), false},
    {"https://example.com/\x7f", false},
    {"https://ex\xc3\xa4mple.com", false},
    {"-https://example.com", false},
    {"https://example.com/" + std::string(MAX_URL_LENGTH - 20, 'a'), true},
    {"https://example.com/" + std::string(MAX_URL_LENGTH - 19, 'a'), false},
};

TEST(UrlPolicyTest, OnlyPlainHttpAndHttpsUrlsAreAccepted) {
    for (const auto& c : URL_CASES) {
        SCOPED_TRACE(QuoteForLog(c.url));
        const auto refusal = UrlRefusal(c.url);
        EXPECT_EQ(!refusal, c.accepted) << refusal.value_or("");
    }
}

TEST(UrlPolicyTest, TheFakeDeviceRecordsWhatItOpensAndRefuses) {
    FakeDevice device(Platform::Android, "/data", "/cache");
    std::size_t accepted = 0;
    for (const auto& c : URL_CASES) {
        EXPECT_EQ(device.OpenURL(c.url), c.accepted) << QuoteForLog(c.url);
        // An accepted case adds 1 and a refused one 0, which gives the expected sizes of both
        // lists.
        accepted += c.accepted;
    }
    ASSERT_EQ(device.OpenedUrls().size(), accepted);
    EXPECT_EQ(device.OpenedUrls().front(), "https://example.com");
    EXPECT_EQ(device.RefusedUrls().size(), std::size(URL_CASES) - accepted);
    EXPECT_EQ(device.RunningPlatform(), Platform::Android);
    device.Vibrate();
    EXPECT_EQ(device.VibrationCount(), 1u);
}

TEST(UrlPolicyTest, LoggedUrlsStayOnOneLine) {
    EXPECT_EQ(QuoteForLog("a\nb\"c\\"), "\"a\\x0ab\\x22c\\x5c\"");
    // A megabyte shows its start and its length, and the refusal says how long it is.
    const std::string huge = "https://example.com/" + std::string(1 << 20, 'a');
    // The length is the 20 byte prefix plus 1 << 20, or 1048576, letters: 1048596.
    EXPECT_EQ(QuoteForLog(huge), "\"" + huge.substr(0, QUOTED_BYTES) + "\"... (1048596 bytes)");
    EXPECT_EQ(UrlRefusal(huge), "the URL is 1048596 bytes long, over the 2048 a URL may have");
}

} // namespace
} // namespace platform
