// Sound files as the game reads them: the format follows the file's extension (.ogg for Ogg Vorbis, the form
// the game ships its sounds in, or .wav for 16-bit PCM).
#pragma once

#include <string>

#include "engine/AudioSource.h"
#include "engine/audio/WavClip.h"

namespace engine {

// The clip of the file. Throws AudioClipError naming the file when it cannot be read, its extension is
// neither, or its contents are not what the extension says.
AudioClip LoadAudioClip(const std::string& path);

// The whole file. Throws AudioClipError naming the file when it cannot be read.
std::string ReadClipFile(const std::string& path);

} // namespace engine
