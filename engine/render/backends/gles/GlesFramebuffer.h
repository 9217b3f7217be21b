// An offscreen framebuffer (colour and depth) for frames nobody sees on a screen: render tests and
// screenshots. Needs a current GLES 3 context for its whole life.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Reads the rectangle (x, y, w, h), origin bottom left, of `framebuffer` (0: the window's or the canvas's
// drawing buffer) as RGB24 rows from the bottom up, through `rgba` as scratch. False when GL reports an error
// for the read (errors raised before it are not counted). The caller checks the rectangle lies inside.
bool ReadPixelsRgb24(unsigned framebuffer, int x, int y, int w, int h, std::vector<std::uint8_t>& rgba,
                     std::vector<std::uint8_t>& out);

class GlesFramebuffer {
public:
    GlesFramebuffer() = default;
    ~GlesFramebuffer();
    GlesFramebuffer(const GlesFramebuffer&) = delete;
    GlesFramebuffer& operator=(const GlesFramebuffer&) = delete;

    // False with the reason when the context cannot make one of this size.
    bool Create(int width, int height, std::string& error);
    // Draws go here until another framebuffer is bound.
    void Bind() const;
    // The pixels as RGB24, rows from the top of the picture down.
    void ReadRgb24(std::vector<std::uint8_t>& out) const;
    // The rectangle (x, y, w, h), origin bottom left, as RGB24 rows from the bottom up; false when it does
    // not lie inside.
    bool ReadRgb24BottomUp(int x, int y, int w, int h, std::vector<std::uint8_t>& out) const;

    // Forgets its GL objects without deleting them: for when its context is gone.
    void Abandon() { framebuffer = colorBuffer = depthBuffer = 0; }

    int Width() const { return width; }
    int Height() const { return height; }

private:
    void Release();

    unsigned framebuffer = 0, colorBuffer = 0, depthBuffer = 0;
    int width = 0, height = 0;
    mutable std::vector<std::uint8_t> rgba;
};

} // namespace engine
