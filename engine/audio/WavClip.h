// Audio clips from WAV files: uncompressed PCM, 16-bit, mono or stereo.
// Anything else is refused with the file named and what is wrong with it.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/AudioSource.h"

namespace engine {

class AudioClipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the file; the clip is named after the file without folder and extension ("smash" for
// "content/sounds/smash.wav"). Throws AudioClipError.
AudioClip LoadWavClip(const std::string& path);

// The same for the bytes of a file; `path` is what error messages name.
AudioClip ParseWavClip(std::span<const std::byte> bytes, std::string_view path);

} // namespace engine
