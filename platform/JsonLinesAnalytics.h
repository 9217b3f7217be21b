// The analytics logger on the desktop: one JSON object a line, such as {"event":"LevelStarted3","time":12.5},
// appended to a file in the user data folder. Each line goes to the file as soon as it is logged, so events
// survive a crash, and a failing disk is reported without stopping the game.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/AnalyticsLogger.h"
#include "platform/ErrorSink.h"

namespace platform {

class JsonLinesAnalytics final : public AnalyticsLogger {
public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";

    // Seconds since the application started; written as each event's "time".
    using TimeSource = std::function<double()>;

    // Creates the folder if needed and opens the file for appending; lines already in it are kept. Failures
    // are reported, and opening is tried again with each event.
    JsonLinesAnalytics(std::string folder, TimeSource time, ErrorSink errorSink = PrintErrorToStderr);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    // An event that cannot be written is reported (once for a run of failures) and dropped.
    void LogEvent(std::string_view name) override;

    const std::string& FilePath() const { return filePath; }

private:
    bool Open(std::string& error);
    void Close();
    void Fail(const std::string& message);

    std::string folder;
    std::string filePath;
    TimeSource time;
    ErrorSink errorSink;
    std::string line; // reused by every event
    int fd = -1;
    // The file ends inside a line that an interrupted write left behind; the next event starts a fresh one.
    bool needsNewline = false;
    bool failing = false;
};

} // namespace platform
