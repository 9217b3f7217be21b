#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "engine/audio/ClipFile.h"
#include "tools/soundgen/SoundRecipes.h"
#include "tools/soundgen/Synth.h"

namespace {

// The shipped files decode to what soundgen synthesised, sample for sample in time: the same number of
// frames, no shift at the start (a delay of even one sample drops the noise bursts' match to nothing), the
// same loudness, and the waveform within the coding noise of a modest Vorbis quality.
TEST(SoundgenFidelityTest, EveryShippedFileDecodesToItsRecipe) {
    for (const soundgen::Recipe& recipe : soundgen::Recipes()) {
        SCOPED_TRACE(recipe.fileName);
        const std::vector<double> source = recipe.make();
        const engine::AudioClip clip =
            engine::LoadAudioClip(std::string(RINGFALL_SOUNDS_DIR) + "/" + recipe.fileName);
        EXPECT_EQ(clip.sampleRate, soundgen::SAMPLE_RATE);
        const auto decoded = clip.Samples();
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->size(), source.size());
        double signal = 0.0;
        double heard = 0.0;
        double noise = 0.0;
        for (std::size_t i = 0; i < source.size(); ++i) {
            const double s = std::clamp(source[i], -1.0, 1.0) * 32767.0;
            const double d = (*decoded)[i];
            signal += s * s;
            heard += d * d;
            noise += (d - s) * (d - s);
        }
        EXPECT_NEAR(10.0 * std::log10(heard / signal), 0.0, 1.5) << "loudness in dB";
        EXPECT_GT(10.0 * std::log10(signal / noise), 10.0) << "signal to coding noise in dB";
    }
}

} // namespace
