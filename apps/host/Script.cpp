/*
 * Reads the text of a timed input script into a list of events in frame order. LoadScript fetches
 * the whole file and hands it to ParseScript, which cuts comments, splits each line into words and
 * checks the frame, the event's name and its arguments. The first bad line ends the parse with a
 * ScriptError, so a caller gets a complete script or none.
 */
#include "apps/host/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "platform/Files.h"

namespace host {

namespace {

// The whole word must be the number: "12x", an empty word, "+5" and a value too large for 64 bits
// are all refused.
bool ParseInt(const std::string& s, std::int64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

} // namespace

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

Script ParseScript(std::istream& in, const std::string& sourceName) {
    Script script;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        auto fail = [&](const std::string& what) {
            throw ScriptError(sourceName + ":" + std::to_string(lineNumber) + ": " + what);
        };
        // Cuts at the first # even inside a word, so "5 tap Play#2" taps Play.
        if (auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        std::vector<std::string> w = Words(line);
        if (w.empty()) {
            continue;
        }
        ScriptEvent e;
        e.line = lineNumber;
        // A failure throws, so the lines after each check may rely on it; w[1] below is read only
        // once two words are known to be there.
        if (!ParseInt(w[0], e.frame) || e.frame < 1) {
            fail("'" + w[0] + "' is not a frame number (1 or more)");
        }
        if (w.size() < 2) {
            fail("frame " + w[0] + " has no event");
        }
        const std::string& kind = w[1];
        // The words after the frame and the event's name: "10 press 540 960" has 2.
        std::size_t args = w.size() - 2;
        auto expectArgs = [&](std::size_t n) {
            if (args != n) {
                fail("'" + kind + "' takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") +
                     ", got " + std::to_string(args));
            }
        };
        if (kind == "press") {
            e.type = ScriptEvent::Type::Press;
            // The centre, 540 and 960, stands unless a position is given.
            e.position = {REFERENCE_SCREEN.x / 2, REFERENCE_SCREEN.y / 2};
            // A press takes no numbers or exactly two; one or three is refused by the count check.
            if (args != 0) {
                expectArgs(2);
                // nan and inf read as numbers but name no place on the screen.
                if (!ParseFloat(w[2], e.position.x) || !ParseFloat(w[3], e.position.y) ||
                    !std::isfinite(e.position.x) || !std::isfinite(e.position.y)) {
                    fail("press position '" + w[2] + " " + w[3] + "' is not two numbers");
                }
                // The edges count as on the screen: 0 and 1080 are accepted across, 0 and 1920
                // upwards.
                if (e.position.x < 0 || e.position.y < 0 || e.position.x > REFERENCE_SCREEN.x ||
                    e.position.y > REFERENCE_SCREEN.y) {
                    fail("press position is outside the 1080x1920 screen");
                }
            }
        } else if (kind == "release") {
            expectArgs(0);
            e.type = ScriptEvent::Type::Release;
        } else if (kind == "tap") {
            expectArgs(1);
            e.type = ScriptEvent::Type::Tap;
            e.target = w[2];
        } else if (kind == "background") {
            expectArgs(0);
            e.type = ScriptEvent::Type::Background;
        } else if (kind == "foreground") {
            expectArgs(0);
            e.type = ScriptEvent::Type::Foreground;
        } else if (kind == "quit") {
            expectArgs(0);
            e.type = ScriptEvent::Type::Quit;
        } else if (kind == "kill") {
            expectArgs(0);
            e.type = ScriptEvent::Type::Kill;
        } else {
            fail("unknown event '" + kind +
                 "' (expected press, release, tap, background, foreground, quit or kill)");
        }
        script.events.push_back(std::move(e));
    }
    // Lines may stand in any order in the file. The sort must be stable: frames 5, 3, 5 become 3,
    // 5, 5 with the two events of frame 5 in file order, so a press written before its release
    // stays before it.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return script;
}

Script LoadScript(const std::string& path) {
    // Named on the command line, so a pipe (`--script <(printf ...)`) is read to its end as well.
    std::string text;
    std::string error;
    // Anything but a completed read throws, so an unreadable script is never taken for an empty
    // one. A missing file gets its message here; for other failures the reader's own text is
    // passed on.
    switch (platform::ReadWholeFile(path, text, error, platform::FileSource::Named)) {
    case platform::ReadResult::Read:
        break;
    case platform::ReadResult::Missing:
        throw ScriptError(path + ": cannot open the script (no such file)");
    case platform::ReadResult::Failed:
        throw ScriptError(error);
    }
    std::istringstream in(text);
    return ParseScript(in, path);
}

} // namespace host
