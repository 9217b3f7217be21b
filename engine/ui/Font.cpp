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

// A bake spread over several calls: the same atlas as stbtt_PackFontRange makes in one, from its three parts
// (gather and pack the glyphs' boxes, then render them), the rendering a share of the glyphs at a time.
class FontBaker {
public:
    // Glyphs rendered a step.
    static constexpr std::size_t GLYPHS_A_STEP = 48;

    FontBaker(std::vector<std::uint8_t> bytes, const std::string& path) : ttf(std::move(bytes)) {
        const int offset = ttf.size() >= 12 ? stbtt_GetFontOffsetForIndex(ttf.data(), 0) : -1;
        if (offset < 0 || stbtt_InitFont(&info, ttf.data(), offset) == 0) {
            throw FontError("font '" + path + "' is not a TrueType font");
        }
        font.reset(new Font());
        font->name = path;
        font->id = nextFontId.fetch_add(1, std::memory_order_relaxed);
    }
    ~FontBaker() {
        if (packing) {
            stbtt_PackEnd(&pack);
        }
    }
    FontBaker(const FontBaker&) = delete;
    FontBaker& operator=(const FontBaker&) = delete;

    // One part; false once the font is done (Take it).
    bool Step() {
        switch (part++) {
        case 0:
            return true; // read and checked in the constructor
        case 1:
            Measure(*font, info, glyphIndex);
            Kern(*font, info, glyphIndex);
            return true;
        case 2:
            Pack();
            return true;
        default:
            return Render();
        }
    }

    std::shared_ptr<const Font> Take() { return std::move(font); }

    // The parts every bake shares: the metrics, each glyph's index and advance (throws for a font without the
    // basic Latin glyphs); the kerning of every pair; the glyphs' boxes from where they were packed.
    static void Measure(Font& font, const stbtt_fontinfo& info, int (&glyphIndex)[Font::GLYPHS]);
    static void Kern(Font& font, const stbtt_fontinfo& info, const int (&glyphIndex)[Font::GLYPHS]);
    static void Place(Font& font, const stbtt_packedchar* packed, int bakeHeight);

private:
    void Pack() {
        range.font_size = static_cast<float>(Font::DEFAULT_BAKE_HEIGHT);
        range.first_unicode_codepoint_in_range = static_cast<int>(Font::FIRST);
        range.num_chars = static_cast<int>(Font::GLYPHS);
        range.chardata_for_range = packed;
        for (int height = 256; height <= MAX_ATLAS_HEIGHT; height *= 2) {
            font->atlas.assign(static_cast<std::size_t>(ATLAS_WIDTH) * static_cast<std::size_t>(height), 0);
            if (stbtt_PackBegin(&pack, font->atlas.data(), ATLAS_WIDTH, height, 0, 1, nullptr) == 0) {
                break;
            }
            packing = true;
            // As stbtt_PackFontRanges does before its own gathering.
            for (stbtt_packedchar& c : packed) {
                c = {};
            }
            range.h_oversample = static_cast<unsigned char>(pack.h_oversample);
            range.v_oversample = static_cast<unsigned char>(pack.v_oversample);
            const int n = stbtt_PackFontRangesGatherRects(&pack, &info, &range, 1, rects);
            stbtt_PackFontRangesPackRects(&pack, rects, n);
            bool all = true;
            for (int i = 0; i < n; ++i) {
                all = all && rects[i].was_packed != 0;
            }
            font->atlasWidth = ATLAS_WIDTH;
            font->atlasHeight = height;
            if (all) {
                // Before rendering, which takes the padding off every box (a blank glyph's to nothing).
                for (std::size_t i = 0; i < Font::GLYPHS; ++i) {
                    boxed[i] = rects[i].w != 0 && rects[i].h != 0;
                }
                return;
            }
            stbtt_PackEnd(&pack);
            packing = false;
        }
        throw FontError("font '" + font->name + "': its glyphs do not fit an atlas of " +
                        std::to_string(ATLAS_WIDTH) + "x" + std::to_string(MAX_ATLAS_HEIGHT));
    }

    // The next share of the glyphs; false once all are in and the font is finished.
    bool Render() {
        const std::size_t count = std::min(GLYPHS_A_STEP, Font::GLYPHS - rendered);
        stbtt_pack_range share = range;
        share.first_unicode_codepoint_in_range = static_cast<int>(Font::FIRST + rendered);
        share.num_chars = static_cast<int>(count);
        share.chardata_for_range = packed + rendered;
        // Its failures are only those of glyphs the font lacks, filled in below as the one-call bake does.
        (void)stbtt_PackFontRangesRenderIntoRects(&pack, &info, &share, 1, rects + rendered);
        rendered += count;
        if (rendered < Font::GLYPHS) {
            return true;
        }
        stbtt_PackEnd(&pack);
        packing = false;
        // Only the first glyph the font lacks gets a box; every other one it lacks shows that one.
        const stbtt_packedchar* missing = nullptr;
        for (std::size_t i = 0; i < Font::GLYPHS; ++i) {
            if (boxed[i] && missing == nullptr &&
                stbtt_FindGlyphIndex(&info, static_cast<int>(Font::FIRST + i)) == 0) {
                missing = &packed[i];
            } else if (!boxed[i] && missing != nullptr) {
                packed[i] = *missing;
            }
        }
        Place(*font, packed, Font::DEFAULT_BAKE_HEIGHT);
        return false;
    }

    std::vector<std::uint8_t> ttf;
    stbtt_fontinfo info{};
    std::shared_ptr<Font> font;
    int glyphIndex[Font::GLYPHS] = {};
    stbtt_pack_context pack{};
    stbtt_pack_range range{};
    stbtt_packedchar packed[Font::GLYPHS] = {};
    stbrp_rect rects[Font::GLYPHS] = {};
    bool boxed[Font::GLYPHS] = {};
    std::size_t rendered = 0;
    int part = 0;
    bool packing = false;
};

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
    int glyphIndex[GLYPHS] = {};
    FontBaker::Measure(*font, info, glyphIndex);
    FontBaker::Kern(*font, info, glyphIndex);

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
    FontBaker::Place(*font, packed, bakeHeight);
    return font;
}

void FontBaker::Measure(Font& font, const stbtt_fontinfo& info, int (&glyphIndex)[Font::GLYPHS]) {
    const float unit = stbtt_ScaleForPixelHeight(&info, 1.0f);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    font.ascent = static_cast<float>(ascent) * unit;
    font.descent = static_cast<float>(descent) * unit;
    font.lineGap = static_cast<float>(lineGap) * unit;
    for (std::size_t i = 0; i < Font::GLYPHS; ++i) {
        const auto c = static_cast<int>(Font::FIRST + i);
        // DEL and the C1 controls are not characters to draw, whatever the font maps them to.
        bool control = c == 0x7F || (c >= 0x80 && c < 0xA0);
        glyphIndex[i] = control ? 0 : stbtt_FindGlyphIndex(&info, c);
        font.present[i] = glyphIndex[i] != 0;
        if (font.present[i]) {
            int advance = 0, leftBearing = 0;
            stbtt_GetGlyphHMetrics(&info, glyphIndex[i], &advance, &leftBearing);
            font.glyphs[i].advance = static_cast<float>(advance) * unit;
        }
    }
    if (!font.present[UTF8_REPLACEMENT - Font::FIRST] || !font.present[U'0' - Font::FIRST] ||
        !font.present[U'A' - Font::FIRST]) {
        throw FontError("font '" + font.name + "' lacks the basic Latin glyphs");
    }
}

void FontBaker::Kern(Font& font, const stbtt_fontinfo& info, const int (&glyphIndex)[Font::GLYPHS]) {
    const float unit = stbtt_ScaleForPixelHeight(&info, 1.0f);
    for (std::size_t a = 0; a < Font::GLYPHS; ++a) {
        for (std::size_t b = 0; b < Font::GLYPHS && font.present[a]; ++b) {
            if (!font.present[b]) {
                continue;
            }
            int k = stbtt_GetGlyphKernAdvance(&info, glyphIndex[a], glyphIndex[b]);
            if (k != 0) {
                font.kerning.push_back(
                    {static_cast<std::uint16_t>((Font::FIRST + a) << 8 | (Font::FIRST + b)),
                     static_cast<float>(k) * unit});
            }
        }
    }
    // Already in key order: the loops run left then right code point upwards.
}

void FontBaker::Place(Font& font, const stbtt_packedchar* packed, int bakeHeight) {
    const float toLines = 1.0f / static_cast<float>(bakeHeight);
    for (std::size_t i = 0; i < Font::GLYPHS; ++i) {
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(packed, font.atlasWidth, font.atlasHeight, static_cast<int>(i), &x, &y, &q, 0);
        Font::Glyph& g = font.glyphs[i];
        // stb's y grows downwards from the baseline.
        g.left = q.x0 * toLines;
        g.right = q.x1 * toLines;
        g.top = -q.y0 * toLines;
        g.bottom = -q.y1 * toLines;
        g.u0 = q.s0;
        g.v0 = q.t0;
        g.u1 = q.s1;
        g.v1 = q.t1;
        g.visible = font.present[i] && q.x1 > q.x0 && q.y1 > q.y0;
    }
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

bool Font::BakeSharedStep(const std::string& path) {
    static std::unique_ptr<FontBaker> baking;
    static std::string bakingPath;
    auto& baked = Baked();
    if (baked.find(path) != baked.end()) {
        return false;
    }
    try {
        if (baking == nullptr || bakingPath != path) {
            std::string text;
            std::string error;
            if (platform::ReadWholeFile(path, text, error) != platform::ReadResult::Read) {
                return false;
            }
            bakingPath = path;
            baking = std::make_unique<FontBaker>(std::vector<std::uint8_t>(text.begin(), text.end()), path);
        }
        if (baking->Step()) {
            return true;
        }
        baked.emplace(path, baking->Take());
    } catch (const FontError&) {
        // LoadShared tries the file again and names the problem.
    }
    baking.reset();
    return false;
}

const Font& Font::LoadDefault(const std::string& path) {
    std::shared_ptr<const Font> font = LoadShared(path);
    if (Engine* engine = Engine::CurrentOrNull()) {
        engine->services.defaultFont = font;
    }
    return *font;
}

} // namespace engine
