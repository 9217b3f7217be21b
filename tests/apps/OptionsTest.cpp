/*
 * Checks the ringfall program's command line in two ways. The in-process tests call ParseOptions
 * with a list of arguments, then read the resulting Options or expect a UsageError; the refusals
 * sit in tables whose rows go through ExpectRefused one by one. The last two tests start the built
 * program through a shell instead, to see its printed output and its exit code. The second of
 * these also needs the real level and script files, and afterwards searches the data folder for
 * anything the refused runs wrote.
 */
#include "apps/host/Options.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <regex>
#include <sys/wait.h>
#include <utility>

#include "ProgramRun.h"

using host::Options;
using host::ParseOptions;
using host::UsageError;

namespace {

// The arguments are refused with a usage error whose text holds `fragment`.
void ExpectRefused(const std::vector<std::string>& args, const std::string& fragment) {
    // ADD_FAILURE is reached only when ParseOptions returns, so an accepted argument list is
    // reported and the rest of a table still runs. An exception of another type is not caught here
    // and ends the whole test as a failure.
    try {
        ParseOptions(args);
        ADD_FAILURE() << "accepted: " << fragment;
    } catch (const UsageError& e) {
        // Only a part of the text is compared, so a row can name just the words that matter; the
        // full text is printed when they are missing.
        EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
    }
}

} // namespace

TEST(OptionsTest, ParsesTheHeadlessFlags) {
    Options o = ParseOptions({"--headless", "--seconds", "2.5", "--fps", "30", "--seed", "7", "--data",
                              "/tmp/x", "--script", "s.txt", "--state-out", "o.json"});
    EXPECT_TRUE(o.headless);
    // The limit comes from two flags together: 2.5 seconds at 30 frames per second is 75 frames.
    EXPECT_EQ(o.FrameLimit(), 75);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.dataFolder, "/tmp/x");
    EXPECT_EQ(o.scriptPath, "s.txt");
    EXPECT_EQ(o.stateOutPath, "o.json");
    EXPECT_EQ(ParseOptions({"--headless", "--frames", "600"}).FrameLimit(), 600);
    // Without --frames or --seconds the limit is unset, which is not the same as a limit of 0.
    EXPECT_FALSE(ParseOptions({"--headless"}).FrameLimit());
    // No --screen was given for `o`, so this is the default width.
    EXPECT_EQ(o.screenWidth, 540);
    // The insets are read in the order top, right, bottom, left and may hold fractions; 102.5 is
    // exact in a float, so it can be compared for equality below.
    Options notched = ParseOptions({"--headless", "--safe-area", "141,0,102.5,0", "--density", "3"});
    EXPECT_EQ(notched.safeTop, 141);
    EXPECT_EQ(notched.safeBottom, 102.5f);
    EXPECT_EQ(notched.safeLeft + notched.safeRight, 0);
    EXPECT_EQ(notched.density, 3);
    Options wide = ParseOptions({"--headless", "--screen", "1080x1350"});
    EXPECT_EQ(wide.screenWidth, 1080);
    EXPECT_EQ(wide.screenHeight, 1350);
}

TEST(OptionsTest, RefusesBadFlagsNamingThem) {
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
    // A flag is not taken as the value of the one before it: --data followed by --frames lacks a
    // value, while -1 after --seconds is read and refused for its range. The insets 500 and 460
    // are each within 0 to 4096, but together they are 960, the full height of the screen. For the
    // run length, 1e7 s at 101 fps is 1010000000 frames, above the limit of 1000000000, and
    // 9223372036854775808 is one more than a signed 64-bit integer holds.
    const Case cases[] = {
        {{"--headless", "--bogus"}, "unknown option '--bogus'"},
        {{"--headless", "--frames"}, "--frames needs a value"},
        {{"--headless", "--frames", "ten"}, "'ten' is not a valid number"},
        {{"--headless", "--frames", "0"}, "--frames must be at least 1"},
        {{"--headless", "--frames", "5x"}, "not a valid number"},
        {{"--headless", "--seconds", "-1"}, "--seconds must be a positive number"},
        {{"--headless", "--fps", "0"}, "--fps must be between"},
        {{"--headless", "--frames", "1", "--seconds", "1"}, "not both"},
        {{"--frames", "10"}, "--frames needs --headless"},
        {{"--autoplay"}, "--autoplay needs --headless"},
        {{"--headless", "--data", "--frames", "3"}, "--data needs a value"},
        {{"--headless", "--screen", "540"}, "'540' is not a size like 540x960"},
        {{"--headless", "--screen", "10x960"}, "must be between 64 and 4096 pixels each way"},
        {{"--headless", "--screen", "540xlots"}, "'lots' is not a valid number"},
        {{"--screen", "540x960"}, "--screen needs --headless"},
        {{"--headless", "--density", "0"}, "--density: '0' must be between 0.5 and 8"},
        {{"--headless", "--safe-area", "10,0,0"}, "is not four insets in pixels like 88,0,68,0"},
        {{"--headless", "--safe-area", "10,0,0,0,0"}, "is not four insets in pixels like 88,0,68,0"},
        {{"--headless", "--safe-area", "10,-1,0,0"}, "'-1' in '10,-1,0,0' must be between 0 and 4096 pixels"},
        {{"--headless", "--safe-area", "10,x,0,0"}, "'x' is not a valid number"},
        {{"--headless", "--screen", "540x960", "--safe-area", "500,0,460,0"},
         "--safe-area: '500,0,460,0' leaves nothing of the 540x960 screen"},
        // Seconds are counted as frames: a run past the longest and a run of no frame are refused like
        // --frames, with the --fps given after them taken into account.
        {{"--headless", "--seconds", "1e308"},
         "--seconds: 1e+308 s at 60 fps is more than the longest run (1000000000 frames)"},
        {{"--headless", "--seconds", "1e7", "--fps", "101"}, "1e+07 s at 101 fps is more than the longest"},
        {{"--headless", "--frames", "1000000001"}, "--frames must be at most 1000000000 (the longest run)"},
        {{"--headless", "--frames", "9223372036854775808"}, "is not a valid number"},
        {{"--headless", "--seconds", "1e-300"},
         "--seconds must be a positive number: 1e-300 s at 60 fps runs no frame"},
        {{"--headless", "--seconds", "nan"}, "--seconds must be a positive number"},
        {{"--headless", "--seconds", "inf"}, "--seconds must be a positive number"},
    };
    for (const Case& c : cases) {
        ExpectRefused(c.args, c.fragment);
    }
}

TEST(OptionsTest, SetPrefAndLevelFileTakeTypedValuesWithAndWithoutAWindow) {
    using platform::PreferenceValue;
    // The argument as typed, and the key and typed value it must turn into.
    struct Case {
        const char* argument;
        const char* key;
        PreferenceValue value;
    };
    // The word before the colon decides the type, so 56 must come back as an int and 0.25 as a
    // float. The two long int rows are the ends of the 32-bit range; one step past either is
    // refused in the next test. An empty string is a valid string value, though an empty number is
    // not valid.
    const Case cases[] = {
        {"lastLevel=int:56", "lastLevel", 56},
        {"diamonds=int:-2147483648", "diamonds", std::numeric_limits<int>::min()},
        {"diamonds=int:2147483647", "diamonds", std::numeric_limits<int>::max()},
        {"settings_music=float:0.25", "settings_music", 0.25f},
        {"settings_sound=float:-1e3", "settings_sound", -1000.0f},
        {"name=string:a=b:c d", "name", std::string("a=b:c d")}, // only the first '=' and ':' separate
        {"name=string:", "name", std::string()},
    };
    for (const Case& c : cases) {
        // These flags do not need --headless, so each row is parsed both ways, with --headless
        // added last to show that it need not come first.
        for (bool headless : {false, true}) {
            std::vector<std::string> args = {"--set-pref", c.argument, "--level-file", "other.json"};
            if (headless) {
                args.push_back("--headless");
            }
            Options o = ParseOptions(args);
            // Asserted rather than expected, because the next lines read element 0, which an empty
            // list does not have.
            ASSERT_EQ(o.preferenceSettings.size(), 1u) << c.argument;
            EXPECT_EQ(o.preferenceSettings[0].key, c.key);
            EXPECT_EQ(o.preferenceSettings[0].value, c.value) << c.argument;
            EXPECT_EQ(o.levelFile, "other.json");
        }
    }
    // Repeated flags keep their order, so the last one for a key is the one that stays.
    Options o = ParseOptions({"--set-pref", "a=int:1", "--set-pref", "b=int:2", "--set-pref", "a=int:3"});
    // Parsing merges nothing: both entries for a are still there, 1 at the front and 3 at the
    // back.
    ASSERT_EQ(o.preferenceSettings.size(), 3u);
    EXPECT_EQ(o.preferenceSettings[2].key, "a");
    EXPECT_EQ(o.preferenceSettings[2].value, PreferenceValue(3));
}

TEST(OptionsTest, RefusesBadSetPrefAndLevelFileArgumentsNamingThem) {
    // 2147483648 and -2147483649 are one past the ends of an int. The number must fill the whole
    // text after the colon, so 3.5, 12x, a leading space and nothing at all are refused. 1e39 is
    // finite as written but above the largest float, about 3.4e38. The type word is matched with
    // its case, so INT is unknown. A missing file name and an empty one get different texts.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--set-pref", "lastLevel"}, "--set-pref: 'lastLevel' is not KEY=VALUE"},
        {{"--set-pref", "=int:3"}, "--set-pref: '=int:3' has an empty key"},
        {{"--set-pref", "lastLevel=3"}, "--set-pref: 'lastLevel=3' needs int:, float: or string:"},
        {{"--set-pref", "lastLevel=bool:1"}, "--set-pref: 'lastLevel=bool:1' needs int:, float: or string:"},
        {{"--set-pref", "lastLevel=INT:3"}, "'lastLevel=INT:3' needs int:, float: or string:"},
        {{"--set-pref", "a=int:"}, "--set-pref: 'a=int:' needs a whole number"},
        {{"--set-pref", "a=int:3.5"}, "'a=int:3.5' needs a whole number"},
        {{"--set-pref", "a=int:12x"}, "'a=int:12x' needs a whole number"},
        {{"--set-pref", "a=int: 1"}, "'a=int: 1' needs a whole number"},
        {{"--set-pref", "a=int:2147483648"}, "'a=int:2147483648' needs a whole number"},
        {{"--set-pref", "a=int:-2147483649"}, "'a=int:-2147483649' needs a whole number"},
        {{"--set-pref", "a=float:"}, "'a=float:' needs a finite number"},
        {{"--set-pref", "a=float:nan"}, "'a=float:nan' needs a finite number"},
        {{"--set-pref", "a=float:inf"}, "'a=float:inf' needs a finite number"},
        {{"--set-pref", "a=float:1e39"}, "'a=float:1e39' needs a finite number"},
        {{"--set-pref", "a=float:0.5s"}, "'a=float:0.5s' needs a finite number"},
        {{"--set-pref"}, "--set-pref needs a value"},
        {{"--level-file"}, "--level-file needs a value"},
        {{"--level-file", ""}, "--level-file needs a file name"},
    };
    for (const auto& [args, fragment] : cases) {
        ExpectRefused(args, fragment);
    }
}

TEST(OptionsTest, AdFillAndLatencyWorkWithAndWithoutAWindow) {
    using platform::ads::AdFill;
    // An empty command line is valid and gives the defaults.
    Options defaults = ParseOptions({});
    EXPECT_EQ(defaults.adFill, AdFill::Always);
    EXPECT_EQ(defaults.adLatency, 0.5);
    const std::pair<const char*, AdFill> fills[] = {
        {"always", AdFill::Always}, {"never", AdFill::Never}, {"random", AdFill::Random}};
    for (const auto& [text, fill] : fills) {
        for (bool headless : {false, true}) {
            std::vector<std::string> args = {"--ads", text, "--ad-latency", "1.25"};
            if (headless) {
                args.push_back("--headless");
            }
            Options o = ParseOptions(args);
            EXPECT_EQ(o.adFill, fill) << text;
            // 1.25 has an exact binary form, so the comparison needs no tolerance.
            EXPECT_EQ(o.adLatency, 1.25);
        }
    }
    // Zero is the lowest latency taken; -0.5 is refused further down.
    EXPECT_EQ(ParseOptions({"--ad-latency", "0"}).adLatency, 0);

    // Each network on its own; one left out fills always.
    const std::pair<const char*, platform::ads::AdFills> perNetwork[] = {
        {"primary=never,video=always", {AdFill::Never, AdFill::Always}},
        {"video=random,primary=never", {AdFill::Never, AdFill::Random}},
        {"primary=never", {AdFill::Never, AdFill::Always}},
        {"video=never", {AdFill::Always, AdFill::Never}},
    };
    // The expected fills stand in the order primary, video, whatever order the text names them in:
    // video=random,primary=never must give Never, Random.
    for (const auto& [text, fills] : perNetwork) {
        EXPECT_TRUE(ParseOptions({"--ads", text}).adFill == fills) << text;
    }
}

TEST(OptionsTest, AdRewardAndDateAreTaken) {
    Options defaults = ParseOptions({});
    EXPECT_EQ(defaults.adReward.type, "Coins");
    EXPECT_EQ(defaults.adReward.amount, 1);
    // The date has no default day; it stays unset until --date is given.
    EXPECT_FALSE(defaults.date);
    // 2024 is a leap year, so 29 February is a real day and must come through parsing and
    // FormatDate unchanged.
    Options o = ParseOptions({"--ad-reward", "Gems:2.5", "--headless", "--date", "2024-02-29"});
    EXPECT_EQ(o.adReward.type, "Gems");
    EXPECT_EQ(o.adReward.amount, 2.5);
    // The next line dereferences the date, so the test must stop here if it is unset.
    ASSERT_TRUE(o.date);
    EXPECT_EQ(host::FormatDate(*o.date), "2024-02-29");
    // An amount of 0 is the lower edge and is taken, while -1 is refused in the next test.
    EXPECT_EQ(ParseOptions({"--ad-reward", "Coins:0"}).adReward.amount, 0);
}

TEST(OptionsTest, RefusesBadAdFlagsNamingThem) {
    // A trailing comma leaves an empty last name, which is refused like an unknown network. 33
    // letters are one more than a reward type may have. A date needs four, two and two digits, so
    // 2026-1-05 is refused although the day exists, and 2026-02-30 although its shape is right.
    // Together with --replay, --date and --ad-reward get a text about the replay, since a
    // recording brings those settings itself.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--ads", "sometimes"},
         "--ads: 'sometimes' must be always, never, random or primary=FILL,video=FILL"},
        {{"--ads", "Always"}, "--ads: 'Always' must be always, never, random"},
        {{"--ads"}, "--ads needs a value"},
        {{"--ads", "banner=never"}, "--ads: 'banner' is not a network (primary or video)"},
        {{"--ads", "primary=never,primary=always"}, "--ads: network 'primary' is named twice"},
        {{"--ads", "primary=sometimes"},
         "--ads: 'primary=sometimes': the fill must be always, never or random"},
        {{"--ads", "primary=never,"}, "--ads: '' is not a network"},
        {{"--ads", "video"}, "--ads: 'video' must be always, never, random"},
        {{"--ad-reward", "Coins"}, "--ad-reward: 'Coins' is not TYPE:AMOUNT"},
        {{"--ad-reward", ":1"}, "--ad-reward: ':1': the type must be 1 to 32 characters"},
        {{"--ad-reward", std::string(33, 'G') + ":1"}, "the type must be 1 to 32 characters"},
        {{"--ad-reward", "Big Gems:1"}, "--ad-reward: 'Big Gems:1': the type must be printable characters"},
        {{"--ad-reward", "Coins:-1"}, "--ad-reward: 'Coins:-1': the amount must be a finite number"},
        {{"--ad-reward", "Coins:inf"}, "--ad-reward: 'Coins:inf': the amount must be a finite number"},
        {{"--ad-reward", "Coins:many"}, "--ad-reward: 'Coins:many': the amount must be a finite number"},
        {{"--headless", "--date", "2026-02-30"}, "--date: '2026-02-30' is not a date like 2026-01-05"},
        {{"--headless", "--date", "26-1-1"}, "--date: '26-1-1' is not a date like 2026-01-05"},
        {{"--headless", "--date", "x"}, "--date: 'x' is not a date like 2026-01-05"},
        {{"--headless", "--date", "2026-1-05"}, "--date: '2026-1-05' is not a date"},
        {{"--date", "2026-01-05"}, "--date needs --headless"},
        {{"--replay", "r.rec", "--date", "2026-01-05"}, "--date cannot go with --replay"},
        {{"--replay", "r.rec", "--ad-reward", "Coins:1"}, "--ad-reward cannot go with --replay"},
        {{"--ad-latency", "-0.5"}, "--ad-latency must be zero or more seconds"},
        {{"--ad-latency", "inf"}, "--ad-latency must be zero or more seconds"},
        {{"--ad-latency", "nan"}, "--ad-latency must be zero or more seconds"},
        {{"--ad-latency", "soon"}, "--ad-latency: 'soon' is not a valid number"},
        {{"--ad-latency", "--ads", "never"}, "--ad-latency needs a value"},
    };
    for (const auto& [args, fragment] : cases) {
        ExpectRefused(args, fragment);
    }
}

TEST(OptionsTest, FrameCountsUpToTheLongestRunAreKept) {
    // Both ways of giving the length meet the limit exactly: 1e7 s at 100 fps is 1000000000
    // frames, and the same time at 101 fps is refused above.
    EXPECT_EQ(ParseOptions({"--headless", "--frames", "1000000000"}).FrameLimit(), host::MAX_FRAMES);
    EXPECT_EQ(ParseOptions({"--headless", "--seconds", "1e7", "--fps", "100"}).FrameLimit(),
              host::MAX_FRAMES);
    // 0.001 s at the default 60 fps is 0.06 of a frame and counts as 1, while the 1e-300 s refused
    // above counts as none.
    EXPECT_EQ(ParseOptions({"--headless", "--seconds", "0.001"}).FrameLimit(), 1); // a part frame is a frame
    EXPECT_TRUE(ParseOptions({"--version"}).version);
    EXPECT_FALSE(ParseOptions({}).version);
}

TEST(OptionsTest, TheUsageListsTheLevelFilePreferenceAndAdFlags) {
    for (const char* flag : {"--level-file FILE", "--set-pref KEY=VALUE", "--ads always|never|random",
                             "--ads primary=FILL,video=FILL", "--ad-reward TYPE:AMOUNT", "--date YYYY-MM-DD",
                             "--ad-latency SECONDS", "--version"}) {
        // The flags are searched for together with their value forms, so a changed placeholder in
        // the usage text fails here just as a missing flag does.
        EXPECT_NE(std::string(host::USAGE).find(flag), std::string::npos) << flag;
    }
}

TEST(OptionsTest, StartupAndFrameCountFlagsOfTheWindow) {
    EXPECT_FALSE(ParseOptions({}).printStartup);
    EXPECT_TRUE(ParseOptions({"--print-startup"}).printStartup);
    EXPECT_TRUE(ParseOptions({"--headless", "--frames", "1", "--print-startup"}).printStartup);
    // This is the window's own frame count, unset by default; a headless run is limited by
    // --frames, so --headless with --quit-after-frames is refused below.
    EXPECT_FALSE(ParseOptions({}).quitAfterFrames);
    EXPECT_EQ(ParseOptions({"--quit-after-frames", "30"}).quitAfterFrames, 30);
    const std::pair<std::vector<std::string>, const char*> refused[] = {
        {{"--quit-after-frames", "0"}, "--quit-after-frames must be at least 1"},
        {{"--quit-after-frames"}, "--quit-after-frames needs a value"},
        {{"--headless", "--quit-after-frames", "5"}, "give --frames with --headless"},
    };
    for (const auto& [args, fragment] : refused) {
        ExpectRefused(args, fragment);
    }
    for (const char* flag : {"--print-startup", "--quit-after-frames N"}) {
        EXPECT_NE(std::string(host::USAGE).find(flag), std::string::npos) << flag;
    }
}

namespace {

// The arguments reach the shell as one unquoted text, so paths in them must hold no spaces or
// shell signs. RunCommand reads stdout only, so stderr is joined to it for the checks on error
// messages.
apptest::RunResult RunProgram(const std::string& args) {
    return apptest::RunCommand(std::string(RINGFALL_BINARY) + " " + args + " 2>&1");
}

} // namespace

TEST(OptionsTest, TheProgramPrintsItsVersion) {
    apptest::RunResult run = RunProgram("--version");
    EXPECT_EQ(run.exitCode, 0);
    // regex_match has to cover the whole output, so the version line must stand alone, with its
    // newline and nothing before or after it.
    EXPECT_TRUE(std::regex_match(run.output, std::regex("ringfall [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << run.output;
}

// What the program can only tell once it has the content or the file: refused before the first frame, with
// the usage error's exit code and the data folder left as it was.
TEST(OptionsTest, TheProgramRefusesArgumentsTheContentCannotMeet) {
    // The folder's name is the same on each run, so what an earlier run left is removed first;
    // otherwise the search at the end could find old files.
    const std::string data = ::testing::TempDir() + "/options-refusals";
    std::filesystem::remove_all(data);
    // Makes the data folder and, inside it, the folder that the last case passes as a script.
    std::filesystem::create_directories(data + "/script-folder");
    // The short level file lies outside the data folder, so the search at the end does not meet
    // it. A copy left by an earlier run is overwritten, since copy_file would otherwise fail on
    // it.
    const std::string shortLevels = ::testing::TempDir() + "/options-short-levels.json";
    std::filesystem::copy_file(std::string(RINGFALL_CONTENT_DIR) + "/../scripts/examples/short-levels.json",
                               shortLevels, std::filesystem::copy_options::overwrite_existing);
    struct Case {
        std::string args;
        std::string expected;
    };
    // The first two rows ask for levels past the end of the file: 100-120 out of 99, and 2-3 out
    // of 2, where the range starts on a level that exists and is still refused.
    const Case cases[] = {
        {"--autoplay --levels 100-120",
         "ringfall: --levels 100-120: " + std::string(RINGFALL_CONTENT_DIR) + "/levels.json has 99 levels\n"},
        {"--autoplay --levels 2-3 --level-file " + shortLevels,
         "ringfall: --levels 2-3: " + shortLevels + " has 2 levels\n"},
        {"--frames 5 --script " + data + "/script-folder",
         "ringfall: " + data + "/script-folder: is a folder, not a file\n"},
    };
    for (const Case& c : cases) {
        apptest::RunResult run = RunProgram("--headless --ads never --data " + data + " " + c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args << "\n" << run.output;
        // The whole output is compared, so any further line printed before or after the refusal
        // fails too.
        EXPECT_EQ(run.output, c.expected) << c.args;
    }
    // The three runs share one data folder, so a single search after them covers them all. Folders
    // and empty files are let pass; a file with bytes in it is a failure.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(entry.file_size(), 0u) << "a refused run wrote to " << entry.path();
        }
    }
}
