#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "engine/audio/WavClip.h"

namespace {

// What the game expects of its own sounds: short mono 44.1 kHz clips, loud enough, never clipped, small.
TEST(ShippedSoundsTest, EverySoundIsAShortSmallMonoClip) {
    struct Expected {
        const char* file;
        double maxSeconds;
    };
    for (Expected e : {Expected{"smash.wav", 0.5}, Expected{"bounce.wav", 0.3}, Expected{"hit.wav", 0.15},
                       Expected{"death.wav", 1.0}, Expected{"win.wav", 1.0}}) {
        SCOPED_TRACE(e.file);
        const std::string path = std::string(RINGFALL_SOUNDS_DIR) + "/" + e.file;
        EXPECT_LT(std::filesystem::file_size(path), 100u * 1024u);
        const engine::AudioClip clip = engine::LoadWavClip(path);
        EXPECT_EQ(clip.channels, 1);
        EXPECT_EQ(clip.sampleRate, 44100);
        EXPECT_GT(clip.LengthSeconds(), 0.03);
        EXPECT_LE(clip.LengthSeconds(), e.maxSeconds);
        int peak = 0;
        for (short s : *clip.samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        EXPECT_GT(peak, 32767 / 2);
        EXPECT_LT(peak, 32767);
        // Each sound ends in silence, so cutting it off never clicks.
        EXPECT_LT(std::abs(static_cast<int>(clip.samples->back())), 16);
    }
}

} // namespace
