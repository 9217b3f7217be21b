// A session as it was received, so that a run seen once can be played again exactly: --record writes it
// (the seed and the run's settings, the store it started from, the clock's frames, every input event and
// application pause with its frame, the simulated networks' fill decisions), --replay reads it back.
#pragma once

#include <chrono>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "apps/host/Options.h"
#include "engine/Math.h"
#include "engine/Time.h"

namespace engine {
class Engine;
}

namespace host {

class Application;

// One thing the session received, applied before the start of its 1-based frame.
struct RecordedEvent {
    enum class Type { Down, Up, Move, Tap, Background, Foreground, Screen };

    std::int64_t frame = 0;
    Type type = Type::Down;
    engine::Vector2 position{};
    bool hasPosition = false; // an Up without one lifts where the pointer is
    std::string target;       // the object name of a tap
    int width = 0;            // a Screen: the engine's new screen size
    int height = 0;
};

// One frame of the real clock: its delta and the real time the engine read with it.
struct RecordedFrame {
    double delta = 0;
    double realTime = 0;
};

// The session's settings, with what it received frame by frame. Its preference settings are the whole store
// as the first scene found it: what was on disk, then the --set-pref values.
struct Recording : SessionSettings {
    bool realClock = false;
    double step = 1.0 / 60.0; // the fixed clock's step
    // (`date` is the one the session ran with, its start on the real clock; empty in a file from before dates
    // were recorded.)
    std::vector<RecordedEvent> events;
    std::vector<RecordedFrame> frames;                // real clock only, one per frame
    std::vector<std::pair<std::int64_t, bool>> fills; // frame and decision, in the order they were asked
    // The frame hash after each recorded frame (every frame of a session recorded from here on; none in
    // older recordings), by frame.
    std::vector<std::pair<std::int64_t, std::string>> checks;
    std::int64_t frameCount = 0;
    std::string endHash; // the end state's hash as the session saw it
};

class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws RecordingError naming the file, the line and what is wrong, for a damaged or truncated file.
Recording LoadRecording(const std::string& path);
// The same for a recording already open; `path` names it in the messages.
Recording ParseRecording(std::istream& in, const std::string& path);

// Writes a session line by line as it happens, so that what came before a crash is on disk up to the last
// frame. Lines are flushed at the end of each frame that wrote any.
// The game's data and cache folders for these options, where a file a person names is still written only as
// itself, never through a link.
std::vector<std::string> GameFolders(const Options& options);

class SessionRecorder {
public:
    // Throws RecordingError when the file cannot be created. `ownFolders` are the game's data and cache
    // folders (GameFolders), where a link at the path is refused rather than followed.
    explicit SessionRecorder(const std::string& path, const std::vector<std::string>& ownFolders = {});
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // The settings, the clock and the store the session starts from; once, before the first frame.
    void Begin(const Recording& header);
    void Event(const RecordedEvent& e);
    void Fill(std::int64_t frame, bool filled);
    void Frame(double delta, double realTime);
    // The frame hash after frame `frame`.
    void Checkpoint(std::int64_t frame, const std::string& hash);
    // After each frame: notes the frame hash and a change of the engine's screen, which a window follows,
    // and flushes.
    void AfterFrame(Application& app);
    // The run's last frame and the hash of its end state; the file is complete from here.
    void End(std::int64_t frameCount, const std::string& stateHash);

    // Throws RecordingError once a write failed.
    void Check() const;

private:
    void Line(const std::string& text);
    void Flush();

    std::string path;
    int fd = -1;
    std::string pending; // what is written at the next flush
    bool failed = false;
    int lastWidth = 0;
    int lastHeight = 0;
    std::int64_t frameLines = 0;
    bool dirty = false;
};

// The engine's clock for a recorded session: the real clock, each frame's delta and real time written down.
class RecordingClock final : public engine::Clock {
public:
    RecordingClock(std::unique_ptr<engine::Clock> inner, SessionRecorder& recorder);
    double NextFrameDelta() override;
    double RealTime() const override;
    std::chrono::year_month_day Today() const override { return inner->Today(); }

private:
    std::unique_ptr<engine::Clock> inner;
    SessionRecorder& recorder;
    double frameRealTime = 0;
    // The engine reads the real time right after the delta; that read must see what was written down.
    mutable bool frameRead = false;
};

// A recorded real clock played back: the same deltas and real times, frame by frame.
class ReplayClock final : public engine::Clock {
public:
    ReplayClock(std::vector<RecordedFrame> frames, std::chrono::year_month_day date);
    double NextFrameDelta() override;
    double RealTime() const override;
    // The date the session started on: a recorded window replays on its first day throughout.
    std::chrono::year_month_day Today() const override { return date; }

private:
    std::vector<RecordedFrame> frames;
    std::chrono::year_month_day date;
    std::size_t next = 0;
    double realTime = 0;
};

// What a front door feeds the engine: queued to it, and written to the recorder on the way when there is
// one. Frames are the engine's next frame, the one the event is applied in.
class SessionInput {
public:
    SessionInput(engine::Engine& engine, SessionRecorder* recorder) : engine(engine), recorder(recorder) {}

    void Down(engine::Vector2 p);
    void Up(engine::Vector2 p);
    void Up();
    void Move(engine::Vector2 p);
    void SetPaused(bool paused);
    // Only recorded: the caller clicks the button, as it does when not recording.
    void Tap(const std::string& name);

    engine::Engine& Engine() { return engine; }

private:
    void Record(RecordedEvent e);

    engine::Engine& engine;
    SessionRecorder* recorder;
};

// Starts the recording of a session about to start: its settings, its clock, the store as the first scene
// will find it; from here on every fill decision of the ad networks is written down. Call after the
// application is made and before it starts.
void BeginRecording(SessionRecorder& recorder, const Options& options, Application& app, bool realClock);

// 64-bit FNV-1a: the same on every machine and standard library.
std::uint64_t Fnv1a64(std::string_view bytes);

} // namespace host
