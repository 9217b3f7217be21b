#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "engine/audio/ClipFile.h"

namespace {

// What the game expects of its own sounds: short mono 44.1 kHz clips, loud enough, never clipped, small.
// Their lengths are those of the sounds as they were first shipped, frame for frame, so that a sound ends
// on the same frame of play on every door whatever form the files take.
TEST(ShippedSoundsTest, EverySoundIsAShortSmallMonoClipOfItsOwnLength) {
    struct Expected {
        const char* file;
        std::size_t frames;
    };
    for (Expected e : {Expected{"smash.ogg", 13230}, Expected{"bounce.ogg", 7056}, Expected{"hit.ogg", 3087},
                       Expected{"death.ogg", 28665}, Expected{"win.ogg", 37485}}) {
        SCOPED_TRACE(e.file);
        const std::string path = std::string(RINGFALL_SOUNDS_DIR) + "/" + e.file;
        EXPECT_LT(std::filesystem::file_size(path), 16u * 1024u);
        const engine::AudioClip clip = engine::LoadAudioClip(path);
        EXPECT_EQ(clip.channels, 1);
        EXPECT_EQ(clip.sampleRate, 44100);
        EXPECT_EQ(clip.FrameCount(), e.frames);
        const auto samples = clip.Samples();
        ASSERT_TRUE(samples);
        ASSERT_EQ(samples->size(), e.frames);
        int peak = 0;
        for (short s : *samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        EXPECT_GT(peak, 32767 / 2);
        EXPECT_LT(peak, 32767);
        // Each sound fades out to silence, so cutting it off never clicks: what is left in the last 2 ms,
        // coding noise included, is below -50 dB of full scale.
        double energy = 0.0;
        const std::size_t tail = 88;
        for (std::size_t i = samples->size() - tail; i < samples->size(); ++i) {
            energy += static_cast<double>((*samples)[i]) * (*samples)[i];
        }
        EXPECT_LT(std::sqrt(energy / tail), 32767.0 * std::pow(10.0, -50.0 / 20.0));
    }
}

} // namespace
