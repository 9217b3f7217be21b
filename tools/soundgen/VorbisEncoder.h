// Writes mono samples in -1..1 as the bytes of an Ogg Vorbis file, the same bytes on every run of the same
// build: the stream's serial number and the quality are fixed, and nothing in it names a time or a machine.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace soundgen {

// Variable bit rate at this quality (-0.1 smallest to 1.0 best). The sounds are short synthesised effects,
// mono: noise bursts, clicks and plain tones, heard under one another on phone speakers. At 0.2 the tonal
// ones come back within 22-33 dB of coding noise (20-31 dB at 0.0) and the five files take 29 KB, 15 KB
// in the download's brotli; each file's own headers (about 3 KB of codebooks) weigh more than the quality
// in sounds this short, so going lower saves little.
constexpr float VORBIS_QUALITY = 0.2f;
// Any fixed value does; a changing one would change the file's bytes on every run.
constexpr int VORBIS_STREAM_SERIAL = 0x52464C31;

class VorbisEncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The stream's end carries the exact sample count, so a decoder gives back as many frames as were given.
// Throws VorbisEncodeError when the encoder refuses the settings.
std::string EncodeVorbis(const std::vector<double>& samples, int sampleRate, float quality = VORBIS_QUALITY);

} // namespace soundgen
