/*
 * Turns the bytes of an Ogg Vorbis file into a clip in two stages. Parsing walks the pages once,
 * refuses the file at the first fault and takes channels, rate and length from the headers without
 * decoding audio. The clip then carries a decoder that owns a copy of the compressed bytes. The
 * first request for samples decodes them, compares the result with what the headers promised, and
 * swaps the compressed bytes for the samples.
 */
#include "engine/audio/OggClip.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/Log.h"
#include "engine/audio/ClipFile.h"
#include "engine/audio/StbVorbis.h"

namespace engine {
namespace {

// The fixed part of a page header; the segment table, one byte per segment, follows it.
constexpr std::size_t PAGE_HEADER_SIZE = 27;
constexpr std::uint8_t FLAG_FIRST = 0x02;
constexpr std::uint8_t FLAG_LAST = 0x04;
constexpr std::size_t IDENTIFICATION_SIZE = 30;
// Longer than any sound the game has any business holding in memory whole.
constexpr std::int64_t MAX_SECONDS = 600;

std::uint8_t U8(std::span<const std::byte> b, std::size_t at) {
    return std::to_integer<std::uint8_t>(b[at]);
}
// Ogg and Vorbis are little-endian whatever the machine.
std::uint32_t U32(std::span<const std::byte> b, std::size_t at) {
    return static_cast<std::uint32_t>(U8(b, at)) | static_cast<std::uint32_t>(U8(b, at + 1)) << 8 |
           static_cast<std::uint32_t>(U8(b, at + 2)) << 16 | static_cast<std::uint32_t>(U8(b, at + 3)) << 24;
}
// Signed, so a granule position with all bits set reads as -1 and is refused by the length check
// in CheckPages.
std::int64_t I64(std::span<const std::byte> b, std::size_t at) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(U32(b, at)) |
                                     static_cast<std::uint64_t>(U32(b, at + 4)) << 32);
}

[[noreturn]] void Refuse(std::string_view path, const std::string& what) {
    throw AudioClipError(std::string(path) + ": " + what);
}

// The page checksum: CRC-32 with polynomial 0x04C11DB7, no reflection, starting at 0, over the page with its
// checksum field taken as zero.
const std::array<std::uint32_t, 256>& CrcTable() {
    // Built on the first call and shared by the later ones; the language makes this initialization
    // happen once even with several threads.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            // Without reflection the byte enters at the top of the register. For i = 1, seven
            // shifts bring the bit to 0x80000000 and the eighth drops it and applies the
            // polynomial, so t[1] is 0x04C11DB7.
            std::uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit) {
                r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04C11DB7u : r << 1;
            }
            t[i] = r;
        }
        return t;
    }();
    return table;
}

std::uint32_t PageCrc(std::span<const std::byte> page) {
    const auto& table = CrcTable();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        // Bytes 22 to 25 hold the stored checksum, which cannot be part of its own input.
        const std::uint8_t byte = i >= 22 && i < 26 ? 0 : U8(page, i);
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFFu];
    }
    return crc;
}

// What the headers say about the audio; the decoder later holds the decoded result against it.
struct Stream {
    int channels = 0;
    int sampleRate = 0;
    std::int64_t frames = 0;
};

// Walks the pages; throws on the first that is not whole and sound.
Stream CheckPages(std::span<const std::byte> bytes, std::string_view path) {
    // Read little-endian, the first letter is the lowest byte: 'O' is 0x4F, the end of the
    // constant. An empty file is refused here as well, so the loop below runs at least once.
    if (bytes.size() < 4 || U32(bytes, 0) != 0x5367674Fu) { // "OggS"
        Refuse(path, "not an Ogg file (no OggS page at its start)");
    }
    Stream stream;
    std::uint32_t serial = 0;
    std::uint32_t expectedSequence = 0;
    std::size_t at = 0;
    int pageNumber = 0;
    bool last = false;
    while (at < bytes.size()) {
        const std::string where = "page " + std::to_string(pageNumber) + " (byte " + std::to_string(at) + ")";
        // Tested at the top of the next round, so a last page that ends exactly at the end of the
        // file passes and anything after it is refused.
        if (last) {
            Refuse(path, std::to_string(bytes.size() - at) + " bytes follow the stream's last page");
        }
        // The loop condition keeps `at` below the size, so this subtraction cannot wrap. The
        // length is tested before any header byte is read.
        if (bytes.size() - at < PAGE_HEADER_SIZE || U32(bytes, at) != 0x5367674Fu) {
            Refuse(path, where + " is not an Ogg page: the file is cut short or damaged");
        }
        if (U8(bytes, at + 4) != 0) {
            Refuse(path,
                   where + " has Ogg version " + std::to_string(U8(bytes, at + 4)) + "; only 0 is known");
        }
        const std::uint8_t flags = U8(bytes, at + 5);
        const std::size_t segments = U8(bytes, at + 26);
        if (bytes.size() - at < PAGE_HEADER_SIZE + segments) {
            Refuse(path, where + " runs past the end of the file: the file is cut short");
        }
        std::size_t body = 0;
        // The body's length is the sum of the segment table. With 255 segments of 255 bytes a page
        // reaches its largest size, 27 + 255 + 65025 = 65307 bytes.
        for (std::size_t i = 0; i < segments; ++i) {
            body += U8(bytes, at + PAGE_HEADER_SIZE + i);
        }
        const std::size_t size = PAGE_HEADER_SIZE + segments + body;
        if (bytes.size() - at < size) {
            Refuse(path, where + " runs past the end of the file: the file is cut short");
        }
        const std::span<const std::byte> page = bytes.subspan(at, size);
        // Checked before the flags, serial, sequence and granule position are relied on, so a
        // damaged page is reported as damage and not as a strange stream.
        if (PageCrc(page) != U32(page, 22)) {
            Refuse(path, where + " fails its checksum: the file is damaged");
        }
        const bool first = pageNumber == 0;
        // The flag has to be set on page 0 and clear on every other page; either mismatch is
        // refused.
        if (first != ((flags & FLAG_FIRST) != 0)) {
            Refuse(path, where + (first ? " does not begin a stream"
                                        : " begins a second stream, which is not "
                                          "supported"));
        }
        if (first) {
            serial = U32(page, 14);
        } else if (U32(page, 14) != serial) {
            Refuse(path, where + " belongs to another stream; only one stream is supported");
        }
        // Sequence numbers must run 0, 1, 2 and so on, so a page lost from the middle shows even
        // when the remaining pages are intact.
        if (U32(page, 18) != expectedSequence) {
            Refuse(path, where + " is out of sequence: a page is missing");
        }
        ++expectedSequence;
        if (first) {
            // The identification header, alone on the first page.
            const std::span<const std::byte> id = page.subspan(PAGE_HEADER_SIZE + segments);
            // The size test comes first and covers the fixed offsets read below, the furthest
            // being the four bytes of the rate at 12.
            if (id.size() < IDENTIFICATION_SIZE || U8(id, 0) != 1 ||
                std::string_view(reinterpret_cast<const char*>(&id[1]), 6) != "vorbis") {
                Refuse(path, "the stream is not Vorbis audio");
            }
            if (U32(id, 7) != 0) {
                Refuse(path, "Vorbis version " + std::to_string(U32(id, 7)) + "; only 0 is known");
            }
            stream.channels = U8(id, 11);
            const std::uint32_t rate = U32(id, 12);
            if (stream.channels != 1 && stream.channels != 2) {
                Refuse(path,
                       std::to_string(stream.channels) + " channels; only mono and stereo are supported");
            }
            if (rate == 0 || rate > 384000) {
                Refuse(path, "sample rate " + std::to_string(rate) + " Hz is out of range");
            }
            stream.sampleRate = static_cast<int>(rate);
        }
        last = (flags & FLAG_LAST) != 0;
        if (last) {
            // The granule position of the last page is the number of frames the stream holds.
            stream.frames = I64(page, 6);
        }
        at += size;
        ++pageNumber;
    }
    if (!last) {
        Refuse(path, "the stream has no last page: the file is cut short");
    }
    // The limit scales with the rate: at 48000 Hz it is 600 × 48000 = 28800000 frames. MAX_SECONDS
    // is 64 bits wide, so the product cannot overflow.
    if (stream.frames <= 0 || stream.frames > MAX_SECONDS * stream.sampleRate) {
        Refuse(path, "the stream's length of " + std::to_string(stream.frames) + " frames is out of range");
    }
    return stream;
}

// Holds the file until the first play, then the samples.
class VorbisDecoder final : public AudioClipDecoder {
public:
    VorbisDecoder(std::vector<std::byte> bytes, std::string path, const Stream& stream)
        : file(std::move(bytes)), path(std::move(path)), stream(stream) {}

    std::shared_ptr<const std::vector<short>> Samples() override {
        if (!decoded) {
            // Set before decoding, so a failed decode is not repeated: later calls return the same
            // null without logging again.
            decoded = true;
            samples = Decode();
            // The compressed bytes are no longer needed, whether decoding worked or not. Emptying
            // a vector can leave its capacity allocated, hence the request to shrink.
            file = {};
            file.shrink_to_fit();
        }
        return samples;
    }

private:
    std::shared_ptr<const std::vector<short>> Decode() {
        int channels = 0;
        int rate = 0;
        short* output = nullptr;
        // Returns the frames per channel, negative on failure, and hands over a buffer allocated
        // with malloc.
        const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(file.data()),
                                                    static_cast<int>(file.size()), &channels, &rate, &output);
        // Takes ownership at once, so the buffer is freed on every way out, including the refusals
        // below and an exception while copying.
        const std::unique_ptr<short, decltype(&std::free)> owned(output, &std::free);
        if (frames < 0 || output == nullptr) {
            Log::Error(path + ": the Vorbis audio cannot be decoded; the sound is not played");
            return nullptr;
        }
        // The clip has already announced these values, so samples that disagree with them are
        // dropped rather than played at a wrong rate or length.
        if (channels != stream.channels || rate != stream.sampleRate || frames != stream.frames) {
            Log::Error(path + ": decoded " + std::to_string(frames) + " frames of " +
                       std::to_string(channels) + " channels at " + std::to_string(rate) +
                       " Hz where the file says " + std::to_string(stream.frames) + " of " +
                       std::to_string(stream.channels) + " at " + std::to_string(stream.sampleRate) +
                       "; the sound is not played");
            return nullptr;
        }
        // A frame holds one sample per channel, interleaved: 1000 stereo frames are 2000 shorts.
        return std::make_shared<const std::vector<short>>(
            output, output + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    }

    std::vector<std::byte> file;
    std::string path;
    Stream stream;
    bool decoded = false;
    std::shared_ptr<const std::vector<short>> samples;
};

} // namespace

AudioClip ParseOggClip(std::span<const std::byte> bytes, std::string_view path) {
    const Stream stream = CheckPages(bytes, path);
    AudioClip clip;
    clip.name = std::filesystem::path(path).stem().string();
    clip.sampleRate = stream.sampleRate;
    clip.channels = stream.channels;
    // Gives the clip its length while there are no samples yet to count.
    clip.encodedFrames = static_cast<std::size_t>(stream.frames);
    // The bytes are copied because the span only borrows them: in LoadOggClip they belong to a
    // local string that is gone once it returns.
    clip.decoder = std::make_shared<VorbisDecoder>(std::vector<std::byte>(bytes.begin(), bytes.end()),
                                                   std::string(path), stream);
    return clip;
}

AudioClip LoadOggClip(const std::string& path) {
    const std::string raw = ReadClipFile(path);
    return ParseOggClip(std::as_bytes(std::span<const char>(raw)), path);
}

} // namespace engine
