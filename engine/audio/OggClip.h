// Audio clips from Ogg Vorbis files, the form the game ships its sounds in. Reading a file checks its pages
// (framing, checksums, one stream from its first page to its last) and takes the channels, the sample rate
// and the exact length from it; the samples are decoded the first time a backend asks for them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/AudioSource.h"
#include "engine/audio/WavClip.h"

namespace engine {

// Reads the file; the clip is named after the file without folder and extension. Throws AudioClipError
// naming the file and what is wrong with it.
AudioClip LoadOggClip(const std::string& path);

// The same for the bytes of a file, which the clip keeps until it is decoded; `path` is what error messages
// name.
AudioClip ParseOggClip(std::span<const std::byte> bytes, std::string_view path);

} // namespace engine
