#include "apps/runner/Options.h"

#include <gtest/gtest.h>

using runner::Options;
using runner::ParseOptions;
using runner::UsageError;

TEST(OptionsTest, ParsesTheHeadlessFlags) {
    Options o = ParseOptions({"--headless", "--seconds", "2.5", "--fps", "30", "--seed", "7", "--data",
                              "/tmp/x", "--script", "s.txt", "--state-out", "o.json"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.FrameLimit(), 75);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.dataFolder, "/tmp/x");
    EXPECT_EQ(o.scriptPath, "s.txt");
    EXPECT_EQ(o.stateOutPath, "o.json");
    EXPECT_EQ(ParseOptions({"--headless", "--frames", "600"}).FrameLimit(), 600);
    EXPECT_FALSE(ParseOptions({"--headless"}).FrameLimit());
}

TEST(OptionsTest, RefusesBadFlagsNamingThem) {
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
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
        {{"--headless", "--data", "--frames", "3"}, "--data needs a value"},
    };
    for (const Case& c : cases) {
        try {
            ParseOptions(c.args);
            ADD_FAILURE() << "accepted: " << c.fragment;
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}
