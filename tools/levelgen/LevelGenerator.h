// Generates the game's level content (ring types, colour presets, 99 levels) from a seed along a difficulty
// curve, and writes it in the level file format. The same seed always gives the same text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace levelgen {

constexpr std::uint64_t DEFAULT_SEED = 7741;
constexpr int LEVEL_COUNT = 99;

// The rules every generated ring keeps, so that a good player (and the bot) can always get through.
// The tower turns 60 degrees per second, so 60 degrees of arc is one second under the ball.
constexpr int MIN_SAFE_DEGREES = 90;   // every stretch of normal segments on a ring spans at least this
constexpr int MIN_SAFE_SEGMENTS = 3;   // ... and at least this many segments
constexpr int MIN_SHARED_DEGREES = 60; // neighbouring rings share a normal stretch at least this wide
constexpr int MAX_OBSTACLE_RUNS = 2;   // obstacles on a ring form at most this many contiguous runs
constexpr int TOP_CLEAR_RINGS = 3;     // the rings where the ball starts carry no obstacle
constexpr int BOTTOM_CLEAR_RINGS = 1;

// The difficulty curve: levels 1 to TUTORIAL_LEVELS teach holding and letting go; past them, towers of at
// least COMBO_MIN_RINGS rings carry a clear run of COMBO_RUN_RINGS (more than the tuning's
// comboRequireColums, 20, so that one hold fills the bar) before a wall of COMBO_WALL_RINGS or more rings
// with the narrowest safe stretch.
constexpr int TUTORIAL_LEVELS = 3;
constexpr int COMBO_MIN_RINGS = 40;
constexpr int COMBO_RUN_RINGS = 24;
constexpr int COMBO_WALL_RINGS = 5;

struct RingType {
    std::string name;
    int segments = 0;
    std::string templateId;
};

struct ColorPreset {
    std::string name;
    std::array<float, 4> startColor, endColor, cameraStartColor, cameraEndColor;
};

struct GeneratedLevel {
    int ringType = 0;
    std::vector<std::string> rings; // bottom ring first; '0' normal, '1' obstacle, one character per segment
};

struct LevelContent {
    std::vector<RingType> ringTypes;
    std::vector<ColorPreset> presets;
    std::vector<GeneratedLevel> levels;
};

LevelContent GenerateLevels(std::uint64_t seed);

// The content in the level file format, laid out for reading: one line per ring type and preset colour pair,
// several rings per line.
std::string WriteLevelsJson(const LevelContent& content);

// Fewest segments a stretch of normal segments may have on a ring of `segments` segments.
int MinSafeSegments(int segments);
// Fewest segments of a stretch two neighbouring rings of `segments` segments must share.
int MinSharedSegments(int segments);

// Measures used by the rules above; rings are cyclic ("1000001" has one obstacle run of two).
int ObstacleRunCount(const std::string& ring);
// Shortest stretch of normal segments between two obstacle runs (the ring's length when it has none).
int ShortestNormalRun(const std::string& ring);
// Longest stretch of segment indices that are normal on both rings (of equal length).
int SharedNormalRun(const std::string& a, const std::string& b);

// Empty when the level keeps every rule, otherwise what is wrong, naming the ring.
std::string CheckLevel(const GeneratedLevel& level, int segments);

} // namespace levelgen
