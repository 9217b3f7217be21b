// A recorded session played back through a door's frame loop: the recording's settings as the run's
// options, its clock, and before each frame the input events due then; the simulated networks take their
// fill decisions from it in the order they were made.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

#include "apps/host/Options.h"
#include "apps/host/Recording.h"

namespace engine {
class Clock;
}

namespace host {

class Application;
class Autoplay;
class FrameLoop;
class LevelWatch;

// The options of a replay: `base` (its data folder, its outputs) with the recording's settings.
Options ReplayOptions(const Options& base, const Recording& recording);

// The clock the recorded session ran on: the fixed one, or the real one's frames as they were.
std::unique_ptr<engine::Clock> ReplayClockFor(const Recording& recording);

// Clicks the button on the active object of that name, as a completed press would; `where` names the
// source of the tap in the message when there is no such button (logged at error level and said on `err`).
// Returns whether there was one.
bool TapButton(SessionInput& input, const std::string& name, const std::string& where, std::ostream& err);

class SessionReplay {
public:
    // Takes the application's ad fill decisions from the recording and feeds its events before each of the
    // loop's frames; the bot plays again where it played in the session, each finished level a line on
    // `lines`. All must outlive it; make it before the application starts.
    SessionReplay(const Recording& recording, Application& app, FrameLoop& loop, std::ostream& lines,
                  std::ostream& err);
    ~SessionReplay();
    SessionReplay(const SessionReplay&) = delete;
    SessionReplay& operator=(const SessionReplay&) = delete;

    // After the run: whether it ended in the recorded state, frame by frame where the recording holds
    // frame hashes.
    bool Matches();
    // What a door says of the run: that the end state matches, or the first frame whose state differs and
    // how the end state differs.
    std::string Verdict();
    // Says the verdict as a program does: on `out` when the run matches, else each line on `err` as the
    // program's own ("ringfall: --replay: ..."). Returns whether it matches.
    bool Report(std::ostream& out, std::ostream& err);

private:
    void BeforeFrame();
    void AfterFrame();
    void Check();
    bool NextFill();

    const Recording& recording;
    Application& app;
    FrameLoop& loop;
    std::ostream& err;
    std::unique_ptr<Autoplay> bot;
    std::unique_ptr<LevelWatch> watch;
    std::size_t nextEvent = 0;
    std::size_t nextFill = 0;
    std::size_t nextCheck = 0;
    bool diverged = false;
    // The first frame whose hash is not the recorded one (0: none yet), with both hashes.
    std::int64_t firstDifference = 0;
    std::string differentHash;
    std::string recordedHash;
};

} // namespace host
