/*
 * Builds the whole file in one string: a 44-byte header, then one two-byte sample after another.
 * The sizes in the header come from the sample count, so nothing is patched afterwards.
 */
#include "tools/soundgen/WavEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace soundgen {
namespace {

// WAV is little-endian whatever the machine.
void U16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFFu));
    out.push_back(static_cast<char>((v >> 8) & 0xFFu));
}
void U32(std::string& out, std::uint32_t v) {
    U16(out, v & 0xFFFFu);
    U16(out, v >> 16);
}

} // namespace

std::string EncodeWav(const std::vector<double>& samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // This size leaves out the first 8 bytes, so 100 samples give 200 data bytes and 236 here.
    U32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    U32(out, 16);
    U16(out, 1); // PCM
    U16(out, 1); // mono
    U32(out, rate);
    U32(out, rate * 2); // bytes per second
    U16(out, 2);        // bytes per frame
    U16(out, 16);       // bits per sample
    out += "data";
    U32(out, dataBytes);
    for (double s : samples) {
        // Scaling by 32767 keeps both ends symmetric: -1.0 becomes -32767, and 0.5 becomes 16384.
        const long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
        U16(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
    }
    return out;
}

} // namespace soundgen
