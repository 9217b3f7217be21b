// Sessions recorded and played again: headless and from the window, the end state's hash against a golden
// value, and recordings that are damaged.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "ProgramRun.h"
#include "apps/host/Options.h"
#include "apps/host/Recording.h"
#include "apps/host/Replay.h"

namespace fs = std::filesystem;

namespace {

using apptest::RunResult;

// `environment` is put in front of the command, so the shell sets it for this run alone; it must
// end with a space to stay apart from the program's path. stderr is joined to stdout for the
// checks on messages.
RunResult RunRingfall(const std::string& args, const std::string& environment = "") {
    return apptest::RunCommand(environment + std::string(RINGFALL_BINARY) + " " + args + " 2>&1");
}

// Gives each test its own folder and short ways to name, write and read files in it. A test writes
// a script or a recording with Write, hands Path names to the program, and compares the results
// through Read and Hash.
class RecordReplayTest : public ::testing::Test {
protected:
    // The folder's name holds the test's name and the process id, so tests run at the same time in
    // different processes do not share files.
    void SetUp() override { dir = apptest::FreshTestFolder("ringfall-replay-"); }
    // Runs after a failed assertion too, so the files of a failed test are gone as well, and its
    // messages have to carry what is needed to understand it.
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // The stream is a temporary, flushed and closed at the end of its statement, so the program
    // can read the file as soon as this returns. An existing file of that name is replaced, which
    // the case loops below rely on.
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name)) << text;
        return Path(name);
    }
    // A file that cannot be opened gives an empty text, so it shows up as a failed search in the
    // caller.
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Takes the hash that the program itself wrote into its state file. A missing file or field
    // throws and fails the test, so the callers assert the exit code first.
    std::string Hash(const std::string& stateFile) const {
        std::ifstream in(Path(stateFile));
        return nlohmann::json::parse(in).at("hash").get<std::string>();
    }

    fs::path dir;
};

// Consent given before, the shop closed, two holds, a trip to the background and back.
const std::string CONSENTED = " --set-pref isconsentapproved=int:1 ";
// Each line starts with the frame it acts on, in rising order. The last one is at frame 470, so a
// run of 600 frames plays the script to its end and goes on for 130 frames more.
const std::string PLAY = "75 tap CloseShopButton\n"
                         "100 press 540 900\n"
                         "160 release\n"
                         "200 background\n"
                         "230 foreground\n"
                         "250 press\n"
                         "400 release\n"
                         "420 press 300 700\n"
                         "470 release\n";

// Any change of what the game does shows here. When the change is meant, the failure message's command gives
// the new end state to compare with the old one (run it at the commit before and diff the two files).
TEST_F(RecordReplayTest, FixedRunEndsInTheGoldenState) {
    // Belongs to exactly the frame count, seed, flags and script below; changing one of them calls
    // for a new value just as a meant change of the game does.
    constexpr const char* GOLDEN = "b7b8778c72702a08";
    Write("play.txt", PLAY);
    // The seed, the ads, the preference and the script are all fixed, and the data folder does not
    // exist yet, so no saved game can change the result. CONSENTED carries a space at each end, so
    // the texts around it need none.
    const std::string args = "--headless --frames 600 --seed 7 --ads never" + CONSENTED + "--script " +
                             Path("play.txt") + " --data " + Path("data") + " --state-out " +
                             Path("state.json");
    const RunResult run = RunRingfall(args);
    // Stops here if the run failed, because Hash would throw on a state file that was not written.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The message repeats the command with plain file names, so it has to be kept in step with
    // `args` when a flag changes.
    EXPECT_EQ(Hash("state.json"), GOLDEN)
        << "the end state of a fixed run has changed; to see how, write this script to play.txt:\n"
        << PLAY << "and run, on a fresh data folder:\n  " << RINGFALL_BINARY
        << " --headless --frames 600 --seed 7 --ads never" << CONSENTED
        << "--script play.txt --data /tmp/rf-golden --state-out state.json\n"
        << "then diff state.json with the same run's at the previous commit";
}

TEST_F(RecordReplayTest, HeadlessSessionWithAdsReplaysToTheSameState) {
    Write("play.txt", PLAY);
    // The checks below need both a filled and an unfilled ad request in this one session, so
    // another seed or frame count can make them fail although recording still works.
    const RunResult recorded =
        RunRingfall("--headless --frames 600 --seed 3 --ads random" + CONSENTED + "--script " +
                    Path("play.txt") + " --data " + Path("first") + " --record " + Path("session.rec") +
                    " --state-out " + Path("recorded.json"));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const std::string session = Read("session.rec");
    // The networks were asked, and answered both ways.
    EXPECT_NE(session.find(" fill 1\n"), std::string::npos) << session;
    EXPECT_NE(session.find(" fill 0\n"), std::string::npos) << session;
    // The script's trip to the background must stand in the recording at the same frame, 200.
    EXPECT_NE(session.find("200 background\n"), std::string::npos) << session;

    // No seed, frame count, script or ad flag is given, so the recording must supply them. The
    // data folder is a new one, as a replay has to start without a saved game.
    const RunResult replayed = RunRingfall("--replay " + Path("session.rec") + " --data " + Path("second") +
                                           " --state-out " + Path("replayed.json"));
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_EQ(Hash("replayed.json"), Hash("recorded.json"));
    // The program makes the same comparison itself, against the end line of the recording, and
    // must report it.
    EXPECT_NE(replayed.output.find("replay: the end state matches the recording"), std::string::npos)
        << replayed.output;

    // Without its presses the recording no longer reaches its end state, and the replay says so.
    std::istringstream lines(session);
    // Rebuilds the recording without the lines that hold " down ", the form a press has in the
    // file. getline drops the newline, so it is added again. The end line keeps the hash of the
    // full session, which the replay can then no longer reach.
    std::string edited;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" down ") == std::string::npos) {
            edited += line + "\n";
        }
    }
    Write("edited.rec", edited);
    const RunResult diverged = RunRingfall("--replay " + Path("edited.rec") + " --data " + Path("third"));
    // 1 means that the replay ran and ended differently; a replay that is refused before it starts
    // gives 2, as below.
    EXPECT_EQ(diverged.exitCode, 1) << diverged.output;
    EXPECT_NE(diverged.output.find("differs from the recorded one"), std::string::npos) << diverged.output;

    // A replay does not play into a folder that holds a game: that game would be mixed into it.
    const RunResult occupied = RunRingfall("--replay " + Path("session.rec") + " --data " + Path("first"));
    EXPECT_EQ(occupied.exitCode, 2) << occupied.output;
    EXPECT_NE(occupied.output.find("already holds a game"), std::string::npos) << occupied.output;
}

TEST_F(RecordReplayTest, WindowSessionReplaysHeadlessToTheSameState) {
    // SDL's offscreen driver opens the window without a display. The leak check of
    // AddressSanitizer is turned off because a leak found at exit would change the exit code of a
    // run that otherwise succeeded.
    const RunResult recorded = RunRingfall("--quit-after-frames 240 --seed 5 --ads random" + CONSENTED +
                                               "--data " + Path("window") + " --record " + Path("window.rec"),
                                           "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 ");
    // Only a run that failed without leaving a recording counts as having no window here. If the
    // file exists, the program got further than that, and the assertion after this reports the
    // failure.
    if (recorded.exitCode != 0 && !fs::exists(Path("window.rec"))) {
        GTEST_SKIP() << "no offscreen window here: " << recorded.output;
    }
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const std::string session = Read("window.rec");
    // A window runs on the real clock, whose steps differ from frame to frame, so the recording
    // must hold them as frame lines for the headless replay to follow.
    ASSERT_NE(session.find("clock real\n"), std::string::npos) << session;
    // The newline in front keeps the search from matching the tail of a longer frame number such
    // as 1240.
    ASSERT_NE(session.find("\n240 frame "), std::string::npos) << session;

    const RunResult replayed = RunRingfall("--replay " + Path("window.rec") + " --data " + Path("headless") +
                                           " --state-out " + Path("replayed.json"));
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    // rfind finds the last end line, and substr takes everything from there to the end of the
    // file, so the comparison below also fails if anything follows that line.
    const std::string endLine = session.substr(session.rfind("end "));
    // The window run wrote no state file, so its hash is taken from its recording and compared
    // with the one in the replay's state file.
    EXPECT_EQ("end 240 " + Hash("replayed.json") + "\n", endLine);
}

// Each damaged recording is refused naming the file and the line.
TEST_F(RecordReplayTest, DamagedRecordingsAreRefusedNamingTheLine) {
    const std::string head = "ringfall-recording 1\nseed 3\nclock fixed 0.016666666666666666\n";
    struct Case {
        const char* name;
        std::string text;
        std::string error; // after "FILE:"
    };
    // A recording has its own words: a press is down and up, so the script's release is unknown to
    // it, and a tap's name must be a quoted JSON string. Frame numbers may not go back, so 9 after
    // 10 is refused. On the real clock the frame lines must agree with the end: one of them and an
    // end at 2 is refused. 4294967297 is one more than 2 to the power 32 and would turn into 1 if
    // cut to 32 bits, so it must be refused rather than narrowed.
    const std::vector<Case> cases = {
        {"not a recording", "75 tap CloseShopButton\n", "1: not a ringfall recording"},
        {"another version", "ringfall-recording 2\n", "1: recording version 2 is not 1"},
        {"truncated before the start", head, "4: the recording is truncated: no start line"},
        {"truncated mid-session", head + "start\n10 down 540 900\n",
         "6: the recording is truncated: no end line"},
        {"no clock", "ringfall-recording 1\nstart\nend 1 0123456789abcdef\n", "2: no clock line"},
        {"bad number", head + "start\n10 down 540 nan\nend 20 0123456789abcdef\n",
         "5: 'nan' is not a position"},
        {"unknown event", head + "start\n10 release\n", "5: unknown event 'release'"},
        {"frames backwards", head + "start\n10 up\n9 up\nend 20 0123456789abcdef\n",
         "6: frame 9 is out of order"},
        {"real frame on a fixed clock", head + "start\n1 frame 0.016 0.016\n",
         "5: frame lines belong to the real"},
        {"clock frame missing",
         "ringfall-recording 1\nclock real\nstart\n1 frame 0.01 0.01\nend 2 0123456789abcdef\n",
         "5: the end says 2 frames, the clock has 1"},
        {"end without a hash", head + "start\nend 20\n", "5: the end line is 'end FRAMES HASH'"},
        {"text after the end", head + "start\nend 20 0123456789abcdef\n1 up\n",
         "6: nothing may follow the end"},
        {"broken pref", head + "pref {\"key\": \"diamonds\", \"int\": 4294967297}\n",
         "4: a pref holds an int"},
        {"tap without a name", head + "start\n5 tap CloseShopButton\n", "5: 'CloseShopButton' is not a JSON"},
        {"unknown network", head + "ads banner=never 0.5\n", "4: ads: 'banner' is not a network"},
        {"network twice", head + "ads video=never,video=always 0.5\n",
         "4: ads: network 'video' is named twice"},
        {"reward without an amount", head + "ad-reward Coins\n", "4: ad-reward: 'Coins' is not TYPE:AMOUNT"},
        {"negative reward", head + "ad-reward Coins:-1\n", "4: ad-reward: 'Coins:-1': the amount must be"},
        {"reward of two words", head + "ad-reward Big Gems:1\n", "4: 'ad-reward' takes 1 value(s)"},
        {"no such day", head + "date 2026-02-30\n", "4: '2026-02-30' is not a date like 2026-01-05"},
        {"short date", head + "date 26-1-1\n", "4: '26-1-1' is not a date"},
    };
    for (const Case& c : cases) {
        // One file name serves all rows; each pass overwrites the text of the row before.
        const std::string path = Write("bad.rec", c.text);
        try {
            host::LoadRecording(path);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const host::RecordingError& e) {
            // With start position 0, rfind can match only at the very beginning, so this is a
            // starts-with check: path, line number and the first words must agree, and what
            // follows is free.
            EXPECT_EQ(std::string(e.what()).rfind(path + ":" + c.error, 0), 0u) << c.name << ": " << e.what();
        }
    }
    // A folder and a file that does not exist must throw the same type as damaged text, not pass
    // as an empty recording.
    EXPECT_THROW(host::LoadRecording(dir.string()), host::RecordingError);
    EXPECT_THROW(host::LoadRecording(Path("missing.rec")), host::RecordingError);

    // Through the program: a usage-style refusal that names the file.
    Write("bad.rec", head + "start\n10 down 540 900\n");
    // The program must pass on the loader's text with its path and line, and exit with 2 as it
    // does for a bad flag.
    const RunResult run = RunRingfall("--replay " + Path("bad.rec") + " --data " + Path("data"));
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(Path("bad.rec") + ":6: the recording is truncated"), std::string::npos)
        << run.output;
}

// A recording holds the settings the flags give, and is held to the flags' limits: a damaged file can neither
// run for ever, nor overflow a counter, nor ask for a screen no flag would.
TEST_F(RecordReplayTest, RecordedSettingsAreHeldToTheLimitsOfTheFlags) {
    const std::string head = "ringfall-recording 1\nclock fixed 0.016666666666666666\n";
    // Completes an end line that was begun with its frame count, hence the space in front and the
    // newline behind.
    const std::string hash = " 0123456789abcdef\n";
    struct Case {
        const char* name;
        std::string text;
        std::string error; // after "FILE:"; empty: accepted
    };
    // Limits are tried from both sides: 1000000000 frames, a screen of 4096 by 4096, a step of
    // 0.001 and the seed 18446744073709551615, the largest in 64 bits, are taken, and larger
    // counts, sides and seeds or a shorter step are refused. 9223372036854775807 still fits a
    // signed 64-bit counter, but adding 1 would overflow it. A screen change during the session is
    // held to the same range as the header's. Where frame hashes exist the end must agree with
    // them: a last check at frame 1 does not go with 100000 frames.
    const std::vector<Case> cases = {
        {"the longest run", head + "start\nend 1000000000" + hash, ""},
        {"a run past the longest", head + "start\nend 100000000000" + hash,
         "4: the frame count 100000000000 is past the longest run (1000000000 frames)"},
        {"a count the counter cannot hold", head + "start\nend 9223372036854775808" + hash,
         "4: the frame count 9223372036854775808 is past the longest run"},
        {"the counter's last value", head + "start\n5 up\nend 9223372036854775807" + hash,
         "5: the frame count 9223372036854775807 is past the longest run"},
        {"a negative count", head + "start\nend -1" + hash, "4: the frame count -1 must be at least 0"},
        {"an event past the longest run", head + "start\n1000000002 up\nend 5" + hash,
         "4: frame 1000000002 is past the longest run"},
        {"an end past its frame hashes", head + "start\n1 check 0123456789abcdef\nend 100000" + hash,
         "5: the end says 100000 frames, the frame hashes end at frame 1"},
        {"the largest screen", head + "screen 4096 4096\nstart\n3 screen 64 64\nend 5" + hash, ""},
        {"a screen too wide", head + "screen 4097 960\n",
         "3: the screen 4097x960 must be between 64 and 4096"},
        {"a screen too small", head + "screen 540 63\n", "3: the screen 540x63 must be between 64 and 4096"},
        {"a screen past any int", head + "screen 99999999999 960\n", "3: the screen 99999999999x960 must be"},
        {"a window grown too large", head + "start\n3 screen 8192 8192\nend 5" + hash,
         "4: the screen 8192x8192 must be between 64 and 4096"},
        {"the fastest clock", "ringfall-recording 1\nclock fixed 0.001\nstart\nend 5" + hash, ""},
        {"a clock too fast", "ringfall-recording 1\nclock fixed 0.0001\n",
         "2: the fixed clock's step must be from 1/1000 to 1 second"},
        {"a clock too slow", "ringfall-recording 1\nclock fixed 2\n", "2: the fixed clock's step must be"},
        {"the largest seed", head + "seed 18446744073709551615\nstart\nend 5" + hash, ""},
        {"a seed past 64 bits", head + "seed 18446744073709551616\n",
         "3: '18446744073709551616' is not a seed"},
        {"a negative seed", head + "seed -1\n", "3: '-1' is not a seed"},
    };
    for (const Case& c : cases) {
        const std::string path = Write("limits.rec", c.text);
        try {
            host::LoadRecording(path);
            // Reached when the file was accepted, which is right only for a row without an error
            // text.
            EXPECT_EQ(c.error, "") << c.name << ": accepted";
        } catch (const host::RecordingError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(path + ":" + c.error, 0), 0u) << c.name << ": " << e.what();
            // For a row that should be accepted, the check above passes on any message that begins
            // with the path and a colon, because its error text is empty; this line catches that
            // refusal.
            EXPECT_NE(c.error, "") << c.name << ": " << e.what();
        }
    }

    // Through the program: refused before the first frame, as a bad flag is.
    Write("long.rec", head + "start\nend 100000000000" + hash);
    const RunResult run = RunRingfall("--replay " + Path("long.rec") + " --data " + Path("data"));
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(Path("long.rec") + ":4: the frame count 100000000000 is past"),
              std::string::npos)
        << run.output;
}

// A session that claims the daily gift on its date, with the primary network empty and its reward another
// type: the header carries all three, and the replay, run on whatever day the test runs, claims on the
// recorded date and reaches the same end state.
TEST_F(RecordReplayTest, TheDateAndTheNetworksSettingsAreRecordedAndReplayed) {
    // The taps are done by frame 120, which leaves 30 of the run's 150 frames for the claim to
    // take effect.
    Write("gift.txt", "75 tap CloseShopButton\n80 tap AdCloseButton\n90 tap DailyButton\n"
                      "120 tap ClaimDailyButton\n");
    // The date is set by flag, since a claim on the day of the test would leave a different day
    // number in the state each time.
    const RunResult recorded = RunRingfall(
        "--headless --frames 150 --date 2026-01-05 --ads primary=never,video=always --ad-reward Gems:2.5" +
        CONSENTED + "--script " + Path("gift.txt") + " --data " + Path("first") + " --record " +
        Path("gift.rec") + " --state-out " + Path("recorded.json"));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const std::string session = Read("gift.rec");
    // Each text has a newline at both ends, so the whole line must match and not just a part of
    // it. No --ad-latency was given, so the ads line ends with the default 0.5.
    for (const char* line :
         {"\nads primary=never,video=always 0.5\n", "\nad-reward Gems:2.5\n", "\ndate 2026-01-05\n"}) {
        EXPECT_NE(session.find(line), std::string::npos) << line << session;
    }
    // Joins the options of a plain --replay command with the loaded recording in this process, so
    // the settings a replay would use can be read directly instead of only through its end state.
    const host::Options replay = host::ReplayOptions(host::ParseOptions({"--replay", Path("gift.rec")}),
                                                     host::LoadRecording(Path("gift.rec")));
    using platform::ads::AdFill;
    EXPECT_TRUE(replay.adFill == platform::ads::AdFills(AdFill::Never, AdFill::Always));
    EXPECT_EQ(replay.adReward.type, "Gems");
    EXPECT_EQ(replay.adReward.amount, 2.5);
    ASSERT_TRUE(replay.date);
    EXPECT_EQ(host::FormatDate(*replay.date), "2026-01-05");

    // The command holds no --date, so the day number checked below has to come from the recording.
    const RunResult replayed = RunRingfall("--replay " + Path("gift.rec") + " --data " + Path("second") +
                                           " --state-out " + Path("replayed.json"));
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_EQ(Hash("replayed.json"), Hash("recorded.json"));
    std::ifstream in(Path("replayed.json"));
    const nlohmann::json state = nlohmann::json::parse(in);
    // 2026-01-05 as days since 1970-01-01.
    EXPECT_EQ(state["preferences"]["dailyRewardLastDate"], 20458) << state["preferences"];

    // A file from before these lines loads with the game's reward and no date of its own.
    const std::string old = "ringfall-recording 1\nseed 3\nclock fixed 0.016666666666666666\nads never 0.5\n"
                            "screen 540 960\nstart\nend 10 0123456789abcdef\n";
    // The ads line with one fill word and no network names must still be read. The expected
    // reward, 1 of Coins, is the same as the default of the flags.
    const host::Recording loaded = host::LoadRecording(Write("old.rec", old));
    EXPECT_TRUE(loaded.adFill == platform::ads::AdFills(AdFill::Never));
    EXPECT_EQ(loaded.adReward.type, "Coins");
    EXPECT_EQ(loaded.adReward.amount, 1);
    EXPECT_FALSE(loaded.date);
}

// A session on a notched phone: the recording keeps the screen's density and insets, the replay lays the UI
// out on the same screen, and both state files list the widgets as the screen shows them.
TEST_F(RecordReplayTest, TheScreensDensityAndSafeAreaAreRecordedAndTheStateListsTheWidgets) {
    // Nothing is tapped after frame 90, so what DailyButton brought up is still there when the
    // state is written at frame 100.
    Write("shop.txt", "75 tap CloseShopButton\n90 tap DailyButton\n");
    const RunResult recorded =
        RunRingfall("--headless --frames 100 --ads never --screen 1170x2532 --density 3 "
                    "--safe-area 141,0,102,0" +
                    CONSENTED + "--script " + Path("shop.txt") + " --data " + Path("first") + " --record " +
                    Path("notch.rec") + " --state-out " + Path("recorded.json"));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const std::string session = Read("notch.rec");
    // The flag takes the insets with commas and the recording writes them with spaces, in the same
    // order: top, right, bottom, left.
    for (const char* line : {"\nscreen 1170 2532\n", "\ndensity 3\n", "\nsafe-area 141 0 102 0\n"}) {
        EXPECT_NE(session.find(line), std::string::npos) << line << session;
    }
    const RunResult replayed = RunRingfall("--replay " + Path("notch.rec") + " --data " + Path("second") +
                                           " --state-out " + Path("replayed.json"));
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;

    // Both runs get the same checks, so the trace adds the file's name to a failure; the line
    // number alone would not tell which run it was.
    for (const char* file : {"recorded.json", "replayed.json"}) {
        SCOPED_TRACE(file);
        std::ifstream in(Path(file));
        const nlohmann::json ui = nlohmann::json::parse(in)["ui"];
        EXPECT_EQ(ui["screen"], (nlohmann::json{1170, 2532}));
        EXPECT_EQ(ui["density"], 3);
        EXPECT_EQ(ui["safeArea"], (nlohmann::json{{"top", 141}, {"right", 0}, {"bottom", 102}, {"left", 0}}));
        // Indexed by name for the lookups below; if two widgets shared a name, the later one would
        // be kept.
        std::map<std::string, nlohmann::json> byName;
        for (const auto& w : ui["widgets"]) {
            byName[w["name"].get<std::string>()] = w;
        }
        // The map's operator[] makes an empty entry for an unknown name, so these two are asserted
        // first, and the whole widget list is printed when one is missing.
        ASSERT_TRUE(byName.count("ClaimDailyButton") && byName.count("DailyTitle")) << ui["widgets"];
        EXPECT_EQ(byName["ClaimDailyButton"]["kind"], "button");
        EXPECT_EQ(byName["DailyTitle"]["kind"], "text");
        // Font sizes are listed in screen pixels, so at density 3 the title must be larger than
        // 42.
        EXPECT_GT(byName["DailyTitle"]["fontSize"].get<double>(), 14 * 3);
        EXPECT_EQ(byName["DailyCard"]["kind"], "image");
        EXPECT_FALSE(byName["DailyCard"].contains("fontSize"));
        // The top buttons sit under the inset at the top, wholly on the screen.
        const auto shop = byName["ShopButton"]["rect"];
        // y is counted from the bottom of the screen, so y plus height is the button's upper edge.
        // It may reach 2532 - 141 = 2391, with half a pixel allowed for rounding.
        EXPECT_LE(shop[1].get<double>() + shop[3].get<double>(), 2532 - 141 + 0.5) << shop;
        // At density 3 the button must be at least 144 pixels high.
        EXPECT_GE(shop[3].get<double>(), 48 * 3) << shop;
    }
}

TEST_F(RecordReplayTest, ReplayTakesItsSettingsFromTheRecording) {
    // Each flag is valid on its own; only with --replay is it refused.
    const std::vector<std::pair<std::string, std::string>> flags = {
        {"--script", "play.txt"},  {"--seed", "3"},    {"--ads", "never"},
        {"--record", "again.rec"}, {"--frames", "10"}, {"--set-pref", "diamonds=int:1"}};
    for (const auto& [flag, value] : flags) {
        EXPECT_NO_THROW(host::ParseOptions({"--headless", flag, value})) << flag;
        EXPECT_THROW(host::ParseOptions({"--replay", "session.rec", flag, value}), host::UsageError) << flag;
    }
    // A replay may still choose where its state is written, and it is headless without being told.
    // This test writes no session.rec, so parsing must keep the name without needing the file.
    const host::Options replay = host::ParseOptions({"--replay", "session.rec", "--state-out", "s.json"});
    EXPECT_TRUE(replay.headless);
    EXPECT_EQ(replay.replayPath, "session.rec");
}

TEST(StateHashTest, IsFnv1a64) {
    // An empty text runs no step and gives the 64-bit offset basis. The other two fix the order
    // within a step: FNV-1a applies exclusive or with the byte first and multiplies after, while
    // FNV-1 does the reverse and gives other values.
    EXPECT_EQ(host::Fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(host::Fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(host::Fnv1a64("foobar"), 0x85944171f73967e8ULL);
}

} // namespace
