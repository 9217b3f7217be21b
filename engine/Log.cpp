/*
 * Routes messages from the static calls to the current engine's sink, which prints them and then
 * stores them, or straight to stderr when there is no engine. A context object is reduced to its
 * name on the way, and a component to the object that owns it. The counting and searching methods
 * see only the stored entries, not everything printed.
 */
#include "engine/Log.h"

#include <cstdio>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace engine {

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    case LogLevel::Exception:
        return "exception";
    }
    // Reached only by a value outside the four enumerators.
    return "?";
}

// A string_view need not end in a zero byte, so each text is printed with an explicit length,
// which printf takes as an int.
static void Print(LogLevel level, std::string_view message, std::string_view context) {
    if (context.empty()) {
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                     message.data());
    } else {
        std::fprintf(stderr, "[%s] %.*s (%.*s)\n", LogLevelName(level), static_cast<int>(message.size()),
                     message.data(), static_cast<int>(context.size()), context.data());
    }
}

void LogSink::Write(LogLevel level, std::string_view message, std::string_view context) {
    if (echo) {
        Print(level, message, context);
    }
    // Comes after the echo, so a full sink still prints; with capacity 2, a third message reaches
    // stderr but not the entries.
    if (entries.size() < capacity) {
        entries.push_back({level, std::string(message), std::string(context)});
    }
}

std::size_t LogSink::Count(LogLevel level) const {
    std::size_t n = 0;
    for (const auto& e : entries) {
        n += e.level == level ? 1 : 0;
    }
    return n;
}

std::size_t LogSink::CountAtLeast(LogLevel level) const {
    std::size_t n = 0;
    for (const auto& e : entries) {
        // Relies on the enumerators being declared in rising severity: for stored Info, Error and
        // Exception entries, asking for Warning gives 2.
        n += e.level >= level ? 1 : 0;
    }
    return n;
}

// Case-sensitive, and looks at messages only, not context names; an empty fragment matches as soon
// as one entry exists.
bool LogSink::Contains(std::string_view fragment) const {
    for (const auto& e : entries) {
        if (e.message.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void Log::Write(LogLevel level, std::string_view message, const SceneObject* context) {
    std::string_view name = context != nullptr ? std::string_view(context->name) : std::string_view();
    if (Engine* e = Engine::CurrentOrNull()) {
        e->log.Write(level, message, name);
    } else {
        Print(level, message, name);
    }
}

void Log::Info(std::string_view m, const SceneObject* c) {
    Write(LogLevel::Info, m, c);
}
void Log::Warning(std::string_view m, const SceneObject* c) {
    Write(LogLevel::Warning, m, c);
}
void Log::Error(std::string_view m, const SceneObject* c) {
    Write(LogLevel::Error, m, c);
}
void Log::Exception(const std::exception& e, const SceneObject* c) {
    Write(LogLevel::Exception, e.what(), c);
}

// A null component becomes a null object, which Write turns into an empty context name.
static const SceneObject* OwnerOf(const Component* c) {
    return c != nullptr ? &c->Object() : nullptr;
}

void Log::Info(std::string_view m, const Component* c) {
    Write(LogLevel::Info, m, OwnerOf(c));
}
void Log::Warning(std::string_view m, const Component* c) {
    Write(LogLevel::Warning, m, OwnerOf(c));
}
void Log::Error(std::string_view m, const Component* c) {
    Write(LogLevel::Error, m, OwnerOf(c));
}
void Log::Exception(const std::exception& e, const Component* c) {
    Write(LogLevel::Exception, e.what(), OwnerOf(c));
}

} // namespace engine
