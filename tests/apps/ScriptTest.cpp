/*
 * Checks the reading of input scripts, where an event line holds a frame number, an event word and
 * its arguments. ParseScript reads a stream and takes the name that its errors start with, while
 * LoadScript takes a path. Both report bad input by throwing ScriptError.
 */
#include "apps/host/Script.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using host::ParseScript;
using host::ScriptError;
using host::ScriptEvent;

TEST(ScriptTest, ParsesEveryEventInFrameOrder) {
    std::istringstream in("# a hold\n"
                          "10 press 100 200\n"
                          "90 release   # let go\n"
                          "\n"
                          "5 press\n"
                          "120 tap ReplayButton\n"
                          "130 background\n"
                          "140 foreground\n"
                          "150 quit\n"
                          "160 kill\n");
    // The text gives frame 5 after frame 90, so the checks by index hold only if the events come
    // out sorted by frame: 5, 10, 90, 120 and on.
    auto s = ParseScript(in, "hold.txt");
    ASSERT_EQ(s.events.size(), 8u);
    EXPECT_EQ(s.events[0].frame, 5);
    EXPECT_EQ(s.events[0].position, (engine::Vector2{540, 960})); // the centre by default
    EXPECT_EQ(s.events[1].position, (engine::Vector2{100, 200}));
    EXPECT_EQ(s.events[2].type, ScriptEvent::Type::Release);
    EXPECT_EQ(s.events[3].target, "ReplayButton");
    EXPECT_EQ(s.events[6].type, ScriptEvent::Type::Quit);
    EXPECT_EQ(s.events[6].line, 9);
    EXPECT_EQ(s.events[7].type, ScriptEvent::Type::Kill);
}

TEST(ScriptTest, RefusesBadLinesWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"10 press\nx release\n", "s.txt:2: 'x' is not a frame number"},
        {"0 press\n", "s.txt:1: '0' is not a frame number"},
        {"10\n", "s.txt:1: frame 10 has no event"},
        {"10 jump\n", "s.txt:1: unknown event 'jump'"},
        {"10 press 5\n", "s.txt:1: 'press' takes 2 arguments, got 1"},
        {"10 press a b\n", "s.txt:1: press position 'a b' is not two numbers"},
        {"10 press 5000 10\n", "s.txt:1: press position is outside"},
        {"1 release\n10 press 540 nan\n", "s.txt:2: press position '540 nan' is not two numbers"},
        {"10 press NaN 960\n", "s.txt:1: press position 'NaN 960' is not two numbers"},
        {"10 press 540 inf\n", "s.txt:1: press position '540 inf' is not two numbers"},
        {"10 press -infinity 960\n", "s.txt:1: press position '-infinity 960' is not two numbers"},
        {"10 release now\n", "s.txt:1: 'release' takes 0 arguments, got 1"},
        {"10 tap\n", "s.txt:1: 'tap' takes 1 argument, got 0"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        try {
            ParseScript(in, "s.txt");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ScriptError& e) {
            // The message need only occur somewhere in the error, so a row may leave out its end,
            // as the one for position 5000 does.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ScriptTest, AFolderGivenAsTheScriptIsRefusedNamingIt) {
    const std::string folder = ::testing::TempDir() + "/script-folder";
    std::filesystem::create_directories(folder);
    try {
        host::LoadScript(folder);
        ADD_FAILURE() << "a folder loaded as a script";
    } catch (const ScriptError& e) {
        EXPECT_EQ(std::string(e.what()), folder + ": is a folder, not a file");
    }
}
