// The desktop device: where its folders are, and that URLs reach the opener as one untouched argument.
#include "platform/DesktopDevice.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "TempFolder.h"

namespace platform {
namespace {

using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

// Returns nullptr for an unset variable, as getenv does, and "" for one that is set but empty,
// which the XDG cases need to tell apart. The map lives inside the lambda, so the returned
// pointers stay valid as long as that function object does.
EnvironmentLookup FakeEnvironment(std::map<std::string, std::string> variables) {
    return [variables = std::move(variables)](const char* name) -> const char* {
        const auto it = variables.find(name);
        return it == variables.end() ? nullptr : it->second.c_str();
    };
}

// An override decides both folders, with the cache as its "cache" subfolder and no "ringfall"
// added. Otherwise each XDG variable counts on its own and HOME fills in for a missing one: with
// only XDG_DATA_HOME=/d, data is /d/ringfall while the cache stays under /home/u/.cache. A
// trailing slash on either must not lead to a double one.
TEST(DeviceFoldersTest, FollowTheXdgRulesUnlessOverridden) {
    const struct {
        std::string override;
        std::map<std::string, std::string> environment;
        std::string data;
        std::string cache;
    } cases[] = {
        {"", {{"HOME", "/home/u"}}, "/home/u/.local/share/ringfall", "/home/u/.cache/ringfall"},
        {"", {{"HOME", "/home/u/"}}, "/home/u/.local/share/ringfall", "/home/u/.cache/ringfall"},
        {"",
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CACHE_HOME", "/c"}},
         "/d/ringfall",
         "/c/ringfall"},
        {"", {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d"}}, "/d/ringfall", "/home/u/.cache/ringfall"},
        // Relative or empty XDG values do not count.
        {"",
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "rel"}, {"XDG_CACHE_HOME", ""}},
         "/home/u/.local/share/ringfall",
         "/home/u/.cache/ringfall"},
        {"/run/x", {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d"}}, "/run/x", "/run/x/cache"},
        {"/run/x/", {}, "/run/x", "/run/x/cache"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const DeviceFolders folders = ResolveDeviceFolders(c.override, FakeEnvironment(c.environment));
        EXPECT_EQ(folders.userData, c.data);
        EXPECT_EQ(folders.temporaryCache, c.cache);
    }
    // Without HOME the exact folder is left open; the test asks only for an absolute path.
    const DeviceFolders noHome = ResolveDeviceFolders("", FakeEnvironment({}));
    EXPECT_EQ(noHome.userData.front(), '/');
}

TEST(DesktopDeviceTest, ReportsThePlatformAndCreatesItsFolders) {
    TempFolder folder;
    DesktopDevice device({.platform = Platform::Headless,
                          .dataFolder = folder / "run",
                          .environment = FakeEnvironment({{"HOME", folder / "home"}})});
    EXPECT_EQ(device.RunningPlatform(), Platform::Headless);
    EXPECT_EQ(device.UserDataFolder(), folder / "run");
    EXPECT_EQ(device.TemporaryCacheFolder(), folder / "run/cache");
    EXPECT_TRUE(std::filesystem::is_directory(device.TemporaryCacheFolder()));
    // With an explicit data folder, nothing may be created under HOME.
    EXPECT_FALSE(std::filesystem::exists(folder / "home"));

    // Leaves out platform and dataFolder to test their defaults. The home folder does not exist
    // yet, so the whole chain of parent folders has to be made.
    DesktopDevice xdg({.environment = FakeEnvironment({{"HOME", folder / "home"}})});
    EXPECT_EQ(xdg.RunningPlatform(), Platform::LinuxDesktop);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "home/.local/share/ringfall"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "home/.cache/ringfall"));
}

// A stand-in for xdg-open that writes its argument count and arguments, one per line, to a file.
std::string WriteRecordingOpener(const TempFolder& folder) {
    // The script writes to a .tmp file and renames it at the end, so a reader that sees the final
    // name finds a complete record. The argument count comes first, which shows whether a URL was
    // split.
    const std::string script = folder / "opener.sh";
    WriteFileBytes(script, "#!/bin/sh\n"
                           "out='" +
                               folder.path +
                               "/args'\n"
                               "printf '%s\\n' \"$#\" > \"$out.tmp\"\n"
                               "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
                               "mv \"$out.tmp\" \"$out\"\n");
    ::chmod(script.c_str(), 0700);
    return script;
}

// The opener runs on its own; this waits for its record (with a generous cap so a broken run ends).
std::string WaitForRecord(const std::string& path) {
    // The cap is 1000 waits of 10 ms, about ten seconds. The file is checked before each wait, so
    // a quick opener costs little time.
    for (int i = 0; i < 1000 && !std::filesystem::exists(path); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ReadFileBytes(path);
}

TEST(DesktopDeviceTest, TheUrlReachesTheOpenerAsOneUntouchedArgument) {
    TempFolder folder;
    std::vector<std::string> reports;
    DesktopDevice device({.dataFolder = folder / "data",
                          .urlOpener = WriteRecordingOpener(folder),
                          .errorSink = [&reports](const std::string& m) { reports.push_back(m); }});
    // Packed with characters a shell would act on: substitutions, separators, a pipe, a
    // redirection, a wildcard, quotes and a variable. Had a shell parsed it, the argument would
    // arrive changed or split, or a file named pwned would appear.
    const std::string url = "https://example.com/p?a=$(touch${IFS}pwned)&b=`id`;c|d>e*'\"#$HOME";
    ASSERT_TRUE(device.OpenURL(url));
    EXPECT_EQ(WaitForRecord(folder / "args"), "1\n" + url + "\n");
    EXPECT_TRUE(reports.empty());
    // The name is relative, so both the test's working folder and the temporary folder are
    // checked.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
}

TEST(DesktopDeviceTest, RefusedUrlsAreReportedAndNeverReachTheOpener) {
    TempFolder folder;
    std::vector<std::string> reports;
    DesktopDevice device({.dataFolder = folder / "data",
                          .urlOpener = WriteRecordingOpener(folder),
                          .errorSink = [&reports](const std::string& m) { reports.push_back(m); }});
    // Covers two schemes other than http and https, a space, a line break and an empty string.
    // Each must make OpenURL return false and add exactly one report, hence the five below.
    for (const std::string url :
         {"javascript:alert(1)", "file:///etc/passwd", "http://x; rm -rf /", "https://example.com\nX", ""}) {
        EXPECT_FALSE(device.OpenURL(url)) << url;
    }
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_NE(reports[2].find("refused"), std::string::npos) << reports[2];
    // The line break, byte 0x0a, has to appear as the visible text \x0a followed by the X, and not
    // as a real new line.
    EXPECT_NE(reports[3].find("\\x0aX"), std::string::npos) << "the report must stay on one line";
    // A later good URL is the first thing the opener ever sees.
    ASSERT_TRUE(device.OpenURL("https://example.com"));
    EXPECT_EQ(WaitForRecord(folder / "args"), "1\nhttps://example.com\n");
}

TEST(DesktopDeviceTest, AMissingOpenerIsReported) {
    TempFolder folder;
    std::vector<std::string> reports;
    DesktopDevice device({.dataFolder = folder / "data",
                          .urlOpener = folder / "no-such-opener",
                          .errorSink = [&reports](const std::string& m) { reports.push_back(m); }});
    // The opener runs on its own, yet a failure to start it must be known before OpenURL returns,
    // since the result and the report are both checked at once without waiting.
    EXPECT_FALSE(device.OpenURL("https://example.com"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("no-such-opener"), std::string::npos) << reports[0];
}

} // namespace
} // namespace platform
