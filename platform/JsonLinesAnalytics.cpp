#include "platform/JsonLinesAnalytics.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "platform/Files.h"
#include "platform/JsonString.h"

namespace platform {
namespace {

std::string ErrorText(int errorNumber) {
    return std::generic_category().message(errorNumber);
}

// One write call per line where the kernel allows it, so lines from two loggers on the same file never mix.
bool WriteAll(int fd, std::string_view bytes, std::string& error) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = ErrorText(errno);
            return false;
        }
        if (written == 0) {
            error = "nothing was written";
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void AppendTime(std::string& out, double seconds) {
    if (!std::isfinite(seconds)) {
        out += "null";
        return;
    }
    // Milliseconds are all an analytics time needs, and they keep the text short: 12.5,
    // not 12.500000000000002.
    const double rounded = std::round(seconds * 1000.0) / 1000.0;
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded);
    out.append(buffer, result.ptr);
}

} // namespace

JsonLinesAnalytics::JsonLinesAnalytics(std::string folderPath, TimeSource timeSource, ErrorSink sink)
    : folder(std::move(folderPath)), time(std::move(timeSource)), errorSink(std::move(sink)) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    filePath = folder + "/" + FILE_NAME;
    std::string error;
    if (!Open(error)) {
        Fail("analytics: " + error + "; events are dropped until it can be opened");
    }
}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    Close();
}

void JsonLinesAnalytics::LogEvent(std::string_view name) {
    std::string error;
    if (fd < 0 && !Open(error)) {
        Fail("analytics: " + error + "; the event " + std::string(name) + " is lost");
        return;
    }
    line.clear();
    if (needsNewline) {
        line += '\n';
    }
    line += "{\"event\":";
    AppendJsonString(line, name);
    if (time) {
        line += ",\"time\":";
        AppendTime(line, time());
    }
    line += "}\n";
    if (!WriteAll(fd, line, error)) {
        // Part of the line may have reached the file; reopening checks how the file ends.
        Close();
        Fail("analytics: cannot append to " + filePath + ": " + error + "; the event " + std::string(name) +
             " is lost");
        return;
    }
    needsNewline = false;
    failing = false;
}

bool JsonLinesAnalytics::Open(std::string& error) {
    Folder dir;
    if (dir.Open(folder, error) != Folder::Result::Opened) {
        return false;
    }
    // Read access too, so that the last byte can be checked.
    fd = dir.OpenForWriting(FILE_NAME, O_RDWR | O_CREAT | O_APPEND, error);
    if (fd < 0) {
        return false;
    }
    const off_t size = ::lseek(fd, 0, SEEK_END);
    char last = '\n';
    needsNewline = size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n';
    return true;
}

void JsonLinesAnalytics::Close() {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

void JsonLinesAnalytics::Fail(const std::string& message) {
    // Reported once for a run of failures, not for every event of a game on a full disk.
    if (!failing && errorSink) {
        errorSink(message);
    }
    failing = true;
}

} // namespace platform
