// The engine log: four levels, an optional context object, written to stderr and kept in memory so that
// tests and the headless runner can read what was said.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;
class Component;

enum class LogLevel { Info, Warning, Error, Exception };

const char* LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string message;
    std::string context; // name of the context object, empty when none was given
};

class LogSink {
public:
    void Write(LogLevel level, std::string_view message, std::string_view context);

    const std::vector<LogEntry>& Entries() const { return entries; }
    void Clear() { entries.clear(); }
    // Number of entries at this level, or at this level and above.
    std::size_t Count(LogLevel level) const;
    std::size_t CountAtLeast(LogLevel level) const;
    bool Contains(std::string_view fragment) const;

    // When false, nothing is printed to stderr (the sink still records).
    bool echo = true;
    // Entries beyond this many are dropped from memory (oldest kept), so a long run cannot grow without
    // bound.
    std::size_t capacity = 10000;

private:
    std::vector<LogEntry> entries;
};

// Static front of the log of the running engine; with no engine running it writes to stderr only.
class Log {
public:
    static void Info(std::string_view message, const SceneObject* context = nullptr);
    static void Warning(std::string_view message, const SceneObject* context = nullptr);
    static void Error(std::string_view message, const SceneObject* context = nullptr);
    static void Exception(const std::exception& e, const SceneObject* context = nullptr);

    static void Info(std::string_view message, const Component* context);
    static void Warning(std::string_view message, const Component* context);
    static void Error(std::string_view message, const Component* context);
    static void Exception(const std::exception& e, const Component* context);

    static void Write(LogLevel level, std::string_view message, const SceneObject* context);
};

} // namespace engine
