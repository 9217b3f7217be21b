/*
 * Chooses the clip parser by file extension and reads whole files for the parsers, turning read
 * failures into AudioClipError.
 */
#include "engine/audio/ClipFile.h"

#include <filesystem>

#include "engine/audio/OggClip.h"
#include "platform/Files.h"

namespace engine {

AudioClip LoadAudioClip(const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    // The comparison is case-sensitive: "a.ogg" is accepted, "a.OGG" is refused below.
    if (extension == ".ogg") {
        return LoadOggClip(path);
    }
    if (extension == ".wav") {
        return LoadWavClip(path);
    }
    throw AudioClipError(path + ": not a sound file the game reads (.ogg for Ogg Vorbis or .wav for PCM)");
}

std::string ReadClipFile(const std::string& path) {
    std::string raw;
    std::string error;
    switch (platform::ReadWholeFile(path, raw, error)) {
    case platform::ReadResult::Read:
        break;
    case platform::ReadResult::Missing:
        throw AudioClipError(path + ": cannot be opened");
    case platform::ReadResult::Failed:
        // Here the message is the one ReadWholeFile filled in, passed on unchanged.
        throw AudioClipError(error);
    }
    return raw;
}

} // namespace engine
