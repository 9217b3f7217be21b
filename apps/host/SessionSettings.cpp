/*
 * Checks a screen size, a frame count and a clock rate against the limits in the header, which are
 * themselves allowed values; each check returns the end of a sentence for the caller to put the
 * setting's name before, or nothing when the value is accepted.
 */
#include "apps/host/SessionSettings.h"

#include <cmath>

namespace host {

std::optional<std::string> ScreenRefusal(std::int64_t width, std::int64_t height) {
    if (width < MIN_SCREEN || width > MAX_SCREEN || height < MIN_SCREEN || height > MAX_SCREEN) {
        return "must be between " + std::to_string(MIN_SCREEN) + " and " + std::to_string(MAX_SCREEN) +
               " pixels each way";
    }
    return std::nullopt;
}

std::optional<std::string> FramesRefusal(std::int64_t frames, std::int64_t least) {
    if (frames < least) {
        return "must be at least " + std::to_string(least);
    }
    if (frames > MAX_FRAMES) {
        return "must be at most " + std::to_string(MAX_FRAMES) + " (the longest run)";
    }
    return std::nullopt;
}

std::optional<std::string> FpsRefusal(double fps) {
    // Asked as "not within" so that NaN, which fails every comparison, is refused too.
    if (!(fps >= MIN_FPS && fps <= MAX_FPS)) {
        return "must be between 1 and 1000 frames a second";
    }
    return std::nullopt;
}

} // namespace host
