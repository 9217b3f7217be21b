/*
 * Plays a recorded session back through a door's frame loop and judges whether the run went the
 * same way. The constructor hooks into the loop and the ad networks. Before a frame the due events
 * are fed in and then the bot acts, and after it the frame hash is compared. Events, fill
 * decisions and hashes are each read through an index that only moves forward, so the recording's
 * lists must be in frame order. The verdict hashes the application's state as it stands when
 * asked, so ask after the last frame and before anything else changes it.
 */
#include "apps/host/Replay.h"

#include <ostream>
#include <sstream>

#include "apps/host/Application.h"
#include "apps/host/Autoplay.h"
#include "apps/host/FrameLoop.h"
#include "apps/host/LevelWatch.h"
#include "apps/host/StateSnapshot.h"
#include "engine/Engine.h"
#include "engine/ui/Button.h"

namespace host {

// Only the SessionSettings part of the copy is overwritten, so whatever else Options holds keeps
// the values of the base. The rate and the frame count are set one by one because Recording holds
// them outside that part.
Options ReplayOptions(const Options& base, const Recording& recording) {
    Options replay = base;
    static_cast<SessionSettings&>(replay) = recording;
    // The recording holds seconds per frame and the options frames per second: a step of 0.02
    // gives 50.
    replay.fps = 1.0 / recording.step;
    replay.frames = recording.frameCount;
    return replay;
}

std::unique_ptr<engine::Clock> ReplayClockFor(const Recording& recording) {
    // A file from before dates were recorded replays on the system's date, as it ran.
    const std::chrono::year_month_day date = recording.date.value_or(engine::LocalDate());
    if (recording.realClock) {
        return std::make_unique<ReplayClock>(recording.frames, date);
    }
    return std::make_unique<engine::FixedClock>(recording.step, date);
}

bool TapButton(SessionInput& input, const std::string& name, const std::string& where, std::ostream& err) {
    // Written down before the lookup, so a tap that finds no button is still in a recording made
    // of this run. This call does not click; Click below does.
    input.Tap(name);
    engine::SceneObject* target = input.Engine().Find(name);
    engine::Button* button = target != nullptr ? target->GetComponent<engine::Button>() : nullptr;
    if (button == nullptr) {
        err << where << ": tap '" << name << "': no active button of that name\n";
        engine::Log::Error("tap '" + name + "': no active button of that name");
        return false;
    }
    button->Click();
    return true;
}

SessionReplay::SessionReplay(const Recording& r, Application& a, FrameLoop& l, std::ostream& lines,
                             std::ostream& e)
    : recording(r), app(a), loop(l), err(e),
      bot(r.autoplay ? std::make_unique<Autoplay>(a.GetEngine()) : nullptr),
      watch(std::make_unique<LevelWatch>(a.GetEngine(), r.lastLevel, lines)) {
    // The callbacks set here hold this object's address, which is why it cannot be copied and must
    // stay alive while the loop runs.
    app.Ads()->Fill().SetSource([this] { return NextFill(); });
    loop.BeforeEachFrame([this] { BeforeFrame(); });
    loop.AfterEachFrame([this] { AfterFrame(); });
}

// Defined here, where Autoplay and LevelWatch are complete types; the header only declares them,
// and unique_ptr needs the full type to delete one.
SessionReplay::~SessionReplay() = default;

// In the session's order: the frame's hash was noted before the bot's watch had its say.
void SessionReplay::AfterFrame() {
    Check();
    watch->AfterFrame(bot.get());
}

void SessionReplay::Check() {
    const auto& checks = recording.checks;
    const std::int64_t frame = app.GetEngine().time.frameCount;
    // Passes over hashes of frames already behind, so a frame without a recorded hash does not
    // hold up later ones. With hashes for frames 1, 2 and 5, frame 4 stops at the entry for 5 and
    // compares nothing.
    for (; nextCheck < checks.size() && checks[nextCheck].first < frame; ++nextCheck) {
    }
    // Once one frame differs no more are hashed, so the first difference is the one reported. Zero
    // can stand for none because frames count from 1.
    if (nextCheck >= checks.size() || checks[nextCheck].first != frame || firstDifference != 0) {
        return;
    }
    const std::string hash = FrameHash(app);
    if (hash != checks[nextCheck].second) {
        firstDifference = frame;
        differentHash = hash;
        recordedHash = checks[nextCheck].second;
    }
    ++nextCheck;
}

bool SessionReplay::Matches() {
    // An empty end hash is not compared, and the frame hashes alone decide.
    return firstDifference == 0 && (recording.endHash.empty() || StateHash(app) == recording.endHash);
}

std::string SessionReplay::Verdict() {
    const std::string hash = StateHash(app);
    if (Matches()) {
        return "replay: the end state matches the recording (hash " + hash + ")";
    }
    std::string text;
    if (firstDifference != 0) {
        text = "replay: the state first differs from the recording after frame " +
               std::to_string(firstDifference) + " (frame hash " + differentHash + ", recorded " +
               recordedHash + ")\n";
    }
    // Possible after an earlier difference: the frame hash also covers the ball's and tower's
    // motion, which the end state's hash leaves out.
    if (hash == recording.endHash) {
        return text + "replay: the end state (hash " + hash + ") is the recorded one";
    }
    return text + "replay: the end state (hash " + hash + ") differs from the recorded one (" +
           recording.endHash + ")";
}

void SessionReplay::BeforeFrame() {
    SessionInput& input = loop.Input();
    // The engine still counts the last finished frame here, and events carry the number of the
    // frame they come before.
    const std::int64_t frame = app.GetEngine().time.frameCount + 1;
    // With 9 frames done, events of frames 10, 10 and 12 give two now, in their recorded order,
    // and leave the third for later. An event whose frame has already passed is applied at once
    // rather than blocking those behind it.
    for (; nextEvent < recording.events.size() && recording.events[nextEvent].frame <= frame; ++nextEvent) {
        const RecordedEvent& e = recording.events[nextEvent];
        switch (e.type) {
        case RecordedEvent::Type::Down:
            input.Down(e.position);
            break;
        case RecordedEvent::Type::Up:
            if (e.hasPosition) {
                input.Up(e.position);
            } else {
                input.Up();
            }
            break;
        case RecordedEvent::Type::Move:
            input.Move(e.position);
            break;
        case RecordedEvent::Type::Tap:
            TapButton(input, e.target, "replay frame " + std::to_string(e.frame), err);
            break;
        case RecordedEvent::Type::Background:
        case RecordedEvent::Type::Foreground:
            input.SetPaused(e.type == RecordedEvent::Type::Background);
            break;
        case RecordedEvent::Type::Screen:
            input.Engine().screen.width = e.width;
            input.Engine().screen.height = e.height;
            input.Engine().ApplyScreen();
            break;
        }
    }
    if (bot) {
        bot->BeforeFrame();
    }
}

// A request the recording does not hold means the replay has gone another way than the session: said once,
// and the ad is not filled.
bool SessionReplay::NextFill() {
    const auto& fills = recording.fills;
    const std::int64_t frame = app.GetEngine().time.frameCount;
    // Each request uses up one entry, so two requests in one frame need two entries of that frame.
    if (nextFill < fills.size() && fills[nextFill].first == frame) {
        return fills[nextFill++].second;
    }
    if (!diverged) {
        diverged = true;
        engine::Log::Warning("replay: the run left the recording at frame " + std::to_string(frame) +
                             " (an ad request it does not hold)");
    }
    // Off the recorded path the next decision is still taken, whatever its frame; a request goes
    // unfilled for want of an entry only when the list is used up.
    return nextFill < fills.size() ? fills[nextFill++].second : false;
}

bool SessionReplay::Report(std::ostream& out, std::ostream& errors) {
    const bool matches = Matches();
    if (matches) {
        out << Verdict() << "\n";
        return true;
    }
    std::istringstream lines(Verdict());
    for (std::string line; std::getline(lines, line);) {
        // The verdict's lines start with "replay: ", so the two dashes make it read "ringfall:
        // --replay: ...". A differing frame gives two lines, and each gets the prefix.
        errors << "ringfall: --" << line << "\n";
    }
    return false;
}

} // namespace host
