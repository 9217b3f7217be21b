/*
 * Checks the WAV reader with files that WavBytes builds in memory, and a few written to disk. The
 * default WavBytes is a good mono 16-bit file, and each test changes just the fields it is about.
 * Good files must give exact samples and frame counts, and bad ones an AudioClipError that starts
 * with the path and names the problem.
 */
#include "engine/audio/WavClip.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

#include "tests/engine/audio/WavBytes.h"
#include "tests/platform/TempFolder.h"

namespace {

using engine::AudioClip;
using engine::AudioClipError;
using enginetest::WavBytes;

// The bytes are gone when this returns, so the clip has to own its samples.
AudioClip Parse(const WavBytes& wav, const std::string& path = "sounds/test.wav") {
    const std::string bytes = wav.Build();
    return engine::ParseWavClip(std::as_bytes(std::span<const char>(bytes)), path);
}

TEST(WavClipTest, ReadsMonoSamplesAndSkipsChunksItDoesNotKnow) {
    WavBytes wav;
    wav.extraChunk = "odd"; // an odd-sized chunk is padded; the reader must step over the pad byte
    wav.sampleRate = 22050;
    const AudioClip clip = Parse(wav);
    EXPECT_EQ(clip.name, "test");
    EXPECT_EQ(clip.sampleRate, 22050);
    EXPECT_EQ(clip.channels, 1);
    ASSERT_TRUE(clip.samples);
    // The list includes both ends of the 16-bit range, which would show a wrong sign or any
    // scaling.
    EXPECT_EQ(*clip.samples, (std::vector<short>{0, 1000, -1000, 32767, -32768}));
    EXPECT_EQ(clip.FrameCount(), 5u);
}

TEST(WavClipTest, ReadsStereoAsInterleavedFrames) {
    WavBytes wav;
    wav.channels = 2;
    wav.samples = {1, -1, 2, -2, 3, -3};
    const AudioClip clip = Parse(wav);
    EXPECT_EQ(clip.channels, 2);
    // Six samples in two channels make three frames; index 1 below is the right channel of the
    // first.
    EXPECT_EQ(clip.FrameCount(), 3u);
    EXPECT_DOUBLE_EQ(clip.LengthSeconds(), 3.0 / 44100.0);
    EXPECT_EQ((*clip.samples)[1], -1);
}

// The message is only a fragment, looked for anywhere in the error text.
struct Refusal {
    const char* what;
    WavBytes wav;
    const char* message;
};

// Every case starts from a fresh good file, so the one change is all that can be refused. A plain
// function pointer is enough because the lambdas capture nothing.
WavBytes With(void (*change)(WavBytes&)) {
    WavBytes wav;
    change(wav);
    return wav;
}

TEST(WavClipTest, RefusesWhatItCannotPlayNamingTheFileAndTheProblem) {
    // The sizes follow from the layout. The RIFF header takes 12 bytes and the format chunk 8 +
    // 16, ending at 36, so a cut at 30 falls inside that chunk. A cut at 8 loses the "WAVE" tag. A
    // block align of 3 contradicts mono 16-bit, which needs 2, and a claim of 1000 data bytes
    // exceeds the 10 present.
    const std::vector<Refusal> cases = {
        {"float samples", With([](WavBytes& w) { w.format = 3; }), "sample format 3 is not PCM"},
        {"8-bit", With([](WavBytes& w) { w.bitsPerSample = 8; }), "8-bit samples"},
        {"24-bit", With([](WavBytes& w) { w.bitsPerSample = 24; }), "24-bit samples"},
        {"surround", With([](WavBytes& w) { w.channels = 6; }), "6 channels"},
        {"no channels", With([](WavBytes& w) { w.channels = 0; }), "0 channels"},
        {"no sample rate", With([](WavBytes& w) { w.sampleRate = 0; }), "sample rate 0 Hz"},
        {"block align", With([](WavBytes& w) { w.blockAlign = 3; }), "block align 3"},
        {"no format", With([](WavBytes& w) { w.withFormat = false; }), "no format chunk"},
        {"no data", With([](WavBytes& w) { w.withData = false; }), "no data chunk"},
        {"data past the end", With([](WavBytes& w) { w.dataSizeOverride = 1000; }), "runs past the end"},
        {"half a frame", With([](WavBytes& w) {
             w.channels = 2;
             // Three 16-bit samples are 6 bytes, which is one stereo frame of 4 bytes and half of
             // another.
             w.samples = {1, 2, 3};
         }),
         "not a whole number of 4-byte frames"},
        {"cut short", With([](WavBytes& w) { w.truncateTo = 30; }), "runs past the end"},
        {"not RIFF", With([](WavBytes& w) { w.truncateTo = 8; }), "not a WAV file"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Parse(c.wav, "content/sounds/bad.wav");
            ADD_FAILURE() << "accepted";
        } catch (const AudioClipError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("content/sounds/bad.wav: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

TEST(WavClipTest, LoadsAFileAndNamesAMissingOneOrAFolder) {
    platform::testing::TempFolder folder;
    platform::testing::WriteFileBytes(folder / "ping.wav", WavBytes{}.Build());
    const AudioClip clip = engine::LoadWavClip(folder / "ping.wav");
    EXPECT_EQ(clip.name, "ping");
    EXPECT_EQ(clip.FrameCount(), 5u);

    const std::string missing = folder / "none.wav";
    try {
        engine::LoadWavClip(missing);
        ADD_FAILURE() << "a missing file loaded";
    } catch (const AudioClipError& e) {
        EXPECT_EQ(std::string(e.what()), missing + ": cannot be opened");
    }
    const std::string folderClip = folder / "folder.wav";
    // The folder carries a .wav name, so only its kind, not its extension or absence, can be the
    // reason for the refusal.
    std::filesystem::create_directory(folderClip);
    try {
        engine::LoadWavClip(folderClip);
        ADD_FAILURE() << "a folder loaded";
    } catch (const AudioClipError& e) {
        EXPECT_EQ(std::string(e.what()), folderClip + ": is a folder, not a file");
    }
}

} // namespace
