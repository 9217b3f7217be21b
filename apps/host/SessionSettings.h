// What a session is made of, as the command line gives it and a recording writes it down: the seed, the
// screen, the levels and the bot, the simulated networks, the date and the values written to the store
// before the first scene. The options hold one and a recording holds one, so that a replay runs with the
// settings the session had; the limits here are the ones both are checked against.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/PreferenceValue.h"
#include "platform/ads/SimulatedAdSettings.h"

namespace host {

// One --set-pref: a value written to the preference store before the first scene is built.
struct PreferenceSetting {
    std::string key;
    platform::PreferenceValue value;
};

// A screen from a thumbnail to a large tablet, each way.
constexpr int MIN_SCREEN = 64;
constexpr int MAX_SCREEN = 4096;
// The fixed clock's rate.
constexpr double MIN_FPS = 1;
constexpr double MAX_FPS = 1000;
// Pixels per density-independent pixel: from a low-density desktop screen to the densest phones.
constexpr double MIN_DENSITY = 0.5;
constexpr double MAX_DENSITY = 8;
// The longest run: a billion frames, over half a year at 60 frames a second. A count past it is a slip (or a
// damaged file), not a run anybody waits for.
constexpr std::int64_t MAX_FRAMES = 1'000'000'000;

struct SessionSettings {
    std::uint64_t seed = 1;
    // The screen the game lays its UI out on and screenshots show.
    int screenWidth = 540; // the default is SCREENSHOT_WIDTH x SCREENSHOT_HEIGHT
    int screenHeight = 960;
    // The screen's density, pixels per density-independent pixel (0: the door's own: the window's, the
    // browser's; 1 headless), and the insets of its safe area in pixels (what a notch covers).
    float density = 0;
    float safeTop = 0, safeRight = 0, safeBottom = 0, safeLeft = 0;
    std::string levelFile; // empty: the content folder's levels.json
    bool autoplay = false;
    // Levels to play with --autoplay, numbered from 1 as the HUD shows them; 0 when not given.
    int firstLevel = 0;
    int lastLevel = 0;
    // The simulated ad networks: whether they fill requests and how long a load takes, in seconds.
    platform::ads::AdFills adFill;
    double adLatency = 0.5;
    // What the primary network's rewarded unit reports when a video is watched to the end.
    platform::ads::Reward adReward{"Coins", 1};
    // The fixed clock's date; empty: the system's local date at the start of the run.
    std::optional<std::chrono::year_month_day> date;
    // Written to the preference store before the first scene, in order, so that a later one wins: the
    // --set-pref values, or in a recording the whole store as the first scene found it.
    std::vector<PreferenceSetting> preferenceSettings;
};

// Why a screen of that size is refused ("must be between 64 and 4096 pixels each way"), or nothing.
std::optional<std::string> ScreenRefusal(std::int64_t width, std::int64_t height);
// Why a run of that many frames is refused, or nothing; `least` is the fewest a run may have.
std::optional<std::string> FramesRefusal(std::int64_t frames, std::int64_t least);
// Why a fixed clock of that rate is refused, or nothing.
std::optional<std::string> FpsRefusal(double fps);

} // namespace host
