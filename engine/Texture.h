// A picture in memory that the renderer can draw: width x height pixels, RGBA or RGB with 8 bits a channel,
// rows from the bottom up, with its wrap and filter modes. Game code writes pixels and calls Apply; the
// renderer uploads a texture again whenever its version has changed since the last upload.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Engine;

enum class TextureFormat { RGBA32, RGB24 };
enum class TextureWrapMode { Clamp, Repeat };
enum class FilterMode { Point, Bilinear };

class Texture {
public:
    // Pixels start transparent black (RGB24: black). Throws std::invalid_argument for a size below 1.
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

    int Width() const { return width; }
    int Height() const { return height; }
    TextureFormat Format() const { return format; }
    int Channels() const { return format == TextureFormat::RGBA32 ? 4 : 3; }
    bool MipChain() const { return mipChain; }

    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;

    // Colours are clamped to 0..1 and stored as bytes; coordinates outside the texture throw
    // std::out_of_range.
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    // A block of `blockWidth` x `blockHeight` pixels at (x, y), row by row from the bottom. Throws
    // std::out_of_range when the block does not fit, std::invalid_argument when `colors` does not hold
    // exactly one colour per pixel.
    void SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors);
    // The colour at texture coordinates (u, v) in 0..1, filtered and wrapped by the texture's modes (pixel
    // centres at (i + 0.5) / size).
    Color GetPixelBilinear(float u, float v) const;

    // Copies the rectangle (x, y, w, h) of the screen just drawn (origin bottom left, in screen pixels) into
    // the texture at (destX, destY). False when the engine's frame output cannot read the screen back, or
    // when the rectangle does not fit.
    bool ReadPixels(Engine& engine, int x, int y, int w, int h, int destX, int destY);

    // Marks the pixels as changed for the renderer: the version changes. Versions come from one counter
    // shared by all textures, so a renderer that caches by address and version never mistakes a new texture
    // at a reused address for one it has uploaded.
    void Apply();
    std::uint32_t Version() const { return version; }

    const std::vector<std::uint8_t>& Data() const { return pixels; }

    // The texture as a PNG file's bytes (top row first, as PNG stores it), RGB or RGBA by its format.
    std::vector<std::uint8_t> EncodeToPNG() const;

private:
    int width;
    int height;
    TextureFormat format;
    bool mipChain;
    std::uint32_t version = 0;
    std::vector<std::uint8_t> pixels;
};

} // namespace engine
