/*
 * Turns the words of the command line into an Options value, or into a message saying why not.
 * ParseOptions goes through the words once, checking each value by itself, and only then checks
 * the flags against one another, so their order on the command line does not matter. Each refusal
 * found here is thrown as a UsageError, which ReadCommandLine turns into text and an exit code. A
 * flag given twice keeps its last value, except --set-pref, which collects. The clock, frame limit
 * and date helpers work on the values this produces.
 */
#include "apps/host/Options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <stdexcept>

#include "engine/Time.h"

namespace host {

// Goes to the output for --help and to the error stream after a refusal. The limits in it are
// typed by hand, while some refusals below build theirs from constants such as MAX_FRAMES and
// MIN_DENSITY, so a changed limit has to be changed here as well. ParseOptions does not know the
// word "levels" of the first lines and would refuse it as an unknown option.
const char* const USAGE = R"(usage: ringfall [options]
       ringfall levels validate FILE
       ringfall levels preview N --out FILE.png [--file LEVELS.json]
       ringfall levels stats FILE [--levels A-B]
  (no options)        play in a window (Esc closes, Space plays like a press, F3 shows the debug overlay)
  --headless          run without a window on the fixed clock
  --frames N          headless: run N frames (at most 1000000000)
  --seconds S         headless: run S seconds of frames
  --fps F             headless: frames per second of the fixed clock, 1 to 1000 (default 60)
  --seed S            seed of the random generator (default 1)
  --data DIR          folder of the preference store, analytics log and caches
  --memory-store      when another Ringfall is using the data folder, keep the preferences in memory
                      (starting empty, saving nothing) instead of exiting
  --script FILE       headless: timed input, one event a line
  --state-out FILE    headless: write the end state as JSON
  --screenshot FILE   headless: draw the last frame offscreen and write it as PNG
  --screen WxH        headless: the screen's size in pixels, 64 to 4096 each way (default 540x960)
  --density D         pixels per density-independent pixel, 0.5 to 8 (default: the window's; 1
                      headless): what button and text sizes are judged by
  --safe-area T,R,B,L the screen's insets in pixels (top, right, bottom, left) that the UI keeps
                      its buttons and text out of, as a notch or rounded corners need (default 0,0,0,0)
  --autoplay          headless: the bot plays, going on to the next level after a win
  --levels A-B        headless, with --autoplay: play levels A to B (numbered from 1) and stop
  --level-file FILE   play the levels of FILE instead of content/levels.json
  --set-pref KEY=VALUE
                      write KEY to the preference store before the first scene; VALUE is int:N,
                      float:X or string:TEXT (repeatable, e.g. --set-pref lastLevel=int:56)
  --ads always|never|random
                      whether the simulated ad networks fill ad requests (default always; random
                      fills half of them, drawn in an order fixed by --seed)
  --ads primary=FILL,video=FILL
                      the same for each network on its own (always, never or random); a network
                      left out fills always, e.g. --ads primary=never,video=always
  --ad-reward TYPE:AMOUNT
                      what the primary network's rewarded video reports when watched to the end
                      (default Coins:1; only Coins adds coins)
  --ad-latency SECONDS
                      how long the simulated ad networks take to load an ad (default 0.5)
  --date YYYY-MM-DD   headless: today's date for the daily gift (default: the system's local date
                      at the start of the run)
  --record FILE       write what the session receives (its settings, clock, input, pauses and ad
                      fills) to FILE, in a window or headless
  --replay FILE       play a recorded session again headless, into a fresh --data folder, and say
                      whether it ended in the recorded state (exit 1 if not, naming the first frame
                      whose state differs)
  --window            with --replay: play it again in a window instead, unpaced
  --print-startup     print the time from the program's start to its first frame, phase by phase
  --quit-after-frames N
                      in a window: close it after N frames
  --version           print the version and exit
  --help              this text
exit codes: 0 the run ended as asked; 1 an exception was logged, a picture could not be written or a
  replay did not end in the recorded state; 2 a bad flag, script or recording; 3 the bot lost a level;
  4 an exception escaping a frame stopped the game (logged with the component it came from; a headless
  run still writes --state-out, with the error among its errors)
)";

namespace {

// For messages: to_chars without a precision writes the fewest digits that read back as the same
// double, so 0.5 shows as "0.5" where std::to_string would give "0.500000".
std::string Shortest(double value) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}

// The whole text must be the number: "60x" stops at the x and is refused, as are an empty text, a
// leading space or plus sign, a value too large for T, and a minus sign when T is unsigned. For a
// double, from_chars also reads "inf" and "nan", so callers have to rule those out themselves.
template <class T> T ParseNumber(const std::string& flag, const std::string& text) {
    T value{};
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || p != text.data() + text.size()) {
        throw UsageError(flag + ": '" + text + "' is not a valid number");
    }
    return value;
}

// Reads KEY=KIND:VALUE. The key ends at the first equals sign and the kind at the first colon
// after it, so a string may contain both: "name=string:a=b:c" gives the key "name" and the text
// "a=b:c".
PreferenceSetting ParsePreferenceSetting(const std::string& flag, const std::string& text) {
    auto refuse = [&](const std::string& why) { return UsageError(flag + ": '" + text + "' " + why); };
    auto equals = text.find('=');
    if (equals == std::string::npos) {
        throw refuse("is not KEY=VALUE");
    }
    PreferenceSetting setting{text.substr(0, equals), {}};
    if (setting.key.empty()) {
        throw refuse("has an empty key");
    }
    const std::string value = text.substr(equals + 1);
    auto colon = value.find(':');
    // Without a colon the kind stays empty, matches none of the three below and ends in the last
    // refusal.
    const std::string kind = colon == std::string::npos ? std::string() : value.substr(0, colon);
    const std::string rest = colon == std::string::npos ? std::string() : value.substr(colon + 1);
    // The same whole-text rule as ParseNumber, but answering with a bool so that each kind can say
    // in its own words what it needs. The type of the variable passed in sets the range:
    // 2147483648 fails for an int.
    auto parsed = [&rest](auto& number) {
        auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
        return ec == std::errc() && p == rest.data() + rest.size();
    };
    if (kind == "int") {
        int number = 0;
        if (!parsed(number)) {
            throw refuse("needs a whole number from -2147483648 to 2147483647 after int:");
        }
        setting.value = number;
    } else if (kind == "float") {
        float number = 0;
        // from_chars takes "inf" and "nan" as floats, hence the second test.
        if (!parsed(number) || !std::isfinite(number)) {
            throw refuse("needs a finite number after float:");
        }
        setting.value = number;
    } else if (kind == "string") {
        // Taken as it stands, even when empty: "name=string:" sets an empty text.
        setting.value = rest;
    } else {
        throw refuse("needs int:, float: or string: before the value");
    }
    return setting;
}

} // namespace

std::optional<std::chrono::year_month_day> ParseDate(const std::string& text) {
    // Exactly four, two and two digits: "26-1-1" is not a date of this year's or any.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    // Must come before the conversions below: std::stoi throws on letters and would accept a sign
    // or leading spaces, as in "2026- 1-05".
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
    }
    const int year = std::stoi(text.substr(0, 4));
    const unsigned month = static_cast<unsigned>(std::stoi(text.substr(5, 2)));
    const unsigned day = static_cast<unsigned>(std::stoi(text.substr(8, 2)));
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                                           std::chrono::day{day}};
    // The digits can still name a day that does not exist, such as month 13 or 2026-02-29, since
    // 2026 is not a leap year.
    if (!date.ok()) {
        return std::nullopt;
    }
    return date;
}

// The reverse of ParseDate: the zero padding gives 5 January 2026 as "2026-01-05", which ParseDate
// reads back to the same date.
std::string FormatDate(std::chrono::year_month_day date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// Each frame advances by 1/fps seconds, so fps must not be zero; ParseOptions puts a given --fps
// through FpsRefusal first. Without --date the system's date is read once, here.
std::unique_ptr<engine::Clock> HeadlessClock(const Options& options) {
    return std::make_unique<engine::FixedClock>(1.0 / options.fps,
                                                options.date.value_or(engine::LocalDate()));
}

std::optional<std::int64_t> Options::FrameLimit() const {
    // Frames win if both are set, though ParseOptions never returns such options.
    if (frames) {
        return frames;
    }
    if (seconds) {
        // A part of a frame counts as a whole one: 0.51 s at 60 fps is 30.6, so 31 frames. The
        // small subtraction keeps rounding noise from adding a frame: 0.07 * 100 comes out as
        // slightly more than 7 in doubles and would otherwise give 8.
        return static_cast<std::int64_t>(std::ceil(*seconds * fps - 1e-9));
    }
    return std::nullopt;
}

// Expects the words after the program's name, since reading starts at index 0. Throws at the first
// problem found. The checks after the loop depend on their order: the replay rules may switch
// headless on, and the window rules at the end rely on that.
Options ParseOptions(const std::vector<std::string>& args) {
    Options o;
    // o.fps has a usable value either way, so only this tells a given --fps from the default.
    bool fpsGiven = false;
    std::string safeAreaGiven; // as written, for the check against the screen
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word and moves i past it, so a branch must call it exactly once. A word
        // starting with two dashes is not taken as a value: "--data --headless" is refused instead
        // of naming a folder "--headless". A single dash passes, so "-5" reaches the flag's own
        // range check.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                throw UsageError(a + " needs a value");
            }
            return args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            auto n = ParseNumber<std::int64_t>(a, value());
            if (auto refusal = FramesRefusal(n, 1)) {
                throw UsageError("--frames " + *refusal);
            }
            o.frames = n;
        } else if (a == "--seconds") {
            auto s = ParseNumber<double>(a, value());
            // Written as a negation so that NaN, for which every comparison is false, is refused
            // too. The upper limit has to wait until after the loop, because a later --fps changes
            // how many frames this makes.
            if (!(s > 0) || !std::isfinite(s)) {
                throw UsageError("--seconds must be a positive number");
            }
            o.seconds = s;
        } else if (a == "--fps") {
            auto f = ParseNumber<double>(a, value());
            if (auto refusal = FpsRefusal(f)) {
                throw UsageError("--fps " + *refusal);
            }
            o.fps = f;
            fpsGiven = true;
        } else if (a == "--seed") {
            o.seed = ParseNumber<std::uint64_t>(a, value());
        } else if (a == "--data") {
            o.dataFolder = value();
        } else if (a == "--script") {
            o.scriptPath = value();
        } else if (a == "--state-out") {
            o.stateOutPath = value();
        } else if (a == "--screenshot") {
            o.screenshotPath = value();
        } else if (a == "--screen") {
            const std::string& size = value();
            auto x = size.find('x');
            if (x == std::string::npos) {
                throw UsageError("--screen: '" + size + "' is not a size like 540x960");
            }
            // "540x960" splits at the first x into 540 and 960. A missing side, as in "540x",
            // leaves an empty text that ParseNumber refuses.
            o.screenWidth = ParseNumber<int>(a, size.substr(0, x));
            o.screenHeight = ParseNumber<int>(a, size.substr(x + 1));
            if (auto refusal = ScreenRefusal(o.screenWidth, o.screenHeight)) {
                throw UsageError("--screen: '" + size + "' " + *refusal);
            }
        } else if (a == "--density") {
            const std::string& text = value();
            const double d = ParseNumber<double>(a, text);
            // The negated range also refuses NaN. The check is made on the double, before it is
            // narrowed to float.
            if (!(d >= MIN_DENSITY && d <= MAX_DENSITY)) {
                throw UsageError("--density: '" + text + "' must be between " + Shortest(MIN_DENSITY) +
                                 " and " + Shortest(MAX_DENSITY));
            }
            o.density = static_cast<float>(d);
        } else if (a == "--safe-area") {
            const std::string& text = value();
            // In the order the flag lists them, so that the i-th number lands in the i-th side.
            float* sides[] = {&o.safeTop, &o.safeRight, &o.safeBottom, &o.safeLeft};
            std::size_t start = 0;
            for (std::size_t i = 0; i < 4; ++i) {
                const std::size_t comma = text.find(',', start);
                // Asks for exactly three commas: the first three rounds must find one and the
                // fourth must not. "1,2,3" fails in the third round, "1,2,3,4,5" in the fourth.
                if ((i < 3) != (comma != std::string::npos)) {
                    throw UsageError(
                        "--safe-area: '" + text +
                        "' is not four insets in pixels like 88,0,68,0 (top, right, bottom, left)");
                }
                const std::string part = text.substr(start, i < 3 ? comma - start : std::string::npos);
                const double inset = ParseNumber<double>(a, part);
                if (!(inset >= 0 && inset <= MAX_SCREEN)) {
                    throw UsageError("--safe-area: '" + part + "' in '" + text + "' must be between 0 and " +
                                     std::to_string(MAX_SCREEN) + " pixels");
                }
                *sides[i] = static_cast<float>(inset);
                // After the fourth number comma is npos and this wraps round to 0, but the loop
                // ends there and start is not read again.
                start = comma + 1;
            }
            safeAreaGiven = text;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--levels") {
            const std::string& range = value();
            auto dash = range.find('-');
            if (dash == std::string::npos) {
                throw UsageError("--levels: '" + range + "' is not a range like 1-99");
            }
            // "3-7" gives 3 and 7, and "5-5" plays a single level. The split is at the first dash,
            // so "-3-5" leaves an empty first number and is refused by ParseNumber.
            o.firstLevel = ParseNumber<int>(a, range.substr(0, dash));
            o.lastLevel = ParseNumber<int>(a, range.substr(dash + 1));
            if (o.firstLevel < 1 || o.lastLevel < o.firstLevel) {
                throw UsageError("--levels: '" + range + "' must run from 1 or more upwards, like 1-99");
            }
        } else if (a == "--level-file") {
            o.levelFile = value();
            // value() lets an empty word through, such as a quoted shell variable that is not set.
            if (o.levelFile.empty()) {
                throw UsageError("--level-file needs a file name");
            }
        } else if (a == "--set-pref") {
            o.preferenceSettings.push_back(ParsePreferenceSetting(a, value()));
        } else if (a == "--ads") {
            // The ad parsers report bad text as std::invalid_argument. ReadCommandLine catches
            // only UsageError, so the message is passed on as one, with the flag's name in front.
            try {
                o.adFill = platform::ads::ParseAdFills(value());
            } catch (const std::invalid_argument& e) {
                throw UsageError("--ads: " + std::string(e.what()));
            }
        } else if (a == "--ad-reward") {
            try {
                o.adReward = platform::ads::ParseAdReward(value());
            } catch (const std::invalid_argument& e) {
                throw UsageError("--ad-reward: " + std::string(e.what()));
            }
        } else if (a == "--date") {
            const std::string& text = value();
            o.date = ParseDate(text);
            if (!o.date) {
                throw UsageError("--date: '" + text + "' is not a date like 2026-01-05");
            }
        } else if (a == "--ad-latency") {
            auto s = ParseNumber<double>(a, value());
            // Zero is allowed here, unlike for --seconds. NaN fails the first test and infinity
            // the second.
            if (!(s >= 0) || !std::isfinite(s)) {
                throw UsageError("--ad-latency must be zero or more seconds");
            }
            o.adLatency = s;
        } else if (a == "--memory-store") {
            o.memoryStore = true;
        } else if (a == "--record") {
            o.recordPath = value();
        } else if (a == "--replay") {
            o.replayPath = value();
        } else if (a == "--window") {
            o.replayInWindow = true;
        } else if (a == "--print-startup") {
            o.printStartup = true;
        } else if (a == "--quit-after-frames") {
            auto n = ParseNumber<std::int64_t>(a, value());
            if (n < 1) {
                throw UsageError("--quit-after-frames must be at least 1");
            }
            o.quitAfterFrames = n;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            // Also reached by a bare word that no flag took as its value.
            throw UsageError("unknown option '" + a + "'");
        }
    }
    // Checked against the final headless screen (a window's is known only once it is open): the insets
    // must leave some of it.
    if (o.headless && !safeAreaGiven.empty() &&
        (o.safeTop + o.safeBottom >= static_cast<float>(o.screenHeight) ||
         o.safeLeft + o.safeRight >= static_cast<float>(o.screenWidth))) {
        throw UsageError("--safe-area: '" + safeAreaGiven + "' leaves nothing of the " +
                         std::to_string(o.screenWidth) + "x" + std::to_string(o.screenHeight) + " screen");
    }
    // A --levels that was accepted leaves firstLevel at 1 or more, so a positive value stands for
    // the flag having been given.
    if (o.firstLevel > 0 && !o.autoplay) {
        throw UsageError("--levels needs --autoplay");
    }
    // At this point headless still means that --headless itself was typed; the next step sets it
    // for replays.
    if (o.replayInWindow && (o.replayPath.empty() || o.headless)) {
        throw UsageError("--window goes with --replay, without --headless");
    }
    // Done before the headless checks further down, so that a replay without --window may use
    // --state-out and --screenshot without --headless being typed.
    if (!o.replayPath.empty() && !o.replayInWindow) {
        o.headless = true;
    }
    if (!o.replayPath.empty()) {
        // Searches the words as typed, because the fields hold defaults that look the same as
        // given values. A match is certain to be a flag and not some flag's value, since value()
        // refuses words that start with two dashes.
        for (const char* flag :
             {"--record", "--script", "--autoplay", "--levels", "--frames", "--seconds", "--fps", "--seed",
              "--ads", "--ad-reward", "--ad-latency", "--date", "--set-pref", "--level-file", "--screen",
              "--density", "--safe-area", "--quit-after-frames"}) {
            for (const auto& a : args) {
                if (a == flag) {
                    throw UsageError(std::string(flag) + " cannot go with --replay: the recording sets it");
                }
            }
        }
    }
    if (o.frames && o.seconds) {
        throw UsageError("give --frames or --seconds, not both");
    }
    if (o.seconds) {
        // Checked as frames, with the final --fps: a run counts whole frames in 64 bits.
        const double frames = *o.seconds * o.fps;
        // Compared as a double before FrameLimit converts it: converting a double too large for 64
        // bits to an integer is undefined behaviour. A product that overflows to infinity is
        // refused here as well.
        if (!(frames <= static_cast<double>(MAX_FRAMES))) {
            throw UsageError("--seconds: " + Shortest(*o.seconds) + " s at " + Shortest(o.fps) +
                             " fps is more than the longest run (" + std::to_string(MAX_FRAMES) + " frames)");
        }
        // FrameLimit has a value here because seconds is set. It can be 0 for a tiny positive
        // time: 1e-12 s at 60 fps is less than the 1e-9 that FrameLimit subtracts.
        if (*o.FrameLimit() < 1) {
            throw UsageError("--seconds must be a positive number: " + Shortest(*o.seconds) + " s at " +
                             Shortest(o.fps) + " fps runs no frame");
        }
    }
    if (o.headless && o.quitAfterFrames) {
        throw UsageError("--quit-after-frames is for the window; give --frames with --headless");
    }
    // Flags that mean nothing in a window are refused rather than ignored. For a replay in a
    // window only --state-out and --screenshot can still be caught here, as the replay check has
    // already refused the others.
    if (!o.headless) {
        for (const char* flag : {"--frames", "--seconds", "--script", "--state-out", "--screenshot",
                                 "--screen", "--autoplay", "--levels", "--date"}) {
            for (const auto& a : args) {
                if (a == flag) {
                    throw UsageError(std::string(flag) + " needs --headless");
                }
            }
        }
        if (fpsGiven) {
            throw UsageError("--fps needs --headless");
        }
    }
    return o;
}

// Returns the exit code when the program should end at once, or nullopt when it should go on with
// the options filled in. After a refusal the caller's options are unchanged, because ParseOptions
// throws before the assignment.
std::optional<int> ReadCommandLine(const std::vector<std::string>& args, const char* version,
                                   Options& options, std::ostream& out, std::ostream& err) {
    try {
        options = ParseOptions(args);
    } catch (const UsageError& e) {
        err << "ringfall: " << e.what() << "\n" << USAGE;
        return 2;
    }
    // Looked at only once the whole line has parsed, so --help beside an unknown flag ends with 2.
    // With both --help and --version, the help is printed.
    if (options.help) {
        out << USAGE;
        return 0;
    }
    if (options.version) {
        out << "ringfall " << version << "\n";
        return 0;
    }
    return std::nullopt;
}

} // namespace host
