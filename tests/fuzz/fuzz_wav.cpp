// Sound files: any bytes are a clip or an AudioClipError, never a read outside the buffer.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/WavClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        engine::ParseWavClip(std::span(reinterpret_cast<const std::byte*>(data), size), "sound.wav");
    } catch (const engine::AudioClipError&) {
    }
    return 0;
}
