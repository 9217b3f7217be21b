/*
 * Checks the logger that appends one JSON object per event to a file, and the static front that
 * hands events to the current logger. The fixture gives each logger a temporary folder, a clock
 * that moves only by counted frames, and a sink that collects error messages. Tests read the file
 * back while the logger is still open, so they see what has reached the file and not what is
 * buffered. The failure tests block the folder or limit the file size, and expect one report for a
 * run of failures.
 */
#include "platform/Analytics.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "TempFolder.h"
#include "engine/Time.h"
#include "platform/JsonLinesAnalytics.h"
#include "platform/RecordingAnalytics.h"
#include "platform/Services.h"

using platform::JsonLinesAnalytics;
using platform::testing::ReadFileBytes;
using platform::testing::TempFolder;
using platform::testing::WriteFileBytes;

namespace {

// A final newline adds no empty entry, while a last line without a newline is still returned,
// which lets the tests see cut-off lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class JsonLinesAnalyticsTest : public ::testing::Test {
protected:
    void AdvanceFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            clock.NextFrameDelta();
        }
    }
    // The clock is read at each call, so frames advanced after a logger was built still show in
    // its later events.
    JsonLinesAnalytics::TimeSource Time() {
        return [this] { return clock.RealTime(); };
    }
    platform::ErrorSink Sink() {
        return [this](const std::string& message) { errors.push_back(message); };
    }
    std::string FileText() const { return ReadFileBytes(folder / JsonLinesAnalytics::FILE_NAME); }

    TempFolder folder;
    engine::FixedClock clock{1.0 / 60.0};
    std::vector<std::string> errors;
};

// Times are seconds rounded to three decimals without trailing zeros: 750 frames / 60 = 12.5, 751
// / 60 = 12.51666 gives 12.517, and 810 / 60 = 13.5. The second logger opens the existing file and
// must add to it.
TEST_F(JsonLinesAnalyticsTest, EachEventIsOneLineAppendedAcrossLoggers) {
    {
        JsonLinesAnalytics first(folder.path, Time(), Sink());
        AdvanceFrames(750);
        first.LogEvent("LevelStarted3");
        // Each line is on disk as soon as it is logged.
        EXPECT_EQ(FileText(), "{\"event\":\"LevelStarted3\",\"time\":12.5}\n");
        AdvanceFrames(1);
        first.LogEvent("LevelFailed3");
    }
    JsonLinesAnalytics second(folder.path, Time(), Sink());
    AdvanceFrames(59);
    second.LogEvent("LevelStarted3");
    EXPECT_EQ(FileText(), "{\"event\":\"LevelStarted3\",\"time\":12.5}\n"
                          "{\"event\":\"LevelFailed3\",\"time\":12.517}\n"
                          "{\"event\":\"LevelStarted3\",\"time\":13.5}\n");
    EXPECT_TRUE(errors.empty());
}

TEST_F(JsonLinesAnalyticsTest, LoggersOpenAtTheSameTimeDoNotOverwriteEachOther) {
    JsonLinesAnalytics first(folder.path, Time(), Sink());
    JsonLinesAnalytics second(folder.path, Time(), Sink());
    first.LogEvent("LevelStarted0");
    second.LogEvent("LevelCompleted0");
    // The first logger writes again after the second. If it kept its own file position instead of
    // appending, this line would land on top of LevelCompleted0.
    first.LogEvent("LevelStarted1");
    EXPECT_EQ(Lines(FileText()).size(), 3u);
    EXPECT_EQ(Lines(FileText())[1], "{\"event\":\"LevelCompleted0\",\"time\":0}");
}

TEST_F(JsonLinesAnalyticsTest, NamesAreEscapedSoEveryLineIsOneJsonObject) {
    // The name with an embedded NUL needs its length of 9 spelled out, since building it from the
    // literal alone would stop at the NUL.
    const std::vector<std::string> names = {
        "quote\"d", "back\\slash", "two\nlines", "cr\rtab\t", std::string("nul\0bell\x07", 9),
        "\x1f\b\f", "caf\xc3\xa9", "/slash/",    "",
    };
    JsonLinesAnalytics analytics(folder.path, Time(), Sink());
    for (const std::string& name : names) {
        analytics.LogEvent(name);
    }
    const auto lines = Lines(FileText());
    ASSERT_EQ(lines.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        for (const char c : lines[i]) {
            // The cast matters where char is signed: the UTF-8 bytes of the accented name would
            // otherwise be negative and fail the comparison.
            EXPECT_GE(static_cast<unsigned char>(c), 0x20u);
        }
        const auto parsed = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(parsed.at("event").get<std::string>(), names[i]);
        EXPECT_EQ(parsed.at("time").get<double>(), 0.0);
    }
    EXPECT_EQ(lines[0], R"({"event":"quote\"d","time":0})");
    EXPECT_EQ(lines[5], R"({"event":"\u001f\b\f","time":0})");
}

TEST_F(JsonLinesAnalyticsTest, LineCutShortByAnEarlierRunIsNotJoinedToTheNextEvent) {
    WriteFileBytes(folder / JsonLinesAnalytics::FILE_NAME,
                   "{\"event\":\"LevelStarted0\",\"time\":1}\n{\"eve");
    JsonLinesAnalytics analytics(folder.path, Time(), Sink());
    // The first event must be preceded by a newline that ends the fragment. The second shows that
    // this happens once and leaves no blank lines.
    analytics.LogEvent("LevelStarted1");
    analytics.LogEvent("LevelStarted2");
    EXPECT_EQ(Lines(FileText()),
              (std::vector<std::string>{"{\"event\":\"LevelStarted0\",\"time\":1}", "{\"eve",
                                        "{\"event\":\"LevelStarted1\",\"time\":0}",
                                        "{\"event\":\"LevelStarted2\",\"time\":0}"}));
}

TEST_F(JsonLinesAnalyticsTest, UnwritableFolderIsReportedOnceAndTheGameGoesOn) {
    // A file where the folder should be: refused even to the superuser.
    WriteFileBytes(folder / "blocked", "not a folder");
    const std::string data = folder / "blocked";
    JsonLinesAnalytics analytics(data, Time(), Sink());
    // The report comes from the constructor. The two events that follow fail for the same reason
    // and must not add to it.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(data), std::string::npos) << errors[0];
    EXPECT_NO_THROW(analytics.LogEvent("LevelStarted0"));
    EXPECT_NO_THROW(analytics.LogEvent("LevelFailed0"));
    EXPECT_EQ(errors.size(), 1u);

    // Once the folder can be made, events are written again.
    std::filesystem::remove(data);
    // The same logger object recovers, so the folder has to be tried again when an event is logged
    // and not only at construction.
    analytics.LogEvent("LevelStarted1");
    EXPECT_EQ(ReadFileBytes(data + "/" + JsonLinesAnalytics::FILE_NAME),
              "{\"event\":\"LevelStarted1\",\"time\":0}\n");
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(JsonLinesAnalyticsTest, FullDiskIsReportedOnceForARunOfFailedEvents) {
    // A file size limit of a few bytes stands for a full disk: the first line is cut short, then every
    // write fails (EFBIG, with SIGXFSZ ignored).
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process, so it must be ignored before the limit is lowered; the
    // write then fails with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    JsonLinesAnalytics analytics(folder.path, Time(), Sink());
    rlimit tiny = saved;
    // The first line takes 35 bytes with its newline, so 16 lets only part of it through. Just the
    // soft limit is lowered, which allows it to be raised again afterwards.
    tiny.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    analytics.LogEvent("LevelStarted0");
    analytics.LogEvent("LevelFailed0");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and handler hold for the whole process, so they are put back before the ASSERT
    // below, which leaves the test when it fails.
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot append"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("LevelStarted0"), std::string::npos) << errors[0];
}

// Goes through three states: without a ServicesScope even SetCurrent(nullptr) throws, with a scope
// but no logger LogEvent throws, and with a logger set the events arrive in order.
TEST(AnalyticsTest, StaticFrontSendsToTheCurrentLoggerAndRefusesWithoutOne) {
    EXPECT_THROW(platform::Analytics::SetCurrent(nullptr), std::logic_error) << "no services to hold it";
    platform::ServicesScope services;
    EXPECT_THROW(platform::Analytics::LogEvent("LevelStarted0"), std::logic_error);

    platform::RecordingAnalytics recording;
    platform::Analytics::SetCurrent(&recording);
    platform::Analytics::LogEvent("LevelStarted0");
    platform::Analytics::LogEvent("LevelCompleted0");
    EXPECT_EQ(recording.Events(), (std::vector<std::string>{"LevelStarted0", "LevelCompleted0"}));
}

} // namespace
