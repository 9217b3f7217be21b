#include "engine/ui/Font.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <map>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include "engine/Engine.h"
#include "engine/ui/Utf8.h"
#include "platform/Files.h"

namespace engine {

namespace {

constexpr int ATLAS_WIDTH = 1024;
constexpr int MAX_ATLAS_HEIGHT = 4096;
constexpr char32_t LINE_BREAK = U'\n';

std::atomic<std::uint64_t> nextFontId{1};

// Fonts baked from files, by path: baking takes a while, content is loaded again by every test and run, and a
// baked font never changes, so each file is baked once per process. What a text draws with by default is the
// engine's own (Engine::services).
std::map<std::string, std::shared_ptr<const Font>, std::less<>>& Baked() {
    static std::map<std::string, std::shared_ptr<const Font>, std::less<>> baked;
    return baked;
}

} // namespace

std::shared_ptr<const Font> Font::Load(const std::string& path, int bakeHeight) {
    std::string text;
    std::string error;
    switch (platform::ReadWholeFile(path, text, error)) {
    case platform::ReadResult::Read:
        break;
    case platform::ReadResult::Missing:
        throw FontError("cannot read the font file '" + path + "': the file is missing");
    case platform::ReadResult::Failed:
        throw FontError("cannot read the font file: " + error);
    }
    return FromBytes(std::vector<std::uint8_t>(text.begin(), text.end()), path, bakeHeight);
}

std::shared_ptr<const Font> Font::FromBytes(std::vector<std::uint8_t> ttf, const std::string& name,
                                            int bakeHeight) {
    if (bakeHeight < 8 || bakeHeight > 256) {
        throw FontError("font '" + name + "': bake height " + std::to_string(bakeHeight) +
                        " is outside 8..256 pixels");
    }
    // The table directory alone is 12 bytes; stb reads it before checking anything.
    int offset = ttf.size() >= 12 ? stbtt_GetFontOffsetForIndex(ttf.data(), 0) : -1;
    stbtt_fontinfo info;
    if (offset < 0 || stbtt_InitFont(&info, ttf.data(), offset) == 0) {
        throw FontError("font '" + name + "' is not a TrueType font");
    }

    std::shared_ptr<Font> font(new Font());
    font->name = name;
    font->id = nextFontId.fetch_add(1, std::memory_order_relaxed);
    const float unit = stbtt_ScaleForPixelHeight(&info, 1.0f);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    font->ascent = static_cast<float>(ascent) * unit;
    font->descent = static_cast<float>(descent) * unit;
    font->lineGap = static_cast<float>(lineGap) * unit;

    int glyphIndex[GLYPHS] = {};
    for (std::size_t i = 0; i < GLYPHS; ++i) {
        const auto c = static_cast<int>(FIRST + i);
        // DEL and the C1 controls are not characters to draw, whatever the font maps them to.
        bool control = c == 0x7F || (c >= 0x80 && c < 0xA0);
        glyphIndex[i] = control ? 0 : stbtt_FindGlyphIndex(&info, c);
        font->present[i] = glyphIndex[i] != 0;
        if (font->present[i]) {
            int advance = 0, leftBearing = 0;
            stbtt_GetGlyphHMetrics(&info, glyphIndex[i], &advance, &leftBearing);
            font->glyphs[i].advance = static_cast<float>(advance) * unit;
        }
    }
    if (!font->present[UTF8_REPLACEMENT - FIRST] || !font->present[U'0' - FIRST] ||
        !font->present[U'A' - FIRST]) {
        throw FontError("font '" + name + "' lacks the basic Latin glyphs");
    }

    for (std::size_t a = 0; a < GLYPHS; ++a) {
        for (std::size_t b = 0; b < GLYPHS && font->present[a]; ++b) {
            if (!font->present[b]) {
                continue;
            }
            int k = stbtt_GetGlyphKernAdvance(&info, glyphIndex[a], glyphIndex[b]);
            if (k != 0) {
                font->kerning.push_back({static_cast<std::uint16_t>((FIRST + a) << 8 | (FIRST + b)),
                                         static_cast<float>(k) * unit});
            }
        }
    }
    // Already in key order: the loops run left then right code point upwards.

    stbtt_packedchar packed[GLYPHS] = {};
    bool baked = false;
    for (int height = 256; height <= MAX_ATLAS_HEIGHT && !baked; height *= 2) {
        font->atlas.assign(static_cast<std::size_t>(ATLAS_WIDTH) * static_cast<std::size_t>(height), 0);
        stbtt_pack_context pack;
        if (stbtt_PackBegin(&pack, font->atlas.data(), ATLAS_WIDTH, height, 0, 1, nullptr) == 0) {
            break;
        }
        baked = stbtt_PackFontRange(&pack, ttf.data(), 0, static_cast<float>(bakeHeight),
                                    static_cast<int>(FIRST), static_cast<int>(GLYPHS), packed) != 0;
        stbtt_PackEnd(&pack);
        font->atlasWidth = ATLAS_WIDTH;
        font->atlasHeight = height;
    }
    if (!baked) {
        throw FontError("font '" + name + "': its glyphs do not fit an atlas of " +
                        std::to_string(ATLAS_WIDTH) + "x" + std::to_string(MAX_ATLAS_HEIGHT));
    }
    const float toLines = 1.0f / static_cast<float>(bakeHeight);
    for (std::size_t i = 0; i < GLYPHS; ++i) {
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(packed, font->atlasWidth, font->atlasHeight, static_cast<int>(i), &x, &y, &q, 0);
        Glyph& g = font->glyphs[i];
        // stb's y grows downwards from the baseline.
        g.left = q.x0 * toLines;
        g.right = q.x1 * toLines;
        g.top = -q.y0 * toLines;
        g.bottom = -q.y1 * toLines;
        g.u0 = q.s0;
        g.v0 = q.t0;
        g.u1 = q.s1;
        g.v1 = q.t1;
        g.visible = font->present[i] && q.x1 > q.x0 && q.y1 > q.y0;
    }
    return font;
}

bool Font::HasGlyph(char32_t c) const {
    return c >= FIRST && c <= LAST && present[c - FIRST];
}

char32_t Font::Displayed(char32_t c) const {
    return HasGlyph(c) ? c : UTF8_REPLACEMENT;
}

const Font::Glyph& Font::GlyphFor(char32_t c) const {
    return glyphs[Displayed(c) - FIRST];
}

float Font::Kerning(char32_t left, char32_t right) const {
    if (kerning.empty() || !HasGlyph(left) || !HasGlyph(right)) {
        return 0.0f;
    }
    const auto key = static_cast<std::uint16_t>(left << 8 | right);
    auto it = std::lower_bound(kerning.begin(), kerning.end(), key,
                               [](const KernPair& p, std::uint16_t k) { return p.key < k; });
    return it != kerning.end() && it->key == key ? it->amount : 0.0f;
}

float Font::LineWidth(std::string_view utf8) const {
    float width = 0;
    char32_t previous = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t c = Displayed(DecodeUtf8(utf8, pos));
        if (previous != 0) {
            width += Kerning(previous, c);
        }
        width += GlyphFor(c).advance;
        previous = c;
    }
    return width;
}

float Font::MeasureWidth(std::string_view utf8) const {
    float widest = 0;
    while (true) {
        std::size_t end = utf8.find(static_cast<char>(LINE_BREAK));
        widest = std::max(widest, LineWidth(utf8.substr(0, end)));
        if (end == std::string_view::npos) {
            return widest;
        }
        utf8.remove_prefix(end + 1);
    }
}

const Font* Font::Default() {
    const Engine* engine = Engine::CurrentOrNull();
    return engine != nullptr ? engine->services.defaultFont.get() : nullptr;
}

void Font::SetDefault(std::shared_ptr<const Font> font) {
    Engine::Current().services.defaultFont = std::move(font);
}

std::shared_ptr<const Font> Font::LoadShared(const std::string& path) {
    auto& baked = Baked();
    auto it = baked.find(path);
    if (it == baked.end()) {
        it = baked.emplace(path, Load(path)).first;
    }
    return it->second;
}

const Font& Font::LoadDefault(const std::string& path) {
    std::shared_ptr<const Font> font = LoadShared(path);
    if (Engine* engine = Engine::CurrentOrNull()) {
        engine->services.defaultFont = font;
    }
    return *font;
}

} // namespace engine
