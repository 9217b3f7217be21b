/*
 * Loads the shipped game content and deliberately damaged copies of it, and pins what comes back:
 * the loaded data, the warnings, or the wording of the refusal. The configuration cases overwrite
 * one temporary config.json again and again and call LoadGameConfig on it directly. The folder
 * cases start from a private copy of the shipped content, change part of it and run
 * GameContent::Load on that copy. Together they hold three grades of trouble apart: a bad
 * configuration or level file throws, an odd segment value only warns, and a bad sound is dropped
 * and listed.
 */
#include "scenes/GameContent.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/UrlPolicy.h"
#include "tests/platform/TempFolder.h"

using platform::testing::TempFolder;
using platform::testing::WriteFileBytes;
using ringfall::GameConfigError;
using ringfall::GameContent;
using ringfall::LoadGameConfig;

namespace {

// Only read from here: tests that damage files do so in a temporary copy, so one run cannot spoil
// the next.
const std::string SHIPPED = RINGFALL_CONTENT_DIR;

TEST(GameContentTest, ShippedContentLoadsWithItsConfigurationAndNoLevelWarnings) {
    auto content = GameContent::Load(SHIPPED);
    EXPECT_EQ(content->levelDatabase.levels.size(), 99u);
    EXPECT_TRUE(content->levelWarnings.empty());
    // Both are opened by buttons; the device refuses anything its URL policy refuses.
    for (const std::string& url : {content->config.storeUrl, content->config.privacyUrl}) {
        EXPECT_EQ(platform::UrlRefusal(url), std::nullopt) << url;
        // Stricter than the loader, which also takes plain http, as the good configuration in the
        // next test shows. A find from the back limited to position 0 is a starts-with check.
        EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    }
}

TEST(GameContentTest, BrokenConfigurationIsRefusedNamingTheFileAndTheField) {
    TempFolder folder;
    const std::string path = folder / "config.json";
    // Holds the fields without their braces, which are added where the text is written to disk.
    const std::string good = R"("storeUrl": "https://example.org/app", "privacyUrl": "http://example.org/p",
        "videoAdsGameId": "1234567", "interstitialAdUnitId": "unit/i", "bannerAdUnitId": "unit/b",
        "rewardedVideoAdUnitId": "unit/r")";
    struct Case {
        std::string text;
        std::string expected; // after "PATH: "; the JSON library adds its own words after it
    };
    const std::vector<Case> cases = {
        {"{\"storeUrl\": \"https://a.org\",\n  \"privacyUrl\": }",
         "not valid JSON: parse error at line 2, column 17"},
        {"[]", "the top level must be an object, found array"},
        {R"({"storeUrl": 1e400})",
         "line 1, column 14 (at \"storeUrl\"): the number 1e400 is too large for a double"},
        {R"({"privacyUrl": "https://a.org"})", "field \"storeUrl\" is missing"},
        {R"({"storeUrl": "https://a.org"})", "field \"privacyUrl\" is missing"},
        {R"({"storeUrl": 5, "privacyUrl": "https://a.org"})",
         "field \"storeUrl\" must be a string, found number"},
        {R"({"storeUrl": "https://a.org", "privacyUrl": "https://a.org", "adUnit": "x"})",
         "unknown field \"adUnit\""},
        {R"j({"storeUrl": "javascript:alert(1)", "privacyUrl": "https://a.org"})j",
         "field \"storeUrl\" is \"javascript:alert(1)\": only http and https URLs are opened"},
        {R"({"storeUrl": "https://a.org", "privacyUrl": "file:///etc/passwd"})",
         "field \"privacyUrl\" is \"file:///etc/passwd\": only http and https URLs are opened"},
        {R"({"storeUrl": "https://a.org", "privacyUrl": ""})",
         "field \"privacyUrl\" is \"\": the URL is empty"},
        {R"({"storeUrl": "https://a.org/x y", "privacyUrl": "https://a.org"})",
         "field \"storeUrl\" is \"https://a.org/x y\": the URL contains a space, a control character or a "
         "byte "
         "outside ASCII"},
        {R"({"storeUrl": "https://", "privacyUrl": "https://a.org"})",
         "field \"storeUrl\" is \"https://\": the URL has no host"},
        {R"({"storeUrl": "https://a.org", "privacyUrl": "https://a.org", "videoAdsGameId": ""})",
         "field \"videoAdsGameId\" is empty"},
        {R"({"storeUrl": "https://a.org", "privacyUrl": "https://a.org", "videoAdsGameId": "g",
             "interstitialAdUnitId": "i", "rewardedVideoAdUnitId": "r"})",
         "field \"bannerAdUnitId\" is missing"},
        // A broken file's message quotes only the end of a long token, and a long number's start.
        {"{" + std::string(100000, '\n') + "\x01}", "not valid JSON: parse error at line 100001, column 1: "},
        {"{\"" + std::string(200, 'x') + "'; " + std::string(2000, 'y') + "\x01\"}",
         "not valid JSON: parse error at line 1, column 2206: "},
        {R"({"storeUrl": 1)" + std::string(100000, '0') + "}",
         "line 1, column 14 (at \"storeUrl\"): the number 1" + std::string(59, '0') +
             "... (100001 bytes) is too large for a double"},
        {std::string(500, '[') + "1e400",
         [] {
             // The number sits inside 500 nested arrays, so its full path would be 500 times
             // "[0]". The message keeps the last 20 of them, 60 characters, behind an ellipsis.
             std::string innermost;
             for (int i = 0; i < 20; ++i) {
                 innermost += "[0]";
             }
             return "line 1, column 501 (at \"..." + innermost + "\"): the number 1e400";
         }()},
        {"{\"" + std::string(5000, 'k') + "\": 1}",
         "unknown field \"" + std::string(platform::QUOTED_BYTES, 'k') + "\"... (5000 bytes)"},
        // Refused at start-up, on one short line, rather than at the tap.
        {R"({"storeUrl": "https://a.org", "privacyUrl": "https://a.org/)" + std::string(1 << 20, 'p') + "\"}",
         "field \"privacyUrl\" is \"https://a.org/" + std::string(platform::QUOTED_BYTES - 14, 'p') +
             "\"... (1048590 bytes): the URL is 1048590 bytes long, over the 2048 a URL may have"},
    };
    for (const Case& c : cases) {
        WriteFileBytes(path, c.text);
        try {
            LoadGameConfig(path);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const GameConfigError& e) {
            // Compares only as far as the expected text reaches, since some messages go on with
            // the JSON library's words. The 2 is for the colon and space after the path.
            EXPECT_EQ(std::string(e.what()).substr(0, path.size() + 2 + c.expected.size()),
                      path + ": " + c.expected);
            // The prefix check says nothing about the tail. This bound does: even the input of
            // over a million bytes must give a short message.
            EXPECT_LT(std::string(e.what()).size(), path.size() + 400) << "not one line in a log";
        }
    }

    // The six values all differ, so a field stored in the wrong member would show up below.
    WriteFileBytes(path, "{" + good + "}");
    ringfall::GameConfig config = LoadGameConfig(path);
    EXPECT_EQ(config.storeUrl, "https://example.org/app");
    EXPECT_EQ(config.privacyUrl, "http://example.org/p");
    EXPECT_EQ(config.videoAdsGameId, "1234567");
    EXPECT_EQ(config.interstitialAdUnitId, "unit/i");
    EXPECT_EQ(config.bannerAdUnitId, "unit/b");
    EXPECT_EQ(config.rewardedVideoAdUnitId, "unit/r");

    const std::string missing = folder / "absent.json";
    try {
        LoadGameConfig(missing);
        FAIL();
    } catch (const GameConfigError& e) {
        EXPECT_EQ(std::string(e.what()), missing + ": the file is missing");
    }
    try {
        // The folder itself stands in for the file, which must be told apart from a file that is
        // absent.
        LoadGameConfig(folder.path);
        FAIL();
    } catch (const GameConfigError& e) {
        EXPECT_EQ(std::string(e.what()), folder.path + ": is a folder, not a file");
    }
}

// A content folder of the shipped files with one of them replaced.
class ContentFolderTest : public ::testing::Test {
protected:
    ContentFolderTest() {
        // The member folder is built before this body runs, so its path is ready. The copy has to
        // be recursive because the sounds lie in a subfolder.
        std::filesystem::copy(SHIPPED, folder.path, std::filesystem::copy_options::recursive);
    }

    TempFolder folder;
};

TEST_F(ContentFolderTest, AnotherLevelFileReplacesTheFoldersAndKeepsItsWarnings) {
    const std::string other = folder / "other.json";
    // The second ring's fourth character is the 2. Rings and bytes count from 0, hence "ring 1:
    // byte 3" in the warning.
    WriteFileBytes(other, R"({
  "levelPlatformTypes": [{"name": "Eight", "elementsAmount": 8, "templateId": "ring8"}],
  "levelColorPresets": [{"name": "W", "startColor": [1, 1, 1, 1], "endColor": [1, 1, 1, 1],
                         "cameraStartColor": [1, 1, 1, 1], "cameraEndColor": [1, 1, 1, 1]}],
  "levels": [{"levelPlatformTypeID": 0, "levelPlatformsData": ["00000000", "00020000"]}]
})");
    auto content = GameContent::Load(folder.path, other);
    // One level instead of the shipped 99 shows that the given file replaces the folder's levels
    // rather than adding to them.
    ASSERT_EQ(content->levelDatabase.levels.size(), 1u);
    ASSERT_EQ(content->levelWarnings.size(), 1u);
    EXPECT_EQ(content->levelWarnings[0].Text(),
              other + ": level 0, ring 1: byte 3 is 2: the segment keeps what it showed before");
    // The level file gives only a template id, so a set template means the id was resolved during
    // the load.
    EXPECT_TRUE(static_cast<bool>(content->levelDatabase.levelPlatformTypes[0].ringTemplate));

    WriteFileBytes(other, R"({"levels": 3})");
    try {
        GameContent::Load(folder.path, other);
        FAIL();
    } catch (const ringfall::LevelDataError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(other + ": ", 0), 0u) << e.what();
    }
}

// A careless copy can leave a folder where a file belongs; the message names it instead of the stream's
// words.
TEST_F(ContentFolderTest, AFolderInPlaceOfAContentFileIsNamed) {
    struct Case {
        const char* file;
        const char* expected; // after the file's path
    };
    const Case cases[] = {
        {"project.json", ": is a folder, not a file"},
        {"config.json", ": is a folder, not a file"},
    };
    for (const Case& c : cases) {
        const std::string path = folder / c.file;
        const std::string aside = path + ".aside";
        // The real file is moved aside and put back at the end of the pass, so each case has just
        // one entry broken.
        std::filesystem::rename(path, aside);
        std::filesystem::create_directory(path);
        try {
            GameContent::Load(folder.path);
            ADD_FAILURE() << "accepted a folder for " << c.file;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), path + c.expected);
        }
        // The empty folder must go first, as a file cannot be renamed onto a folder.
        std::filesystem::remove(path);
        std::filesystem::rename(aside, path);
    }
    // Shows that the restored folder loads, so the refusals above came from the swapped entry
    // alone.
    EXPECT_NO_THROW(GameContent::Load(folder.path));
}

// A sound is not worth refusing the game for: a broken one is named and left out, and the rest play.
TEST_F(ContentFolderTest, ASoundThatCannotBeLoadedIsNamedAndLeftOut) {
    const std::string smash = folder / "sounds/smash.ogg";
    const std::string bounce = folder / "sounds/bounce.ogg";
    std::string cut;
    std::string error;
    ASSERT_EQ(platform::ReadWholeFile(smash, cut, error), platform::ReadResult::Read) << error;
    // Half of a real sound keeps a valid beginning, so the loader has to notice the missing end.
    WriteFileBytes(smash, cut.substr(0, cut.size() / 2));
    std::filesystem::remove(bounce);
    std::filesystem::create_directory(bounce);

    const auto content = GameContent::Load(folder.path);
    const ringfall::ProjectData& d = content->projectData;
    EXPECT_EQ(d.destructAudioClip, nullptr);
    EXPECT_EQ(d.bounceAudioClip, nullptr);
    ASSERT_NE(d.winSound, nullptr);
    EXPECT_EQ(d.winSound->name, "win");
    EXPECT_NE(d.playerHitAudioClip, nullptr);
    EXPECT_NE(d.playerDeathAudioClip, nullptr);
    const std::vector<std::string>& errors = content->sounds->Errors();
    // Stops here on a wrong count, since the lines below index both entries. Their order is pinned
    // too: smash before bounce.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind(smash + ": ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("cut short"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[1], bounce + ": is a folder, not a file");
}

TEST_F(ContentFolderTest, ABrokenConfigurationStopsTheLoad) {
    WriteFileBytes(folder / "config.json", R"({"storeUrl": "https://a.org"})");
    try {
        GameContent::Load(folder.path);
        FAIL();
    } catch (const GameConfigError& e) {
        // The slash binds tighter than the plus, so the path is joined first and the message
        // appended to it.
        EXPECT_EQ(std::string(e.what()), folder / "config.json" + ": field \"privacyUrl\" is missing");
    }
}

} // namespace
