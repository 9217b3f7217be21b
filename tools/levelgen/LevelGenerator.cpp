#include "tools/levelgen/LevelGenerator.h"

#include <algorithm>
#include <cstdio>

namespace levelgen {

namespace {

// A small generator of our own, so that the content depends on nothing but the seed. All the arithmetic
// below is in integers (difficulty in thousandths), so the text is the same on every compiler and platform.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // An integer in [0, n).
    int Below(int n) {
        return n <= 1 ? 0 : static_cast<int>(((Next() >> 32) * static_cast<std::uint64_t>(n)) >> 32);
    }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Chance(int permille) { return Below(1000) < permille; }

private:
    std::uint64_t state;
};

int Lerp(int from, int to, int permille) {
    return from + (to - from) * permille / 1000;
}

std::array<float, 4> Hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, 1.0f};
}

std::vector<RingType> RingTypes() {
    return {
        {"Eight segments", 8, "ring8"}, {"Ten segments", 10, "ring10"}, {"Twelve segments", 12, "ring12"}};
}

// Ring colours stay light and saturated so the dark obstacle segments read at a glance; the backgrounds are
// soft, apart from two dusky ones whose rings are brighter still.
std::vector<ColorPreset> Presets() {
    return {
        {"Sunrise", Hex(0xFF7A6B), Hex(0xFFC15E), Hex(0xFFE8D6), Hex(0xE3D5F5)},
        {"Lagoon", Hex(0x3DDAD7), Hex(0x4A8FE7), Hex(0xE0F7F6), Hex(0xBFD9F7)},
        {"Orchard", Hex(0xA8D94A), Hex(0xF9C74F), Hex(0xFBF6DC), Hex(0xD5EBC8)},
        {"Orchid", Hex(0xB07CF0), Hex(0xF072B6), Hex(0xF1E6FB), Hex(0xFBDDEB)},
        {"Ember", Hex(0xFF9F43), Hex(0xEE5A5A), Hex(0xFFEBD2), Hex(0xF7CFC8)},
        {"Mint", Hex(0x52D98C), Hex(0x2BB5B0), Hex(0xE6F8EC), Hex(0xC8E9E6)},
        {"Candy", Hex(0xFF8FB8), Hex(0x7DB6FF), Hex(0xFFE9F1), Hex(0xDCE8FF)},
        {"Meadow", Hex(0xF4E36B), Hex(0x7DD56F), Hex(0xEAF6FF), Hex(0xCFEAD6)},
        {"Dusk", Hex(0xFFD166), Hex(0xFF7B6E), Hex(0x5B5190), Hex(0xC97B9A)},
        {"Deep sea", Hex(0x5CE1E6), Hex(0x5B8CFF), Hex(0x1F2F57), Hex(0x3E5C99)},
    };
}

std::string Rotated(const std::string& ring, int by) {
    int k = static_cast<int>(ring.size());
    std::string out(ring.size(), '0');
    for (int i = 0; i < k; ++i) {
        out[static_cast<std::size_t>(((i + by) % k + k) % k)] = ring[static_cast<std::size_t>(i)];
    }
    return out;
}

// One obstacle pattern: up to two contiguous obstacle runs, every normal stretch at least MinSafeSegments.
std::string MakePattern(int segments, int difficulty, SplitMix64& rng) {
    const int minSafe = MinSafeSegments(segments);
    int runs = 1;
    if (difficulty > 350 && segments - 2 * minSafe >= 2 && rng.Chance(Lerp(0, 600, difficulty))) {
        runs = 2;
    }
    const int maxObstacles = segments - runs * minSafe;
    const int lo = std::max(runs, Lerp(1, maxObstacles * 45 / 100, difficulty));
    const int hi = std::max(lo, Lerp(2, maxObstacles, difficulty));
    const int obstacles = std::min(rng.Between(lo, hi), maxObstacles);
    const int normals = segments - obstacles;

    std::string ring;
    if (runs == 1) {
        ring = std::string(static_cast<std::size_t>(obstacles), '1') +
               std::string(static_cast<std::size_t>(normals), '0');
    } else {
        int first = 1 + rng.Below(obstacles - 1);
        int gap = minSafe + rng.Below(normals - 2 * minSafe + 1);
        ring = std::string(static_cast<std::size_t>(first), '1') +
               std::string(static_cast<std::size_t>(gap), '0') +
               std::string(static_cast<std::size_t>(obstacles - first), '1') +
               std::string(static_cast<std::size_t>(normals - gap), '0');
    }
    return ring;
}

// A stack of rings whose one obstacle run turns a segment further on every ring, a whole turn round: the
// ball, which turns only 3 degrees a ring while held, meets the run somewhere in it whatever its angle.
void AddSweep(std::vector<std::string>& fromTop, int segments, int obstacles, int direction,
              SplitMix64& rng) {
    const std::string pattern = std::string(static_cast<std::size_t>(obstacles), '1') +
                                std::string(static_cast<std::size_t>(segments - obstacles), '0');
    const int start = rng.Below(segments);
    for (int j = 0; j < segments; ++j) {
        fromTop.push_back(Rotated(pattern, start + direction * j));
    }
}

// The first levels teach, one thing each: holding smashes (level 1 has no obstacle), then an obstacle that
// cannot be held through, so the finger has to let go and press again (level 2 once, level 3 twice, the
// second time turning the other way and wider).
GeneratedLevel TutorialLevel(int index, int typeIndex, int segments, SplitMix64& rng) {
    const std::string clear(static_cast<std::size_t>(segments), '0');
    std::vector<std::string> fromTop(static_cast<std::size_t>(TOP_CLEAR_RINGS), clear);
    if (index == 0) {
        fromTop.insert(fromTop.end(), static_cast<std::size_t>(9 + rng.Below(3)), clear);
    } else {
        fromTop.insert(fromTop.end(), 2, clear);
        AddSweep(fromTop, segments, std::max(1, segments / 8), 1, rng);
        if (index == 2) {
            fromTop.insert(fromTop.end(), 3, clear);
            AddSweep(fromTop, segments, std::max(2, segments / 4), -1, rng);
        }
        fromTop.insert(fromTop.end(), 2, clear);
    }
    fromTop.insert(fromTop.end(), static_cast<std::size_t>(BOTTOM_CLEAR_RINGS), clear);
    GeneratedLevel level;
    level.ringType = typeIndex;
    level.rings.assign(fromTop.rbegin(), fromTop.rend());
    return level;
}

// Where a level teaches the combo: a clear run long enough to fill the bar in one hold, then a wall of the
// narrowest safe stretches turning a segment a ring, which the combo smashes through and a careful player
// can only pass ring by ring.
void AddComboSection(std::vector<std::string>& fromTop, int segments, SplitMix64& rng) {
    const std::string clear(static_cast<std::size_t>(segments), '0');
    fromTop.insert(fromTop.end(), static_cast<std::size_t>(COMBO_RUN_RINGS), clear);
    const int minSafe = MinSafeSegments(segments);
    const std::string wall = std::string(static_cast<std::size_t>(segments - minSafe), '1') +
                             std::string(static_cast<std::size_t>(minSafe), '0');
    const int start = rng.Below(segments);
    const int direction = rng.Chance(500) ? 1 : -1;
    const int length = COMBO_WALL_RINGS + rng.Below(3);
    for (int j = 0; j < length; ++j) {
        fromTop.push_back(Rotated(wall, start + direction * j));
    }
    fromTop.insert(fromTop.end(), 2, clear);
}

GeneratedLevel GenerateLevel(int index, int typeIndex, int segments, SplitMix64& rng) {
    if (index < TUTORIAL_LEVELS) {
        return TutorialLevel(index, typeIndex, segments, rng);
    }
    const int curve = index * 1000 / (LEVEL_COUNT - 1); // 0 for the first level, 1000 for the last
    const int eased = curve * (curve + 1000) / 2000;    // grows slowly first, then faster
    const int ringCount = 16 + 92 * eased / 1000 + rng.Below(4);
    const int minShared = MinSharedSegments(segments);
    const std::string clear(static_cast<std::size_t>(segments), '0');
    // Past the first levels, one tower in two teaches the combo, and from the middle of the game every one
    // needs it, somewhere in its upper half.
    const bool combo = ringCount >= COMBO_MIN_RINGS && (curve >= 500 || rng.Chance(500));
    const int comboAt = combo ? TOP_CLEAR_RINGS + rng.Below(std::max(1, ringCount / 3)) : -1;

    // Built in play order, top ring first, and turned round at the end.
    std::vector<std::string> fromTop(static_cast<std::size_t>(TOP_CLEAR_RINGS), clear);
    const int body = ringCount - BOTTOM_CLEAR_RINGS;
    bool comboPlaced = !combo;
    int comboEnd = 0;
    while (static_cast<int>(fromTop.size()) < body) {
        if (!comboPlaced && static_cast<int>(fromTop.size()) >= comboAt) {
            comboPlaced = true;
            AddComboSection(fromTop, segments, rng);
            comboEnd = static_cast<int>(fromTop.size());
            continue;
        }
        // The tower grows harder towards its bottom.
        const int progress = static_cast<int>(fromTop.size()) * 1000 / ringCount;
        const int difficulty = std::min(1000, curve + progress * 150 / 1000);

        const int clearRings = Lerp(3, 0, difficulty) + rng.Below(2);
        for (int i = 0; i < clearRings; ++i) {
            fromTop.push_back(clear);
        }

        const std::string pattern = MakePattern(segments, difficulty, rng);
        const int length = Lerp(1, 5, difficulty) + rng.Below(Lerp(2, 4, difficulty) + 1);
        int shiftEvery = 0;
        int direction = 1;
        // Stacks that turn a segment every ring or two bring the obstacle to the ball without warning: the
        // grace window after the probe is what saves a late release.
        if (rng.Chance(Lerp(250, 800, difficulty))) {
            shiftEvery = 1 + rng.Below(2);
            direction = rng.Chance(500) ? 1 : -1;
        }

        // The first ring of the stack turns to where it shares a wide enough stretch with the ring above;
        // a clear ring goes between them when no turn does.
        int rotation = rng.Below(segments);
        bool placed = false;
        for (int attempt = 0; attempt < segments && !placed; ++attempt) {
            if (SharedNormalRun(fromTop.back(), Rotated(pattern, rotation + attempt)) >= minShared) {
                rotation += attempt;
                placed = true;
            }
        }
        if (!placed) {
            fromTop.push_back(clear);
        }
        for (int j = 0; j < length; ++j) {
            int turn = rotation + (shiftEvery > 0 ? direction * (j / shiftEvery) : 0);
            std::string ring = Rotated(pattern, turn);
            if (SharedNormalRun(fromTop.back(), ring) < minShared) {
                ring = fromTop.back(); // the same pattern again always shares its whole normal stretch
            }
            fromTop.push_back(ring);
        }
    }
    // Cut to length, but never inside the combo section.
    fromTop.resize(static_cast<std::size_t>(std::max(body, comboEnd)));
    fromTop.insert(fromTop.end(), static_cast<std::size_t>(BOTTOM_CLEAR_RINGS), clear);

    GeneratedLevel level;
    level.ringType = typeIndex;
    level.rings.assign(fromTop.rbegin(), fromTop.rend());
    return level;
}

int PickRingType(int index, SplitMix64& rng) {
    if (index < TUTORIAL_LEVELS) {
        return 0; // the widest segments while the game teaches
    }
    const int curve = index * 1000 / (LEVEL_COUNT - 1);
    // Weights of the 8-, 10- and 12-segment rings: wide segments first, finer rings later.
    std::array<int, 3> weights = curve < 200   ? std::array<int, 3>{70, 30, 0}
                                 : curve < 500 ? std::array<int, 3>{35, 40, 25}
                                               : std::array<int, 3>{20, 35, 45};
    int roll = rng.Below(100);
    for (int i = 0; i < 3; ++i) {
        if (roll < weights[static_cast<std::size_t>(i)]) {
            return i;
        }
        roll -= weights[static_cast<std::size_t>(i)];
    }
    return 2;
}

std::string NumberText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    std::string out = text;
    while (out.back() == '0') {
        out.pop_back();
    }
    if (out.back() == '.') {
        out.pop_back();
    }
    return out;
}

std::string ColorText(const std::array<float, 4>& c) {
    return "[" + NumberText(c[0]) + ", " + NumberText(c[1]) + ", " + NumberText(c[2]) + ", " +
           NumberText(c[3]) + "]";
}

// JSON strings here are our own names, so escaping quotes and backslashes is all that is needed.
std::string StringText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

constexpr int RINGS_PER_LINE = 6;

} // namespace

int MinSafeSegments(int segments) {
    return std::max(MIN_SAFE_SEGMENTS, (MIN_SAFE_DEGREES * segments + 359) / 360);
}

int MinSharedSegments(int segments) {
    return std::max(1, (MIN_SHARED_DEGREES * segments + 359) / 360);
}

int ObstacleRunCount(const std::string& ring) {
    const std::size_t k = ring.size();
    int runs = 0;
    for (std::size_t i = 0; i < k; ++i) {
        if (ring[i] == '1' && ring[(i + k - 1) % k] != '1') {
            ++runs;
        }
    }
    return runs == 0 && ring.find('1') != std::string::npos ? 1 : runs;
}

int ShortestNormalRun(const std::string& ring) {
    const std::size_t k = ring.size();
    const std::size_t firstObstacle = ring.find('1');
    if (firstObstacle == std::string::npos) {
        return static_cast<int>(k);
    }
    int shortest = static_cast<int>(k);
    int current = 0;
    // Starting just after an obstacle walks every normal stretch whole.
    for (std::size_t step = 1; step <= k; ++step) {
        char c = ring[(firstObstacle + step) % k];
        if (c == '1') {
            if (current > 0) {
                shortest = std::min(shortest, current);
            }
            current = 0;
        } else {
            ++current;
        }
    }
    return ring.find('0') == std::string::npos ? 0 : shortest;
}

int SharedNormalRun(const std::string& a, const std::string& b) {
    const std::size_t k = std::min(a.size(), b.size());
    int longest = 0;
    int current = 0;
    for (std::size_t step = 0; step < 2 * k; ++step) {
        std::size_t i = step % k;
        current = (a[i] == '0' && b[i] == '0') ? current + 1 : 0;
        longest = std::max(longest, current);
    }
    return std::min(longest, static_cast<int>(k));
}

std::string CheckLevel(const GeneratedLevel& level, int segments) {
    const int n = static_cast<int>(level.rings.size());
    for (int i = 0; i < n; ++i) {
        const std::string& ring = level.rings[static_cast<std::size_t>(i)];
        const std::string where = "ring " + std::to_string(i) + " \"" + ring + "\": ";
        if (static_cast<int>(ring.size()) != segments || ring.find_first_not_of("01") != std::string::npos) {
            return where + "not " + std::to_string(segments) + " characters of 0 and 1";
        }
        bool clearRing = i < BOTTOM_CLEAR_RINGS || i >= n - TOP_CLEAR_RINGS;
        if (clearRing && ring.find('1') != std::string::npos) {
            return where + "the rings at the top and bottom carry no obstacle";
        }
        if (ObstacleRunCount(ring) > MAX_OBSTACLE_RUNS) {
            return where + "more than " + std::to_string(MAX_OBSTACLE_RUNS) + " obstacle runs";
        }
        if (ShortestNormalRun(ring) < MinSafeSegments(segments)) {
            return where + "a normal stretch narrower than " + std::to_string(MinSafeSegments(segments)) +
                   " segments";
        }
        if (i + 1 < n && SharedNormalRun(ring, level.rings[static_cast<std::size_t>(i + 1)]) <
                             MinSharedSegments(segments)) {
            return where + "shares fewer than " + std::to_string(MinSharedSegments(segments)) +
                   " normal segments in a row with the ring above";
        }
    }
    return {};
}

LevelContent GenerateLevels(std::uint64_t seed) {
    LevelContent content;
    content.ringTypes = RingTypes();
    content.presets = Presets();
    SplitMix64 master(seed);
    for (int index = 0; index < LEVEL_COUNT; ++index) {
        // Every level draws from its own stream, so a change to how one level is built leaves the others be.
        SplitMix64 rng(master.Next());
        int type = PickRingType(index, rng);
        content.levels.push_back(
            GenerateLevel(index, type, content.ringTypes[static_cast<std::size_t>(type)].segments, rng));
    }
    return content;
}

std::string WriteLevelsJson(const LevelContent& content) {
    std::string out = "{\n  \"levelPlatformTypes\": [\n";
    for (std::size_t i = 0; i < content.ringTypes.size(); ++i) {
        const RingType& t = content.ringTypes[i];
        out += "    {\"name\": " + StringText(t.name) +
               ", \"elementsAmount\": " + std::to_string(t.segments) +
               ", \"templateId\": " + StringText(t.templateId) + "}";
        out += i + 1 < content.ringTypes.size() ? ",\n" : "\n";
    }
    out += "  ],\n  \"levelColorPresets\": [\n";
    for (std::size_t i = 0; i < content.presets.size(); ++i) {
        const ColorPreset& p = content.presets[i];
        out += "    {\"name\": " + StringText(p.name) + ",\n";
        out += "     \"startColor\": " + ColorText(p.startColor) +
               ", \"endColor\": " + ColorText(p.endColor) + ",\n";
        out += "     \"cameraStartColor\": " + ColorText(p.cameraStartColor) +
               ", \"cameraEndColor\": " + ColorText(p.cameraEndColor) + "}";
        out += i + 1 < content.presets.size() ? ",\n" : "\n";
    }
    out += "  ],\n  \"levels\": [\n";
    for (std::size_t i = 0; i < content.levels.size(); ++i) {
        const GeneratedLevel& level = content.levels[i];
        out +=
            "    {\"levelPlatformTypeID\": " + std::to_string(level.ringType) + ", \"levelPlatformsData\": [";
        for (std::size_t r = 0; r < level.rings.size(); ++r) {
            out += r % RINGS_PER_LINE == 0 ? "\n      " : " ";
            out += "\"" + level.rings[r] + "\"";
            if (r + 1 < level.rings.size()) {
                out += ",";
            }
        }
        out += "\n    ]}";
        out += i + 1 < content.levels.size() ? ",\n" : "\n";
    }
    out += "  ]\n}\n";
    return out;
}

} // namespace levelgen
