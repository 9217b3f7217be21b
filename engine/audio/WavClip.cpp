/*
 * Turns the bytes of a 16-bit PCM WAV file into a clip whose samples are ready at once, with no
 * decoder. ParseWavClip first walks the chunks, noting the format and the sample data and skipping
 * the others. Only after the walk does it check the format and the data against each other, so the
 * two chunks may come in either order. Then it copies the samples out of the caller's bytes.
 */
#include "engine/audio/WavClip.h"

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/audio/ClipFile.h"

namespace engine {
namespace {

constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::size_t RIFF_HEADER_SIZE = 12;
constexpr std::size_t CHUNK_HEADER_SIZE = 8;
// The fields read from the format chunk end at byte 16; a longer chunk is accepted and its extra
// bytes are ignored.
constexpr std::size_t FMT_MINIMUM_SIZE = 16;

// WAV is little-endian whatever the machine.
std::uint16_t U16(std::span<const std::byte> b, std::size_t at) {
    return static_cast<std::uint16_t>(std::to_integer<unsigned>(b[at]) | std::to_integer<unsigned>(b[at + 1])
                                                                             << 8);
}
std::uint32_t U32(std::span<const std::byte> b, std::size_t at) {
    return static_cast<std::uint32_t>(U16(b, at)) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}
// Compares exactly four bytes, so the caller must have made sure they exist.
bool Tag(std::span<const std::byte> b, std::size_t at, std::string_view tag) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::to_integer<char>(b[at + i]) != tag[i]) {
            return false;
        }
    }
    return true;
}

[[noreturn]] void Refuse(std::string_view path, const std::string& what) {
    throw AudioClipError(std::string(path) + ": " + what);
}

struct Format {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

void Check(const Format& f, std::string_view path) {
    if (f.tag != FORMAT_PCM) {
        Refuse(path,
               "sample format " + std::to_string(f.tag) + " is not PCM (1); only 16-bit PCM is supported");
    }
    if (f.bitsPerSample != 16) {
        Refuse(path, std::to_string(f.bitsPerSample) + "-bit samples; only 16-bit PCM is supported");
    }
    if (f.channels != 1 && f.channels != 2) {
        Refuse(path, std::to_string(f.channels) + " channels; only mono and stereo are supported");
    }
    if (f.sampleRate == 0 || f.sampleRate > 384000) {
        Refuse(path, "sample rate " + std::to_string(f.sampleRate) + " Hz is out of range");
    }
    // Two bytes per sample: 2 for mono, 4 for stereo. Passing this also means the block align is
    // not zero, which the division of the data size in ParseWavClip depends on.
    if (f.blockAlign != f.channels * 2) {
        Refuse(path, "block align " + std::to_string(f.blockAlign) + " does not match " +
                         std::to_string(f.channels) + " channels of 16-bit samples");
    }
}

} // namespace

AudioClip ParseWavClip(std::span<const std::byte> bytes, std::string_view path) {
    if (bytes.size() < RIFF_HEADER_SIZE || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) {
        Refuse(path, "not a WAV file (no RIFF/WAVE header)");
    }
    std::optional<Format> format;
    std::optional<std::span<const std::byte>> data;
    // The RIFF size is often wrong in files from simple writers; the chunks themselves are what counts.
    std::size_t at = RIFF_HEADER_SIZE;
    // Fewer than eight bytes left cannot hold a chunk header and are ignored. Padding can carry
    // `at` one past the end, which also ends the loop.
    while (at + CHUNK_HEADER_SIZE <= bytes.size()) {
        const std::uint32_t size = U32(bytes, at + 4);
        const std::size_t body = at + CHUNK_HEADER_SIZE;
        // Compared with what is left instead of adding size to body, so a huge size cannot wrap
        // around; the loop condition keeps the subtraction from going below zero.
        if (size > bytes.size() - body) {
            Refuse(path, "chunk '" + std::string(reinterpret_cast<const char*>(&bytes[at]), 4) + "' of " +
                             std::to_string(size) + " bytes runs past the end of the file");
        }
        if (Tag(bytes, at, "fmt ")) {
            if (size < FMT_MINIMUM_SIZE) {
                Refuse(path, "format chunk of " + std::to_string(size) + " bytes is too short");
            }
            // Skips the four bytes at offset 8, which are not used. A second format chunk replaces
            // the first.
            format = Format{U16(bytes, body), U16(bytes, body + 2), U32(bytes, body + 4),
                            U16(bytes, body + 12), U16(bytes, body + 14)};
        } else if (Tag(bytes, at, "data") && !data) {
            // The first data chunk wins; later ones are passed over.
            data = bytes.subspan(body, size);
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1u);
    }
    if (!format) {
        Refuse(path, "no format chunk");
    }
    Check(*format, path);
    if (!data) {
        Refuse(path, "no data chunk");
    }
    // A stereo frame is 4 bytes, so 10 bytes of data are refused. An empty data chunk passes and
    // gives a clip without samples.
    if (data->size() % format->blockAlign != 0) {
        Refuse(path, "data chunk of " + std::to_string(data->size()) + " bytes is not a whole number of " +
                         std::to_string(format->blockAlign) + "-byte frames");
    }

    // Counts samples, not frames: 8 bytes of stereo make 4 shorts, which are 2 frames.
    auto samples = std::make_shared<std::vector<short>>(data->size() / 2);
    for (std::size_t i = 0; i < samples->size(); ++i) {
        (*samples)[i] = static_cast<short>(U16(*data, i * 2));
    }
    AudioClip clip;
    clip.name = std::filesystem::path(path).stem().string();
    clip.sampleRate = static_cast<int>(format->sampleRate);
    clip.channels = format->channels;
    clip.samples = std::move(samples);
    return clip;
}

AudioClip LoadWavClip(const std::string& path) {
    // Has to outlive the parse, which reads through a span over it; the clip keeps its own copy of
    // the samples.
    const std::string raw = ReadClipFile(path);
    return ParseWavClip(std::as_bytes(std::span<const char>(raw)), path);
}

} // namespace engine
