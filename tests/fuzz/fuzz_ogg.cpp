// Ogg Vorbis sound files: any bytes are a clip or an AudioClipError, never a read outside the buffer; a clip
// that passes the page checks is decoded too, as its first play would.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/OggClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const engine::AudioClip clip =
            engine::ParseOggClip(std::span(reinterpret_cast<const std::byte*>(data), size), "sound.ogg");
        clip.Samples();
    } catch (const engine::AudioClipError&) {
    }
    return 0;
}
