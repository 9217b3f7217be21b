/*
 * Writes a game session down as lines of text and turns such a file back into what a replay needs.
 * While recording, BeginRecording fills the header, then SessionInput, RecordingClock and the ad
 * observer pass what the game receives to one SessionRecorder, which buffers lines and writes them
 * out after a frame, on the way to the background and at the end. Reading runs the other way:
 * LoadRecording fetches the file and ParseRecording checks it line by line into a Recording, whose
 * frames ReplayClock hands out again. Writer and reader share one grammar and one numbering of
 * frames, so a change to a line's form or order has to be made on both sides.
 */
#include "apps/host/Recording.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <type_traits>
#include <unistd.h>
#include <utility>
#include <variant>

#include "apps/host/Application.h"
#include "apps/host/Script.h"
#include "apps/host/StateSnapshot.h"
#include "engine/Engine.h"
#include "platform/DeviceFolders.h"
#include "platform/Files.h"

namespace host {

// The file, a line each:
//   ringfall-recording 1
//   seed S | clock fixed STEP | clock real | ads FILL LATENCY | ad-reward TYPE:AMOUNT | date YYYY-MM-DD
//   screen W H
//   level-file "PATH" | autoplay FIRST LAST | pref {"key": K, "int"|"float"|"string": V}
//   start
//   F down X Y | F up [X Y] | F move X Y | F tap "NAME" | F background | F foreground | F screen W H
//   F fill 0|1 | F frame DELTA REALTIME (the real clock) | F check HASH (the frame hash after frame F)
//   end FRAMES HASH (of the end state, as --state-out gives it)
// FILL is always|never|random or primary=F,video=F, as --ads takes it. Numbers are written so that they read
// back to the same bits; texts are JSON strings. A file without ad-reward had the game's Coins:1; one
// without a date is replayed on the system's date.

namespace {

constexpr const char* MAGIC = "ringfall-recording";
// ParseRecording accepts exactly this number, so raising it makes files written with the former
// one unreadable.
constexpr int VERSION = 1;

// 17 significant digits are enough for a double to read back to the same bits: 1.0/60 is written
// as 0.016666666666666666. The longest result has 24 characters, so the buffer cannot cut it.
std::string Number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Nine significant digits do for a float what 17 do for a double. A separate overload keeps
// positions and insets short, 0.1f being written as 0.100000001.
std::string Number(float v) {
    char text[24];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

// Reads one file line by line, each problem named by the file and the line.
class Reader {
public:
    // The line counter is held by reference: ParseRecording raises its own variable and the next
    // Fail reports the new number. The counter therefore has to outlive the Reader.
    Reader(std::string p, int& l) : path(std::move(p)), line(l) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw RecordingError(path + ":" + std::to_string(line) + ": " + what);
    }

    // The whole text must be the number. from_chars stops at the first character that does not
    // fit, so '12x' leaves p at the x and is refused, as are an empty text, a leading plus sign
    // and a value too large for T. It also ignores the locale, so the decimal point is a dot
    // everywhere.
    template <class T> T Parse(const std::string& text, const char* what) const {
        T value{};
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || p != text.data() + text.size()) {
            Fail("'" + text + "' is not " + what);
        }
        // from_chars reads 'inf' and 'nan' as valid floating-point numbers. Stopping them here
        // lets the range checks of the callers reckon with finite values.
        if constexpr (std::is_floating_point_v<T>) {
            if (!std::isfinite(value)) {
                Fail("'" + text + "' is not " + what);
            }
        }
        return value;
    }

    // A frame number or count from `least` to the longest run's last frame and one more (an event may wait
    // for the frame after the last), refused with the limit it passes.
    std::int64_t Frame(const std::string& text, std::int64_t least, const char* kind,
                       const std::string& what) const {
        std::int64_t value = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // On overflow from_chars leaves value at 0 and still moves p past the digits, so the flag
        // is what carries the fact that the number was too large. An empty text gives a different
        // error, hence front() is not reached for it. A hugely negative number is not counted as
        // too large and is refused as malformed.
        const bool tooLarge = ec == std::errc::result_out_of_range && text.front() != '-';
        if (p != text.data() + text.size() || (ec != std::errc() && !tooLarge)) {
            Fail("'" + text + "' is not " + kind);
        }
        // Two limits in one test: the frame of an event may be MAX_FRAMES + 1, since input can
        // wait for a frame that did not come, while a count, asked for with least 0, stops at
        // MAX_FRAMES.
        if (tooLarge || value > MAX_FRAMES + 1 || (value > MAX_FRAMES && least == 0)) {
            Fail(what + " " + text + " is past the longest run (" + std::to_string(MAX_FRAMES) + " frames)");
        }
        if (value < least) {
            Fail(what + " " + text + " must be at least " + std::to_string(least));
        }
        return value;
    }

    // A screen size, refused as --screen refuses it.
    void Screen(const std::string& width, const std::string& height, int& w, int& h) const {
        // Parsed as 64 bits so that a size beyond int still gets the refusal worded by
        // ScreenRefusal. The casts to int below come after that check has passed.
        const auto wide = Parse<std::int64_t>(width, "a width");
        const auto high = Parse<std::int64_t>(height, "a height");
        if (auto refusal = ScreenRefusal(wide, high)) {
            Fail("the screen " + width + "x" + height + " " + *refusal);
        }
        w = static_cast<int>(wide);
        h = static_cast<int>(high);
    }

    // The JSON value from `start` to the end of the line.
    nlohmann::json Json(const std::string& text, std::size_t start) const {
        // With nothing but blanks left, find_first_not_of gives npos; taking the text's length
        // instead keeps substr from throwing, and the empty rest then fails as JSON.
        start = std::min(text.find_first_not_of(" \t", start), text.size());
        // The last argument turns exceptions off: bad JSON comes back as a discarded value, which
        // Fail can report with the line number.
        nlohmann::json value = nlohmann::json::parse(text.substr(start), nullptr, false);
        if (value.is_discarded()) {
            Fail("'" + text.substr(start) + "' is not a JSON value");
        }
        return value;
    }

private:
    std::string path;
    int& line;
};

// Capital letters are refused too, so equal hashes are equal strings and can be compared as text.
bool IsHash(const std::string& text) {
    return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Where the JSON after the first `words` words of `text` begins.
std::size_t AfterWords(const std::string& text, int words) {
    // Each round skips blanks and then one word. For '3 tap "Play"' and two words, i goes 0, 1, 2,
    // 5 and the result is 5, the blank before the quote, which Json skips. A line with too few
    // words gives its length, so the JSON after it is empty and gets refused.
    std::size_t i = 0;
    for (int w = 0; w < words; ++w) {
        i = text.find_first_not_of(" \t", i);
        i = text.find_first_of(" \t", i == std::string::npos ? text.size() : i);
        if (i == std::string::npos) {
            return text.size();
        }
    }
    return i;
}

PreferenceSetting ParsePreference(const Reader& r, const nlohmann::json& j) {
    // Exactly two members, the key and one value: a second value or a misspelt member beside them
    // is an error and is not passed over.
    if (!j.is_object() || !j.contains("key") || !j["key"].is_string() || j.size() != 2) {
        r.Fail("a pref is {\"key\": KEY, \"int\"|\"float\"|\"string\": VALUE}");
    }
    PreferenceSetting setting{j["key"].get<std::string>(), {}};
    // The member's name decides the type kept, not the look of the number: {"float": 1} becomes a
    // float. The range is tested in 64 bits before narrowing, so 2147483648 under "int" is refused
    // and does not wrap.
    if (j.contains("int") && j["int"].is_number_integer() && j["int"].get<std::int64_t>() >= INT32_MIN &&
        j["int"].get<std::int64_t>() <= INT32_MAX) {
        setting.value = j["int"].get<int>();
    } else if (j.contains("float") && j["float"].is_number() && std::isfinite(j["float"].get<float>())) {
        setting.value = j["float"].get<float>();
    } else if (j.contains("string") && j["string"].is_string()) {
        setting.value = j["string"].get<std::string>();
    } else {
        r.Fail("a pref holds an int (32 bits), a finite float or a string");
    }
    return setting;
}

} // namespace

Recording LoadRecording(const std::string& path) {
    std::string content;
    std::string error;
    // The file is read whole before parsing starts, so a read error is reported as such and cannot
    // pass for a truncated recording. A missing file gets its own message; for other failures the
    // text set by ReadWholeFile is used as it is.
    switch (platform::ReadWholeFile(path, content, error, platform::FileSource::Named)) {
    case platform::ReadResult::Read:
        break;
    case platform::ReadResult::Missing:
        throw RecordingError(path + ": cannot open the recording (no such file)");
    case platform::ReadResult::Failed:
        throw RecordingError(error);
    }
    std::istringstream in(content);
    return ParseRecording(in, path);
}

// A small state machine over the lines: the first line, then settings until 'start', then events
// until 'end'. It throws RecordingError at the first problem, so a Recording that is returned has
// passed every check below.
Recording ParseRecording(std::istream& in, const std::string& path) {
    int lineNumber = 0;
    Reader r(path, lineNumber);
    Recording rec;
    bool started = false;
    bool ended = false;
    bool clockGiven = false;
    // The latest frame named by an input or check line. Fill and frame lines leave it alone,
    // because they follow orders of their own.
    std::int64_t lastFrame = 0;
    std::string text;
    try {
        while (std::getline(in, text)) {
            ++lineNumber;
            // Even an empty line after the end is refused. The newline that closes the end line
            // itself does not count, as getline yields no further line for it.
            if (ended) {
                r.Fail("nothing may follow the end line");
            }
            std::vector<std::string> w = Words(text);
            if (lineNumber == 1) {
                if (w.size() != 2 || w[0] != MAGIC) {
                    r.Fail("not a ringfall recording (the first line is '" + std::string(MAGIC) + " " +
                           std::to_string(VERSION) + "')");
                }
                if (r.Parse<int>(w[1], "a version") != VERSION) {
                    r.Fail("recording version " + w[1] + " is not " + std::to_string(VERSION));
                }
                continue;
            }
            if (w.empty()) {
                r.Fail("empty line");
            }
            // The size n counts the words of the whole line, while the message counts the values
            // after the name. After the start a frame number stands in front, so '5 down 10' fails
            // want(4) with "'down' takes 2 value(s)".
            auto want = [&](std::size_t n) {
                if (w.size() != n) {
                    r.Fail("'" + w[started ? 1 : 0] + "' takes " + std::to_string(n - (started ? 2 : 1)) +
                           " value(s)");
                }
            };
            if (!started) {
                const std::string& key = w[0];
                if (key == "seed") {
                    want(2);
                    rec.seed = r.Parse<std::uint64_t>(w[1], "a seed");
                } else if (key == "clock" && w.size() == 2 && w[1] == "real") {
                    rec.realClock = true;
                    clockGiven = true;
                } else if (key == "clock" && w.size() == 3 && w[1] == "fixed") {
                    rec.step = r.Parse<double>(w[2], "a step in seconds");
                    // As --fps allows: the writer's 1/fps is never under 1/MAX_FPS for an fps up to it.
                    if (!(rec.step >= 1.0 / MAX_FPS && rec.step <= 1.0 / MIN_FPS)) {
                        r.Fail("the fixed clock's step must be from 1/1000 to 1 second (1 to 1000 frames a "
                               "second)");
                    }
                    clockGiven = true;
                } else if (key == "clock") {
                    r.Fail("the clock is 'clock real' or 'clock fixed STEP'");
                } else if (key == "ads") {
                    want(3);
                    try {
                        // The parser of the --ads form throws invalid_argument; it is turned into
                        // a RecordingError here so that the message carries the file and line.
                        rec.adFill = platform::ads::ParseAdFills(w[1]);
                    } catch (const std::invalid_argument& e) {
                        r.Fail(std::string("ads: ") + e.what());
                    }
                    rec.adLatency = r.Parse<double>(w[2], "a latency in seconds");
                    if (rec.adLatency < 0) {
                        r.Fail("the ad latency cannot be negative");
                    }
                } else if (key == "ad-reward") {
                    want(2);
                    try {
                        rec.adReward = platform::ads::ParseAdReward(w[1]);
                    } catch (const std::invalid_argument& e) {
                        r.Fail(std::string("ad-reward: ") + e.what());
                    }
                } else if (key == "date") {
                    want(2);
                    rec.date = ParseDate(w[1]);
                    if (!rec.date) {
                        r.Fail("'" + w[1] + "' is not a date like 2026-01-05");
                    }
                } else if (key == "screen") {
                    want(3);
                    r.Screen(w[1], w[2], rec.screenWidth, rec.screenHeight);
                } else if (key == "density") {
                    want(2);
                    rec.density = r.Parse<float>(w[1], "a density");
                    if (!(rec.density >= MIN_DENSITY && rec.density <= MAX_DENSITY)) {
                        r.Fail("the density must be between 0.5 and 8");
                    }
                } else if (key == "safe-area") {
                    want(5);
                    // The order top, right, bottom, left is the one SessionRecorder::Begin writes.
                    // Changing it on one side would swap insets without any error.
                    float* sides[] = {&rec.safeTop, &rec.safeRight, &rec.safeBottom, &rec.safeLeft};
                    for (std::size_t i = 0; i < 4; ++i) {
                        *sides[i] = r.Parse<float>(w[i + 1], "an inset in pixels");
                        if (!(*sides[i] >= 0 && *sides[i] <= MAX_SCREEN)) {
                            r.Fail("a safe-area inset must be between 0 and 4096 pixels");
                        }
                    }
                } else if (key == "level-file") {
                    // Taken from the raw line, not from w: a path with blanks in its JSON string
                    // would be split into several words.
                    nlohmann::json file = r.Json(text, AfterWords(text, 1));
                    if (!file.is_string() || file.get<std::string>().empty()) {
                        r.Fail("the level file is a non-empty JSON string");
                    }
                    rec.levelFile = file.get<std::string>();
                } else if (key == "autoplay") {
                    want(3);
                    rec.autoplay = true;
                    rec.firstLevel = r.Parse<int>(w[1], "a level number");
                    rec.lastLevel = r.Parse<int>(w[2], "a level number");
                    if (rec.firstLevel < 0 || rec.lastLevel < rec.firstLevel) {
                        r.Fail("the autoplay levels run from 0 (none given) upwards");
                    }
                } else if (key == "pref") {
                    // Appended in file order and not merged by key, so a key given twice stays in
                    // the list twice, the later value behind the earlier one.
                    rec.preferenceSettings.push_back(ParsePreference(r, r.Json(text, AfterWords(text, 1))));
                } else if (key == "start") {
                    want(1);
                    // The clock is the one setting that must be present, as it decides whether
                    // frame lines are allowed later. The others keep the defaults of Recording
                    // when their line is absent.
                    if (!clockGiven) {
                        r.Fail("no clock line before the start");
                    }
                    started = true;
                } else {
                    r.Fail("unknown setting '" + key + "'");
                }
                continue;
            }
            if (w[0] == "end") {
                if (w.size() != 3 || !IsHash(w[2])) {
                    r.Fail("the end line is 'end FRAMES HASH' (16 hex digits)");
                }
                rec.endHash = w[2];
                rec.frameCount = r.Frame(w[1], 0, "a frame count", "the frame count");
                // Frame hashes come after every frame: a session that has them ended at the last one (or the
                // frame after, when that frame stopped the game).
                if (!rec.checks.empty() && rec.frameCount > rec.checks.back().first + 1) {
                    // With the last hash at frame 120, 'end 121' still passes and 'end 122' is
                    // refused.
                    r.Fail("the end says " + w[1] + " frames, the frame hashes end at frame " +
                           std::to_string(rec.checks.back().first));
                }
                // Input that came after the last frame, on the way out, is kept but never applied.
                if (rec.frameCount + 1 < lastFrame) {
                    // After 120 frames an event waiting for frame 121 is accepted; one for frame
                    // 122 is not, since input is recorded for the very next frame.
                    r.Fail("the end comes before the frame of the last event");
                }
                // On the real clock each frame took one clock line, so the two counts must agree.
                // With fewer lines ReplayClock would run out in the middle of the replay and
                // throw.
                if (rec.realClock && static_cast<std::int64_t>(rec.frames.size()) != rec.frameCount) {
                    r.Fail("the end says " + w[1] + " frames, the clock has " +
                           std::to_string(rec.frames.size()));
                }
                ended = true;
                continue;
            }
            if (w.size() < 2) {
                r.Fail("an event is FRAME WHAT ...");
            }
            // The lowest possible number is passed as the least, so zero and negative frames get
            // through here and are judged by the order checks below, where a fill may be at 0 and
            // other events start at 1.
            const std::int64_t frame =
                r.Frame(w[0], std::numeric_limits<std::int64_t>::min(), "a frame number", "frame");
            const std::string& what = w[1];
            // Each kind keeps its own order: a fill is asked during its frame (0: while the first scene
            // loads), an event waits for the start of its frame, a clock line comes with it.
            if (what == "fill") {
                // Several fills may share a frame, hence equal numbers pass and only a step back
                // is refused.
                if (frame < 0 || (!rec.fills.empty() && frame < rec.fills.back().first)) {
                    r.Fail("fill at frame " + w[0] + " is out of order");
                }
            } else if (what != "frame") {
                if (frame < 1 || frame < lastFrame) {
                    r.Fail("frame " + w[0] + " is out of order");
                }
                // Check lines get here as well as input, so after the hash of frame 120 an event
                // for frame 119 is out of order.
                lastFrame = frame;
            }
            RecordedEvent e;
            e.frame = frame;
            // Reads w[2] and w[3] without looking at the size, so want(4) has to come before each
            // call.
            auto position = [&] {
                e.position = {r.Parse<float>(w[2], "a position"), r.Parse<float>(w[3], "a position")};
                e.hasPosition = true;
            };
            if (what == "down" || what == "move") {
                want(4);
                e.type = what == "down" ? RecordedEvent::Type::Down : RecordedEvent::Type::Move;
                position();
            } else if (what == "up") {
                e.type = RecordedEvent::Type::Up;
                // 'F up' alone is a release without a position. Any other length must be the full
                // form with X and Y.
                if (w.size() != 2) {
                    want(4);
                    position();
                }
            } else if (what == "tap") {
                nlohmann::json name = r.Json(text, AfterWords(text, 2));
                if (!name.is_string()) {
                    r.Fail("a tap names its object as a JSON string");
                }
                e.type = RecordedEvent::Type::Tap;
                e.target = name.get<std::string>();
            } else if (what == "background" || what == "foreground") {
                want(2);
                e.type =
                    what == "background" ? RecordedEvent::Type::Background : RecordedEvent::Type::Foreground;
            } else if (what == "screen") {
                want(4);
                e.type = RecordedEvent::Type::Screen;
                r.Screen(w[2], w[3], e.width, e.height);
            } else if (what == "fill") {
                want(3);
                if (w[2] != "0" && w[2] != "1") {
                    r.Fail("a fill is 0 or 1");
                }
                // Fills are kept apart from the events, as are checks and clock frames. The
                // continue keeps the half-filled e from being added to rec.events.
                rec.fills.emplace_back(frame, w[2] == "1");
                continue;
            } else if (what == "check") {
                want(3);
                if (!IsHash(w[2])) {
                    r.Fail("a check is 'FRAME check HASH' (16 hex digits)");
                }
                // Unlike fills, a frame has one hash at most, so an equal number is refused too.
                // Gaps between checks are allowed.
                if (frame < 1 || (!rec.checks.empty() && frame <= rec.checks.back().first)) {
                    r.Fail("check at frame " + w[0] + " is out of order");
                }
                rec.checks.emplace_back(frame, w[2]);
                continue;
            } else if (what == "frame") {
                want(4);
                if (!rec.realClock) {
                    r.Fail("frame lines belong to the real clock; this recording has a fixed one");
                }
                // Clock lines must count 1, 2, 3 without a gap, because ReplayClock hands them out
                // by position alone: frame N is frames[N - 1].
                if (frame != static_cast<std::int64_t>(rec.frames.size()) + 1) {
                    r.Fail("clock frame " + w[0] + " should be " + std::to_string(rec.frames.size() + 1));
                }
                RecordedFrame f{r.Parse<double>(w[2], "a delta"), r.Parse<double>(w[3], "a real time")};
                if (f.delta < 0 || f.realTime < 0) {
                    r.Fail("the clock cannot run backwards");
                }
                rec.frames.push_back(f);
                continue;
            } else {
                r.Fail("unknown event '" + what + "'");
            }
            rec.events.push_back(std::move(e));
        }
    } catch (const std::ios_base::failure& e) {
        // A stream set to throw reports a read error this way; one that is not ends the loop with
        // its bad bit set, which is tested next. Without that test a read error would look like a
        // truncated file.
        throw RecordingError(path + ": cannot read the recording: " + e.what());
    }
    if (in.bad()) {
        throw RecordingError(path + ": cannot read the recording (is it a folder?)");
    }
    if (lineNumber == 0) {
        throw RecordingError(path + ": the recording is empty");
    }
    if (!ended) {
        ++lineNumber;
        r.Fail(std::string("the recording is truncated: no ") + (started ? "end" : "start") + " line");
    }
    return rec;
}

std::vector<std::string> GameFolders(const Options& options) {
    const platform::DeviceFolders folders = platform::ResolveDeviceFolders(
        options.dataFolder, [](const char* name) -> const char* { return std::getenv(name); });
    return {folders.userData, folders.temporaryCache};
}

SessionRecorder::SessionRecorder(const std::string& p, const std::vector<std::string>& ownFolders) : path(p) {
    std::string error;
    // Created 0600 (it holds the whole store) and close-on-exec, so the URL opener's process never has it.
    fd = platform::CreateNamedFile(path, ownFolders, error);
    // Throwing here means the destructor does not run, which is right as there is no descriptor to
    // close.
    if (fd < 0) {
        throw RecordingError("cannot write the recording: " + error);
    }
    // Room for many frames between flushes, so that steady recording never grows it.
    pending.reserve(64 * 1024);
}

// Writes out what is still buffered, then closes the file. A destructor must not throw, so a
// failure is not reported from here; End does that and should be called for a session that
// finishes normally.
SessionRecorder::~SessionRecorder() {
    if (fd >= 0) {
        Flush();
        ::close(fd);
    }
}

void SessionRecorder::Flush() {
    if (!pending.empty()) {
        // The first failure sticks: later text is dropped and not written, so the file has no
        // lines after a lost one and the buffer does not grow. Check turns the flag into an
        // exception.
        if (!failed && !platform::WriteAll(fd, pending)) {
            failed = true;
        }
        pending.clear();
    }
}

// Only buffers the text; nothing reaches the file until Flush. The text must not contain a
// newline, as the reader would take it for two lines.
void SessionRecorder::Line(const std::string& text) {
    pending += text;
    pending += '\n';
    dirty = true;
}

// Writes the part up to 'start' in the form ParseRecording reads, then flushes and checks at once,
// so that a file that cannot be written stops the run before play begins.
void SessionRecorder::Begin(const Recording& h) {
    Line(std::string(MAGIC) + " " + std::to_string(VERSION));
    Line("seed " + std::to_string(h.seed));
    Line(h.realClock ? std::string("clock real") : "clock fixed " + Number(h.step));
    Line("ads " + platform::ads::FormatAdFills(h.adFill) + " " + Number(h.adLatency));
    Line("ad-reward " + platform::ads::FormatAdReward(h.adReward));
    if (h.date) {
        Line("date " + FormatDate(*h.date));
    }
    Line("screen " + std::to_string(h.screenWidth) + " " + std::to_string(h.screenHeight));
    // The starting point for AfterFrame's comparison. Without it the first frame could write a
    // screen event for a size that never changed.
    lastWidth = h.screenWidth;
    lastHeight = h.screenHeight;
    // A density that was not set is left out, since the reader would refuse a 0. The insets below
    // are treated alike, but one above zero is enough to write the four of them.
    if (h.density > 0) {
        Line("density " + Number(h.density));
    }
    if (h.safeTop > 0 || h.safeRight > 0 || h.safeBottom > 0 || h.safeLeft > 0) {
        Line("safe-area " + Number(h.safeTop) + " " + Number(h.safeRight) + " " + Number(h.safeBottom) + " " +
             Number(h.safeLeft));
    }
    if (!h.levelFile.empty()) {
        Line("level-file " + nlohmann::json(h.levelFile).dump());
    }
    if (h.autoplay) {
        Line("autoplay " + std::to_string(h.firstLevel) + " " + std::to_string(h.lastLevel));
    }
    for (const PreferenceSetting& p : h.preferenceSettings) {
        nlohmann::json j{{"key", p.key}};
        std::visit(
            [&j](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The member's name keeps the type, which JSON alone would not tell for whole
                // numbers. A float is stored as a double, which holds it exactly, so it reads back
                // unchanged.
                j[std::is_same_v<T, int> ? "int" : std::is_same_v<T, float> ? "float" : "string"] = v;
            },
            p.value);
        Line("pref " + j.dump());
    }
    Line("start");
    Flush();
    Check();
}

void SessionRecorder::Event(const RecordedEvent& e) {
    std::string text = std::to_string(e.frame) + " ";
    auto at = [&e] { return " " + Number(e.position.x) + " " + Number(e.position.y); };
    switch (e.type) {
    case RecordedEvent::Type::Down:
        text += "down" + at();
        break;
    case RecordedEvent::Type::Up:
        text += "up" + (e.hasPosition ? at() : std::string());
        break;
    case RecordedEvent::Type::Move:
        text += "move" + at();
        break;
    case RecordedEvent::Type::Tap:
        // Written as JSON so that quotes, blanks and newlines in a name are escaped and the event
        // stays on one line.
        text += "tap " + nlohmann::json(e.target).dump();
        break;
    case RecordedEvent::Type::Background:
        text += "background";
        break;
    case RecordedEvent::Type::Foreground:
        text += "foreground";
        break;
    case RecordedEvent::Type::Screen:
        text += "screen " + std::to_string(e.width) + " " + std::to_string(e.height);
        break;
    }
    Line(text);
    // The store is flushed on the way to the background; so is the recording, before a kill can come.
    if (e.type == RecordedEvent::Type::Background) {
        Flush();
    }
}

void SessionRecorder::Fill(std::int64_t frame, bool filled) {
    Line(std::to_string(frame) + " fill " + (filled ? "1" : "0"));
}

void SessionRecorder::Frame(double delta, double realTime) {
    // Called from the clock at the start of a frame, before the engine counts it.
    // Every frame of a recorded window: formatted in place, so that recording allocates nothing per frame.
    frameLines += 1;
    // Room for the longest line: 19 digits, ' frame ', two numbers of up to 24 characters, a blank
    // and the newline make 76.
    char text[96];
    const int n = std::snprintf(text, sizeof text, "%lld frame %.17g %.17g\n",
                                static_cast<long long>(frameLines), delta, realTime);
    pending.append(text, static_cast<std::size_t>(std::min<int>(n, sizeof text - 1)));
    // This line goes around Line, so the flag has to be set by hand.
    dirty = true;
}

void SessionRecorder::Checkpoint(std::int64_t frame, const std::string& hash) {
    Line(std::to_string(frame) + " check " + hash);
}

// Call it once a frame is finished, while frameCount is still that frame's number. The hash goes
// first and a changed size follows as an event for the next frame: a resize seen after frame 120
// gives '120 check' and then '121 screen'. The other way round, the reader would refuse the check
// as out of order. A failed write does not throw here.
void SessionRecorder::AfterFrame(Application& app) {
    const engine::Engine& engine = app.GetEngine();
    Checkpoint(engine.time.frameCount, FrameHash(app));
    if (engine.screen.width != lastWidth || engine.screen.height != lastHeight) {
        lastWidth = engine.screen.width;
        lastHeight = engine.screen.height;
        RecordedEvent e;
        e.frame = engine.time.frameCount + 1;
        e.type = RecordedEvent::Type::Screen;
        e.width = lastWidth;
        e.height = lastHeight;
        Event(e);
    }
    if (dirty) {
        Flush();
        dirty = false;
    }
}

// The end line is what makes the file complete: the reader refuses a recording without it. A write
// that failed at any time since Begin is thrown from here.
void SessionRecorder::End(std::int64_t frameCount, const std::string& stateHash) {
    Line("end " + std::to_string(frameCount) + " " + stateHash);
    Flush();
    Check();
}

void SessionRecorder::Check() const {
    if (failed) {
        throw RecordingError("cannot write the recording '" + path + "'");
    }
}

// Takes over the inner clock but only refers to the recorder, which must live as long as frames
// are asked for.
RecordingClock::RecordingClock(std::unique_ptr<engine::Clock> c, SessionRecorder& r)
    : inner(std::move(c)), recorder(r) {}

double RecordingClock::NextFrameDelta() {
    const double delta = inner->NextFrameDelta();
    // The time is read once and kept, because a second reading of a real clock would be slightly
    // later than the one written down.
    frameRealTime = inner->RealTime();
    frameRead = true;
    recorder.Frame(delta, frameRealTime);
    return delta;
}

double RecordingClock::RealTime() const {
    // The first call after NextFrameDelta gets the recorded value, so the session sees the same
    // bits as its replay. Calls after that, until the next frame, read the inner clock again.
    if (frameRead) {
        frameRead = false;
        return frameRealTime;
    }
    return inner->RealTime();
}

ReplayClock::ReplayClock(std::vector<RecordedFrame> f, std::chrono::year_month_day d)
    : frames(std::move(f)), date(d) {}

double ReplayClock::NextFrameDelta() {
    if (next >= frames.size()) {
        // Reached when more frames are asked for than were recorded. Whoever runs the replay has
        // to stop at the recording's frame count.
        throw std::logic_error("the replayed clock has run out of recorded frames");
    }
    const RecordedFrame& f = frames[next++];
    realTime = f.realTime;
    return f.delta;
}

// Stays the same until the next NextFrameDelta, however often it is asked for.
double ReplayClock::RealTime() const {
    return realTime;
}

void SessionInput::Record(RecordedEvent e) {
    if (recorder != nullptr) {
        // Queued input waits for the next frame, hence the one added: input arriving when
        // frameCount is 41 is written for frame 42. Without a recorder nothing is written, and the
        // callers work as usual.
        e.frame = engine.time.frameCount + 1;
        recorder->Event(e);
    }
}

void SessionInput::Down(engine::Vector2 p) {
    engine.pointer.QueueDown(p);
    Record({.type = RecordedEvent::Type::Down, .position = p, .hasPosition = true});
}

void SessionInput::Up(engine::Vector2 p) {
    engine.pointer.QueueUp(p);
    Record({.type = RecordedEvent::Type::Up, .position = p, .hasPosition = true});
}

void SessionInput::Up() {
    engine.pointer.QueueUp();
    Record({.type = RecordedEvent::Type::Up});
}

void SessionInput::Move(engine::Vector2 p) {
    engine.pointer.QueueMove(p);
    Record({.type = RecordedEvent::Type::Move, .position = p, .hasPosition = true});
}

void SessionInput::SetPaused(bool paused) {
    // A repeated notice of the same state is dropped, so background and foreground lines mark real
    // changes.
    if (paused == engine.ApplicationPaused()) {
        return;
    }
    // Recorded before the engine acts on it: the background event flushes the file, so the
    // recording is out before the engine starts its own work for the pause.
    Record({.type = paused ? RecordedEvent::Type::Background : RecordedEvent::Type::Foreground});
    engine.SetApplicationPaused(paused);
}

// Only writes the name down. Unlike Down and Up it queues nothing on the pointer.
void SessionInput::Tap(const std::string& name) {
    Record({.type = RecordedEvent::Type::Tap, .target = name});
}

void BeginRecording(SessionRecorder& recorder, const Options& options, Application& app, bool realClock) {
    Recording header;
    // Copies just the SessionSettings part of the options; how this program runs the session, such
    // as headless or its file paths, stays out of the recording.
    static_cast<SessionSettings&>(header) = options;
    header.realClock = realClock;
    // Set for either clock, but Begin writes it for the fixed one alone.
    header.step = 1.0 / options.fps;
    engine::Engine& engine = app.GetEngine();
    // The clock's date now: a window's session on the real clock is replayed on the day it started.
    header.date = engine.GetClock().Today();
    // The engine's actual screen replaces what the options asked for, so the header describes the
    // screen the session really starts on.
    header.screenWidth = engine.screen.width;
    header.screenHeight = engine.screen.height;
    header.density = engine.screen.density;
    header.safeTop = engine.screen.safeArea.top;
    header.safeRight = engine.screen.safeArea.right;
    header.safeBottom = engine.screen.safeArea.bottom;
    header.safeLeft = engine.screen.safeArea.left;
    // The --set-pref values are written over the stored ones when the application starts, so they come after
    // them here too.
    header.preferenceSettings.clear();
    for (const auto& [key, value] : app.Preferences().Values()) {
        header.preferenceSettings.push_back({key, value});
    }
    header.preferenceSettings.insert(header.preferenceSettings.end(), options.preferenceSettings.begin(),
                                     options.preferenceSettings.end());
    recorder.Begin(header);
    // There may be no simulated ads, in which case no fills are recorded. The observer is set
    // after Begin, so its lines cannot land before 'start'. It keeps references to the recorder
    // and the engine, which must both outlive the last fill.
    if (platform::ads::SimulatedAds* ads = app.Ads()) {
        // Uses frameCount without adding one, unlike SessionInput: a fill is decided within the
        // running frame, and is 0 before the first.
        ads->Fill().SetObserver(
            [&recorder, &engine](bool filled) { recorder.Fill(engine.time.frameCount, filled); });
    }
}

// The 64-bit FNV-1a hash with its standard starting value and prime; the multiplication wraps
// modulo 2^64 by design. An empty input returns the starting value.
std::uint64_t Fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // The bytes are taken as unsigned: a negative char would be sign-extended and flip the upper
    // bits too, giving another hash on platforms where char is signed.
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

} // namespace host
