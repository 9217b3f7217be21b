/*
 * Stores pixels as tightly packed bytes, bottom row first, and converts between those bytes and
 * float colours. Single pixel access, block writes and filtered sampling all go through SetPixel
 * and GetPixel, which check bounds; ReadPixels and EncodeToPNG copy whole runs of bytes instead.
 * Writing pixels leaves the version alone, so a caller finishes its writes, screen copies
 * included, and then calls Apply once to make the change visible to the renderer.
 */
#include "engine/Texture.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "engine/PngEncoder.h"

namespace engine {

namespace {

// Versions are drawn from one counter for all textures, so a texture made at the address of a destroyed one
// never shows a version a renderer has already uploaded for that address.
std::atomic<std::uint32_t> nextVersion{1};

// Relaxed order is enough: callers need only distinct numbers, and the counter guards no other
// data.
std::uint32_t NewVersion() {
    return nextVersion.fetch_add(1, std::memory_order_relaxed);
}

// Rounds to the nearest byte: 0.5 becomes 127.5 and is stored as 128, which ToFloat reads back as
// about 0.502.
std::uint8_t ToByte(float v) {
    if (!(v > 0.0f)) { // NaN as well
        return 0;
    }
    if (v >= 1.0f) {
        return 255;
    }
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

float ToFloat(std::uint8_t b) {
    return static_cast<float>(b) / 255.0f;
}

// The index of pixel `i` along an axis of `size` pixels under the wrap mode.
int Wrap(int i, int size, TextureWrapMode mode) {
    if (mode == TextureWrapMode::Clamp) {
        return i < 0 ? 0 : (i >= size ? size - 1 : i);
    }
    // The remainder keeps the sign of i, so it needs lifting into range: with size 4, i = -1 gives
    // -1 and then 3.
    int m = i % size;
    return m < 0 ? m + size : m;
}

// Texture coordinate `t` in pixels along an axis of `size`, brought into range first so that huge or
// non-finite coordinates cannot overflow the integer conversion.
float ToPixels(float t, int size, TextureWrapMode mode) {
    if (!std::isfinite(t)) {
        t = 0.0f;
    }
    // Repeat keeps the fractional part: -0.25 becomes 0.75, or 3.0 on an axis of 4 pixels. The
    // result can equal size itself, as Clamp does at t = 1, so callers still pass the index
    // through Wrap.
    t = mode == TextureWrapMode::Clamp ? math::Clamp01(t) : t - std::floor(t);
    return t * static_cast<float>(size);
}

} // namespace

Texture::Texture(int w, int h, TextureFormat f, bool mips) : width(w), height(h), format(f), mipChain(mips) {
    // Checked before the buffer is sized, since a negative size cast to size_t would turn into a
    // huge one.
    if (w < 1 || h < 1) {
        throw std::invalid_argument("texture size " + std::to_string(w) + "x" + std::to_string(h) +
                                    " is below 1 pixel");
    }
    version = NewVersion();
    pixels.assign(
        static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * static_cast<std::size_t>(Channels()), 0);
}

void Texture::Apply() {
    version = NewVersion();
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is outside the texture");
    }
    // Rows follow each other without padding: in an RGBA texture 4 pixels wide, pixel (1, 2)
    // starts at byte (2 * 4 + 1) * 4 = 36.
    std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * Channels();
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    if (format == TextureFormat::RGBA32) {
        p[3] = ToByte(c.a);
    }
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is outside the texture");
    }
    const std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * Channels();
    return {ToFloat(p[0]), ToFloat(p[1]), ToFloat(p[2]),
            format == TextureFormat::RGBA32 ? ToFloat(p[3]) : 1.0f};
}

void Texture::SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors) {
    // Comparing with width - x rather than adding x + blockWidth keeps large arguments from
    // overflowing int. Both checks run before the first write, so a rejected block leaves the
    // texture unchanged.
    if (blockWidth < 0 || blockHeight < 0 || x < 0 || y < 0 || blockWidth > width - x ||
        blockHeight > height - y) {
        throw std::out_of_range("pixel block does not fit the texture");
    }
    if (colors.size() != static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight)) {
        throw std::invalid_argument("pixel block of " + std::to_string(blockWidth) + "x" +
                                    std::to_string(blockHeight) + " given " + std::to_string(colors.size()) +
                                    " colours");
    }
    std::size_t i = 0;
    for (int row = 0; row < blockHeight; ++row) {
        for (int column = 0; column < blockWidth; ++column) {
            SetPixel(x + column, y + row, colors[i++]);
        }
    }
}

Color Texture::GetPixelBilinear(float u, float v) const {
    float px = ToPixels(u, width, wrapMode);
    float py = ToPixels(v, height, wrapMode);
    if (filterMode == FilterMode::Point) {
        return GetPixel(Wrap(static_cast<int>(px), width, wrapMode),
                        Wrap(static_cast<int>(py), height, wrapMode));
    }
    // Pixel centres sit at i + 0.5: blend the four centres around the point.
    float fx = px - 0.5f, fy = py - 0.5f;
    // On an axis of 4 pixels, u = 0.5 gives px = 2 and fx = 1.5, so pixels 1 and 2 are mixed half
    // and half. At u = 0, fx is -0.5 and x0 is -1: Repeat mixes pixel 3 with pixel 0, while Clamp
    // takes pixel 0 twice.
    float x0f = std::floor(fx), y0f = std::floor(fy);
    float tx = fx - x0f, ty = fy - y0f;
    int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
    int xa = Wrap(x0, width, wrapMode), xb = Wrap(x0 + 1, width, wrapMode);
    int ya = Wrap(y0, height, wrapMode), yb = Wrap(y0 + 1, height, wrapMode);
    Color c00 = GetPixel(xa, ya), c10 = GetPixel(xb, ya), c01 = GetPixel(xa, yb), c11 = GetPixel(xb, yb);
    auto mix = [](float a, float b, float t) { return a + (b - a) * t; };
    auto blend = [&](float Color::*channel) {
        return mix(mix(c00.*channel, c10.*channel, tx), mix(c01.*channel, c11.*channel, tx), ty);
    };
    return {blend(&Color::r), blend(&Color::g), blend(&Color::b), blend(&Color::a)};
}

bool Texture::ReadPixels(Engine& engine, int x, int y, int w, int h, int destX, int destY) {
    if (engine.output == nullptr || w < 1 || h < 1 || x < 0 || y < 0 || destX < 0 || destY < 0 ||
        w > engine.screen.width - x || h > engine.screen.height - y || w > width - destX ||
        h > height - destY) {
        return false;
    }
    std::vector<std::uint8_t> rgb;
    // The copy below trusts the buffer to hold exactly three bytes per pixel, so any other size
    // counts as a failed read and the texture stays untouched.
    if (!engine.output->ReadScreen(engine, x, y, w, h, rgb) ||
        rgb.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3) {
        return false;
    }
    const int channels = Channels();
    for (int row = 0; row < h; ++row) {
        const std::uint8_t* src = rgb.data() + static_cast<std::size_t>(row) * w * 3;
        std::uint8_t* dst =
            pixels.data() + (static_cast<std::size_t>(destY + row) * width + destX) * channels;
        for (int column = 0; column < w; ++column, src += 3, dst += channels) {
            std::memcpy(dst, src, 3);
            if (channels == 4) {
                // The screen data has no alpha, so copied pixels become opaque.
                dst[3] = 255;
            }
        }
    }
    return true;
}

std::vector<std::uint8_t> Texture::EncodeToPNG() const {
    // Stored bottom row first; PNG wants the top row first.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * Channels();
    std::vector<std::uint8_t> topDown(pixels.size());
    for (int row = 0; row < height; ++row) {
        // Row 0 lands in the last row of the output, at height - 1.
        std::memcpy(topDown.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes,
                    pixels.data() + static_cast<std::size_t>(row) * rowBytes, rowBytes);
    }
    return EncodePng(width, height, Channels(), topDown);
}

} // namespace engine
