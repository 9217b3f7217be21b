/*
 * Checks how Ogg Vorbis files become clips, using shipped sounds both as they are and with chosen
 * bytes changed. Parsing checks the page structure and takes the length from the file, while the
 * audio is decoded at the first call to Samples. The damage is placed with PageStarts, and Reseal
 * then repairs the page checksum where a test wants the parser to get past it. Structural faults
 * therefore show as an AudioClipError from parsing, and undecodable audio only as a logged error
 * and null samples.
 */
#include "engine/audio/OggClip.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <span>
#include <string>

#include "engine/Engine.h"
#include "engine/audio/ClipFile.h"
#include "platform/Files.h"
#include "tests/platform/TempFolder.h"

namespace {

using engine::AudioClip;
using engine::AudioClipError;

// A shipped sound: two header pages and one of audio, 3,087 frames of mono at 44.1 kHz.
const std::string HIT = std::string(RINGFALL_CONTENT_DIR) + "/sounds/hit.ogg";
constexpr std::size_t HIT_FRAMES = 3087;

// A failed read is recorded as a test failure but does not stop the caller, since the fatal ASSERT
// macros cannot be used in a function that returns a value.
std::string FileBytes(const std::string& path) {
    std::string raw;
    std::string error;
    EXPECT_EQ(platform::ReadWholeFile(path, raw, error), platform::ReadResult::Read) << error;
    return raw;
}
std::string HitBytes() {
    return FileBytes(HIT);
}

AudioClip Parse(const std::string& bytes, const std::string& path = "sounds/hit.ogg") {
    return engine::ParseOggClip(std::as_bytes(std::span<const char>(bytes)), path);
}

// Where each page starts, read from the page headers.
std::vector<std::size_t> PageStarts(const std::string& bytes) {
    std::vector<std::size_t> starts;
    // An Ogg page header has 27 fixed bytes before its segment table, so the walk stops when fewer
    // than that remain.
    for (std::size_t at = 0; at + 27 <= bytes.size();) {
        starts.push_back(at);
        // Byte 26 holds the number of table entries, and each entry is the length of one segment.
        // With two entries of 255 and 10, the body is 265 bytes and the next page starts 27 + 2 +
        // 265 = 294 bytes further on.
        const std::size_t segments = static_cast<unsigned char>(bytes[at + 26]);
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) {
            body += static_cast<unsigned char>(bytes[at + 27 + i]);
        }
        at += 27 + segments + body;
    }
    return starts;
}

// Writes the page's checksum again after an edit, so that only the edit itself is wrong.
void Reseal(std::string& bytes, std::size_t pageStart, std::size_t pageEnd) {
    // The checksum covers its own four bytes as zeros, so they must be cleared before the sum is
    // taken.
    for (std::size_t i = 22; i < 26; ++i) {
        bytes[pageStart + i] = 0;
    }
    // Ogg's CRC-32 starts at zero, takes the highest bit first and has no final inversion, so the
    // common reflected CRC-32 would give a different value.
    std::uint32_t crc = 0;
    for (std::size_t i = pageStart; i < pageEnd; ++i) {
        crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    // The checksum is stored with its lowest byte first.
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[pageStart + 22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFFu);
    }
}

TEST(OggClipTest, KnowsItsLengthFromTheFileAndDecodesOnlyWhenAsked) {
    const AudioClip clip = engine::LoadAudioClip(HIT);
    EXPECT_EQ(clip.name, "hit");
    EXPECT_EQ(clip.channels, 1);
    EXPECT_EQ(clip.sampleRate, 44100);
    EXPECT_EQ(clip.FrameCount(), HIT_FRAMES);
    // A run that never plays the sound never decodes it.
    EXPECT_FALSE(clip.samples);

    const auto samples = clip.Samples();
    ASSERT_TRUE(samples);
    EXPECT_EQ(samples->size(), HIT_FRAMES);
    EXPECT_EQ(clip.Samples(), samples) << "decoded once, the same samples on every call";
    EXPECT_EQ(clip.FrameCount(), HIT_FRAMES);
}

TEST(OggClipTest, RefusesABrokenFileNamingItAndWhatIsWrong) {
    // The longest sound, whose audio takes more than one page.
    const std::string good = FileBytes(std::string(RINGFALL_CONTENT_DIR) + "/sounds/death.ogg");
    const std::vector<std::size_t> pages = PageStarts(good);
    // The cases below index up to pages[3], and dropping pages[2] shows as a sequence gap only if
    // another page follows it.
    ASSERT_GE(pages.size(), 4u);
    std::string flipped = good;
    // This page is deliberately not resealed: the stale checksum is what the case is about.
    flipped[pages[2] + 40] = static_cast<char>(flipped[pages[2] + 40] ^ 0x10);
    std::string notVorbis = good;
    // The first 28 is the 27-byte header plus a segment table of one entry. Body byte 0 is the
    // packet type, so the name starts at byte 1.
    notVorbis[pages[0] + 28 + 1] = 'V'; // "vorbis" in the identification header
    Reseal(notVorbis, pages[0], pages[1]);
    std::string fiveChannels = good;
    // The channel count follows the type byte, the six letters of "vorbis" and a four-byte
    // version: 1 + 6 + 4 = 11.
    fiveChannels[pages[0] + 28 + 11] = 5;
    Reseal(fiveChannels, pages[0], pages[1]);
    struct Case {
        const char* what;
        std::string bytes;
        const char* expected;
    };
    // The cuts are measured from the start of the last page: 30 bytes keep its 27-byte header but
    // not its whole body, 10 bytes do not even keep the header, and 0 bytes leave only whole pages
    // with none marked as the last.
    const Case cases[] = {
        {"empty", "", "not an Ogg file"},
        {"a WAV file", "RIFF....WAVEfmt ", "not an Ogg file"},
        {"cut inside a page", good.substr(0, pages.back() + 30), "runs past the end of the file"},
        {"cut inside a page header", good.substr(0, pages.back() + 10), "is not an Ogg page"},
        {"cut after a whole page", good.substr(0, pages.back()), "no last page"},
        {"a changed byte", flipped, "fails its checksum"},
        {"a page left out", good.substr(0, pages[2]) + good.substr(pages[3]), "out of sequence"},
        {"bytes after the end", good + "tail", "4 bytes follow the stream's last page"},
        {"another codec", notVorbis, "not Vorbis audio"},
        {"five channels", fiveChannels, "5 channels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Parse(c.bytes, "content/sounds/bad.ogg");
            ADD_FAILURE() << "accepted";
        } catch (const AudioClipError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("content/sounds/bad.ogg: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

// Pages can be whole and the audio in them still not Vorbis a decoder takes: that shows on the first play,
// which then has nothing to play, says why once and goes on.
TEST(OggClipTest, AudioThatCannotBeDecodedIsNamedOnceAndLeftSilent) {
    engine::Engine engine(std::make_unique<engine::FixedClock>(1.0 / 60.0));
    engine.log.echo = false;
    std::string bytes = HitBytes();
    const std::vector<std::size_t> pages = PageStarts(bytes);
    // The comment header's "vorbis", on the second page after its segment table.
    const std::size_t body = pages[1] + 27 + static_cast<unsigned char>(bytes[pages[1] + 26]);
    bytes[body + 1] = 'x';
    Reseal(bytes, pages[1], pages[2]);

    const AudioClip clip = Parse(bytes, "content/sounds/odd.ogg");
    EXPECT_EQ(clip.FrameCount(), HIT_FRAMES) << "the length still comes from the file";
    EXPECT_FALSE(clip.Samples());
    // The second call shows that the failure is remembered: the log below must still hold a single
    // error.
    EXPECT_FALSE(clip.Samples());
    ASSERT_EQ(engine.log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(engine.log.Contains("content/sounds/odd.ogg: the Vorbis audio cannot be decoded"));
}

TEST(OggClipTest, TheExtensionPicksTheFormat) {
    platform::testing::TempFolder folder;
    // Both files hold good Ogg data, so a loader that looked at the content instead of the
    // extension would accept them.
    platform::testing::WriteFileBytes(folder / "hit.wav", HitBytes());
    platform::testing::WriteFileBytes(folder / "hit.mp3", HitBytes());
    const struct {
        std::string path;
        const char* expected;
    } cases[] = {
        {folder / "hit.wav", ": not a WAV file"},
        {folder / "hit.mp3", ": not a sound file the game reads (.ogg for Ogg Vorbis or .wav for PCM)"},
        {folder / "none.ogg", ": cannot be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            engine::LoadAudioClip(c.path);
            ADD_FAILURE() << "accepted";
        } catch (const AudioClipError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.path + c.expected, 0), 0u) << e.what();
        }
    }
}

} // namespace
