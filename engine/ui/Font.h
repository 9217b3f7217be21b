// A TrueType font baked at load into a glyph atlas (one byte of coverage per texel) for U+0020..U+00FF,
// with what texts need to be measured and laid out: advances, kerning, ascent and descent. Metrics are in
// line heights (ascent minus descent is 1): multiply by the font size. Characters the atlas lacks show as
// '?'. A process-wide default serves every text that names no font of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Font {
public:
    static constexpr char32_t FIRST = 0x20;
    static constexpr char32_t LAST = 0xFF;
    // The atlas's glyphs are rasterised this many pixels high; larger text is drawn magnified.
    static constexpr int DEFAULT_BAKE_HEIGHT = 64;

    struct Glyph {
        float advance = 0;
        // Its box relative to the pen on the baseline, y up.
        float left = 0, bottom = 0, right = 0, top = 0;
        // Where the box lies in the atlas, as fractions of its size, v from the atlas's first row: (u0, v0)
        // is the box's top left, (u1, v1) its bottom right.
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        // False for blank glyphs (the space): nothing to draw.
        bool visible = false;
    };

    // Reads and bakes a .ttf file. Throws FontError naming the file when it cannot be read or is not a font
    // with the glyphs of the range.
    static std::shared_ptr<const Font> Load(const std::string& path, int bakeHeight = DEFAULT_BAKE_HEIGHT);
    // The same from the file's bytes; `name` stands for the file in errors.
    static std::shared_ptr<const Font> FromBytes(std::vector<std::uint8_t> ttf, const std::string& name,
                                                 int bakeHeight = DEFAULT_BAKE_HEIGHT);

    // What `c` shows as: its own glyph, or the '?' glyph when the atlas has none for it.
    char32_t Displayed(char32_t c) const;
    bool HasGlyph(char32_t c) const;
    // The glyph `c` is drawn with (the '?' glyph for a character the atlas lacks).
    const Glyph& GlyphFor(char32_t c) const;
    // Added to the advance of `left` when `right` follows it; both as Displayed gives them.
    float Kerning(char32_t left, char32_t right) const;

    float Ascent() const { return ascent; }
    float Descent() const { return descent; } // below the baseline: negative
    float LineGap() const { return lineGap; }

    // The width of one line of UTF-8 text (no line breaks): advances and kerning.
    float LineWidth(std::string_view utf8) const;
    // The width of the widest of its lines ('\n' separates them).
    float MeasureWidth(std::string_view utf8) const;

    int AtlasWidth() const { return atlasWidth; }
    int AtlasHeight() const { return atlasHeight; }
    // Coverage bytes, the atlas's first row first.
    const std::vector<std::uint8_t>& AtlasPixels() const { return atlas; }
    // Unique to this font in the process, for caches that must not confuse it with a font made later at the
    // same address.
    std::uint64_t Id() const { return id; }
    const std::string& Name() const { return name; }

    // The font texts use when they name none: the current engine's; null until one is set, and with no
    // engine running. SetDefault throws std::logic_error with no engine running.
    static const Font* Default();
    static void SetDefault(std::shared_ptr<const Font> font);
    // The file baked once per process (content is loaded again by every test and every run, the font only
    // once). Throws FontError like Load.
    static std::shared_ptr<const Font> LoadShared(const std::string& path);
    // LoadShared, made the current engine's default when an engine is running.
    static const Font& LoadDefault(const std::string& path);
    // Bakes the file for LoadShared a part at a time, for a start spread over several short tasks: each call
    // does one part (reading and measuring, the kerning, the packing, then a share of the glyphs) and returns
    // true while parts remain. The atlas comes out as Load makes it. A file that cannot be baked ends the
    // steps quietly; LoadShared then throws for it.
    static bool BakeSharedStep(const std::string& path);

private:
    friend class FontBaker;
    Font() = default;

    struct KernPair {
        std::uint16_t key; // left << 8 | right
        float amount;
    };

    static constexpr std::size_t GLYPHS = LAST - FIRST + 1;

    std::string name;
    std::uint64_t id = 0;
    float ascent = 0, descent = 0, lineGap = 0;
    Glyph glyphs[GLYPHS] = {};
    bool present[GLYPHS] = {};
    std::vector<KernPair> kerning; // sorted by key
    int atlasWidth = 0, atlasHeight = 0;
    std::vector<std::uint8_t> atlas;
};

} // namespace engine
