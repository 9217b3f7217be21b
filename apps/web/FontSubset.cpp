// Writes the part of a TrueType font that the game's text can show (U+0020 to U+00FF, what the engine bakes)
// as a font of its own, for the web page's download: the outlines and advances as they are, the kerning the
// full font gives each pair (read through stb_truetype, as the engine reads it) in a plain kerning table, no
// hinting. It then reads both fonts back and refuses to write a subset that lays out any text differently.
// Built for and run on the build machine by the web build: fontsubset IN.ttf OUT.ttf
#define STB_TRUETYPE_IMPLEMENTATION
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <stb/stb_truetype.h>
#include <string>
#include <vector>

namespace {

// Both ends are included, 224 code points; the same range decides what is kept and what Same
// compares.
constexpr int FIRST = 0x20;
constexpr int LAST = 0xFF;

using Bytes = std::vector<std::uint8_t>;

// TrueType numbers are big-endian: bytes 0x12 0x34 read as 0x1234. The caller keeps `at + 1`
// inside the bytes.
std::uint16_t U16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}
std::uint32_t U32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(U16(b, at)) << 16 | U16(b, at + 2);
}
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v >> 16);
    Put16(b, v & 0xFFFF);
}
// Overwrites two bytes in place, so sizes and offsets already worked out stay true.
void Set16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}

// The whole file with its table directory. Offsets count from the start of `data`, and Table hands
// out a copy, empty when the tag is absent.
struct Font {
    Bytes data;
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> tables; // offset, length

    Bytes Table(const std::string& tag) const {
        auto it = tables.find(tag);
        if (it == tables.end()) {
            return {};
        }
        return Bytes(data.begin() + it->second.first, data.begin() + it->second.first + it->second.second);
    }
};

bool Read(const char* path, Font& font) {
    std::ifstream in(path, std::ios::binary);
    font.data.assign(std::istreambuf_iterator<char>(in), {});
    if (font.data.size() < 12) {
        return false;
    }
    // After the 12-byte header come 16-byte records: tag, checksum, offset at +8 and length at
    // +12. The checksum is not used.
    const int count = U16(font.data, 4);
    for (int i = 0; i < count; ++i) {
        const std::size_t at = 12 + 16 * static_cast<std::size_t>(i);
        font.tables[std::string(font.data.begin() + static_cast<long>(at),
                                font.data.begin() + static_cast<long>(at) + 4)] = {U32(font.data, at + 8),
                                                                                   U32(font.data, at + 12)};
    }
    return true;
}

// The glyph's bytes in the old font.
Bytes GlyphBytes(const Font& font, const Bytes& loca, bool longLoca, int glyph) {
    const std::uint32_t glyf = font.tables.at("glyf").first;
    // Short loca entries hold half the byte offset, so 50 and 80 mean bytes 100 to 160. The next
    // glyph's entry is this one's end; equal entries give an empty glyph, as a space has.
    const std::uint32_t start = longLoca ? U32(loca, 4 * glyph) : 2u * U16(loca, 2 * glyph);
    const std::uint32_t end = longLoca ? U32(loca, 4 * (glyph + 1)) : 2u * U16(loca, 2 * (glyph + 1));
    return Bytes(font.data.begin() + glyf + start, font.data.begin() + glyf + end);
}

// Calls `visit(offset of the component's glyph index)` for each component of a composite glyph.
template <class Visit> void Components(const Bytes& g, Visit visit) {
    // A negative contour count marks a composite; simple and empty glyphs have no components. The
    // first component follows the 10-byte glyph header.
    if (g.size() < 10 || static_cast<std::int16_t>(U16(g, 0)) >= 0) {
        return;
    }
    std::size_t at = 10;
    for (;;) {
        // The step is taken from the flags, so `visit` may rewrite the glyph index in these same
        // bytes without upsetting the walk. Word arguments and one scale make 4 + 4 + 2 = 10 bytes
        // to the next component.
        const std::uint16_t flags = U16(g, at);
        visit(at + 2);
        at += 4 + ((flags & 1) ? 4 : 2); // ARG_1_AND_2_ARE_WORDS
        if (flags & 8) {
            at += 2; // WE_HAVE_A_SCALE
        } else if (flags & 0x40) {
            at += 4; // X_AND_Y_SCALE
        } else if (flags & 0x80) {
            at += 8; // TWO_BY_TWO
        }
        if (!(flags & 0x20)) { // MORE_COMPONENTS
            break;
        }
    }
}

// Builds the font file: header, directory, then the table bodies. The map yields tags in ascending
// order, as the directory's binary search needs. With 11 tables the search fields are 128, 3 and
// 48, and the first body starts at 12 + 16 * 11 = 188.
Bytes Directory(std::map<std::string, Bytes>& tables) {
    Bytes out;
    const auto count = static_cast<std::uint16_t>(tables.size());
    int power = 1, log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    Put32(out, 0x00010000);
    Put16(out, count);
    Put16(out, power * 16);
    Put16(out, log);
    Put16(out, count * 16 - power * 16);
    std::uint32_t offset = 12 + 16u * count;
    Bytes body;
    for (auto& [tag, table] : tables) {
        std::uint32_t sum = 0;
        Bytes padded = table;
        // Checksums add up whole 32-bit words, so a 13-byte table is padded with zeros to 16. The
        // record still gives the length without padding.
        padded.resize((padded.size() + 3) & ~std::size_t{3}, 0);
        for (std::size_t i = 0; i < padded.size(); i += 4) {
            sum += U32(padded, i);
        }
        out.insert(out.end(), tag.begin(), tag.end());
        Put32(out, sum);
        Put32(out, offset + static_cast<std::uint32_t>(body.size()));
        Put32(out, static_cast<std::uint32_t>(table.size()));
        body.insert(body.end(), padded.begin(), padded.end());
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Whether both fonts lay out every text the same: glyphs, advances, boxes, outlines' extent, kerning,
// metrics.
bool Same(const Bytes& a, const Bytes& b, std::string& why) {
    stbtt_fontinfo fa, fb;
    if (!stbtt_InitFont(&fa, a.data(), 0) || !stbtt_InitFont(&fb, b.data(), 0)) {
        why = "cannot read the fonts back";
        return false;
    }
    int aa, ad, al, ba, bd, bl;
    stbtt_GetFontVMetrics(&fa, &aa, &ad, &al);
    stbtt_GetFontVMetrics(&fb, &ba, &bd, &bl);
    if (aa != ba || ad != bd || al != bl) {
        why = "vertical metrics differ";
        return false;
    }
    for (int c = FIRST; c <= LAST; ++c) {
        // Glyph index 0 means the font lacks the character; both fonts must lack the same ones.
        const bool inA = stbtt_FindGlyphIndex(&fa, c) != 0;
        if (inA != (stbtt_FindGlyphIndex(&fb, c) != 0)) {
            why = "U+" + std::to_string(c) + " is in one font only";
            return false;
        }
        int adv1, lsb1, adv2, lsb2, x0, y0, x1, y1, u0, v0, u1, v1;
        stbtt_GetCodepointHMetrics(&fa, c, &adv1, &lsb1);
        stbtt_GetCodepointHMetrics(&fb, c, &adv2, &lsb2);
        const int boxA = stbtt_GetCodepointBox(&fa, c, &x0, &y0, &x1, &y1);
        const int boxB = stbtt_GetCodepointBox(&fb, c, &u0, &v0, &u1, &v1);
        // stb_truetype fills in the box only when it returns nonzero, so the corners are compared
        // only then.
        if (adv1 != adv2 || lsb1 != lsb2 || boxA != boxB ||
            (boxA && (x0 != u0 || y0 != v0 || x1 != u1 || y1 != v1))) {
            why = "U+" + std::to_string(c) + " differs";
            return false;
        }
        // Every ordered pair is tried, 224 * 224 = 50176 in all, since kerning depends on which
        // character comes first.
        for (int d = FIRST; d <= LAST; ++d) {
            if (stbtt_GetCodepointKernAdvance(&fa, c, d) != stbtt_GetCodepointKernAdvance(&fb, c, d)) {
                why = "kerning of U+" + std::to_string(c) + " U+" + std::to_string(d) + " differs";
                return false;
            }
        }
    }
    return true;
}

} // namespace

// Picks the glyphs, rebuilds each table around their new numbers, assembles the file and compares
// it with the source before writing. Returns 2 for wrong usage and 1 when the font is refused or
// the subset differs.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fontsubset IN.ttf OUT.ttf\n");
        return 2;
    }
    Font font;
    stbtt_fontinfo info;
    // Read must come first because stb_truetype works on its bytes; GlyphBytes relies on the glyf
    // table being there.
    if (!Read(argv[1], font) || font.tables.count("glyf") == 0 ||
        !stbtt_InitFont(&info, font.data.data(), 0)) {
        std::fprintf(stderr, "fontsubset: %s is not a TrueType font with outlines\n", argv[1]);
        return 1;
    }
    const Bytes head = font.Table("head");
    const Bytes loca = font.Table("loca");
    const Bytes hmtx = font.Table("hmtx");
    // indexToLocFormat in head: 1 for 32-bit loca entries, 0 for halved 16-bit ones.
    const bool longLoca = U16(head, 50) == 1;
    const int oldMetrics = U16(font.Table("hhea"), 34);

    // The glyphs kept, in their new order: .notdef, each code point's glyph, then the composites' parts.
    std::vector<int> kept{0};
    // Old glyph number to new one, which is its place in `kept`. emplace refuses a second entry,
    // so a glyph shared by several characters or composites is kept once.
    std::map<int, int> renumbered{{0, 0}};
    auto keep = [&](int glyph) {
        if (renumbered.emplace(glyph, static_cast<int>(kept.size())).second) {
            kept.push_back(glyph);
        }
    };
    std::map<int, int> codeToGlyph;
    for (int c = FIRST; c <= LAST; ++c) {
        if (const int glyph = stbtt_FindGlyphIndex(&info, c); glyph != 0) {
            keep(glyph);
            codeToGlyph[c] = glyph;
        }
    }
    // `kept` grows during this loop, so parts of parts are found too. It must go by index with the
    // size read afresh, as push_back may move the elements.
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Bytes g = GlyphBytes(font, loca, longLoca, kept[i]);
        Components(g, [&](std::size_t at) { keep(U16(g, at)); });
    }

    std::map<std::string, Bytes> out;
    Bytes glyf, newLoca, newHmtx;
    for (const int old : kept) {
        Bytes g = GlyphBytes(font, loca, longLoca, old);
        Components(
            g, [&](std::size_t at) { Set16(g, at, static_cast<std::uint32_t>(renumbered.at(U16(g, at)))); });
        // The offset is noted before the bytes are added, and padding keeps each glyph's start on
        // a multiple of 4.
        Put32(newLoca, static_cast<std::uint32_t>(glyf.size()));
        glyf.insert(glyf.end(), g.begin(), g.end());
        glyf.resize((glyf.size() + 3) & ~std::size_t{3}, 0);
        // Glyphs past the last full metric share its advance and have only a bearing of their own.
        // With 100 metrics, glyph 120 takes advance 99 and the bearing at 4 * 100 + 2 * 20 = 440.
        // The new table writes both for each glyph, hence hhea's count below equals the glyph
        // count.
        const int metric = std::min(old, oldMetrics - 1);
        Put16(newHmtx, U16(hmtx, 4 * metric));
        Put16(newHmtx,
              old < oldMetrics ? U16(hmtx, 4 * old + 2) : U16(hmtx, 4 * oldMetrics + 2 * (old - oldMetrics)));
    }
    // loca needs one entry more than there are glyphs, to end the last one.
    Put32(newLoca, static_cast<std::uint32_t>(glyf.size()));
    const auto glyphCount = static_cast<std::uint32_t>(kept.size());

    out["head"] = head;
    Set16(out["head"], 50, 1); // long offsets in loca
    // checkSumAdjustment must be zero while the checksums of head and of the whole file are
    // summed; the real value goes in at the end.
    out["head"][8] = out["head"][9] = out["head"][10] = out["head"][11] = 0;
    out["hhea"] = font.Table("hhea");
    Set16(out["hhea"], 34, glyphCount);
    out["maxp"] = font.Table("maxp");
    Set16(out["maxp"], 4, glyphCount);
    out["OS/2"] = font.Table("OS/2");
    out["name"] = font.Table("name");
    Bytes post = font.Table("post");
    // Cut to the 32-byte header and marked version 3.0, which carries no glyph names, so none need
    // renumbering.
    post.resize(32);
    Set16(post, 0, 3);
    Set16(post, 2, 0);
    out["post"] = post;
    out["glyf"] = glyf;
    out["loca"] = newLoca;
    out["hmtx"] = newHmtx;

    // cmap: format 4, one segment per code point and the closing one.
    Bytes sub;
    const auto segments = static_cast<std::uint16_t>(codeToGlyph.size() + 1);
    int power = 1, log = 0;
    while (power * 2 <= segments) {
        power *= 2;
        ++log;
    }
    Put16(sub, 4);
    // 16 fixed bytes and four 16-bit values per segment. For 191 characters there are 192
    // segments, 1552 bytes, and search fields 256, 7 and 128.
    Put16(sub, 16 + 8u * segments);
    Put16(sub, 0);
    Put16(sub, segments * 2);
    Put16(sub, power * 2);
    Put16(sub, log);
    Put16(sub, segments * 2 - power * 2);
    // Each segment holds one code, so the end codes here and the start codes below are the same
    // list, ascending as the lookup requires. The format puts a zero word between them.
    for (const auto& [code, glyph] : codeToGlyph) {
        Put16(sub, static_cast<std::uint32_t>(code));
    }
    Put16(sub, 0xFFFF);
    Put16(sub, 0);
    for (const auto& [code, glyph] : codeToGlyph) {
        Put16(sub, static_cast<std::uint32_t>(code));
    }
    Put16(sub, 0xFFFF);
    for (const auto& [code, glyph] : codeToGlyph) {
        // The lookup adds this to the code modulo 65536. Code 65 as new glyph 34 stores -31 as
        // 65505, and 65 + 65505 wraps to 34.
        Put16(sub, static_cast<std::uint32_t>(renumbered.at(glyph) - code) & 0xFFFF);
    }
    // The closing segment's delta of 1 wraps 0xFFFF to glyph 0, .notdef.
    Put16(sub, 1);
    for (std::uint16_t i = 0; i < segments; ++i) {
        // A zero range offset makes the lookup use the delta alone, so no glyph array follows.
        Put16(sub, 0);
    }
    Bytes cmap;
    Put16(cmap, 0);
    Put16(cmap, 1);
    // Platform 3, encoding 1 is Unicode for Windows; the subtable starts after the 4-byte header
    // and this 8-byte record.
    Put16(cmap, 3);
    Put16(cmap, 1);
    Put32(cmap, 12);
    cmap.insert(cmap.end(), sub.begin(), sub.end());
    out["cmap"] = cmap;

    // kern: what the full font gives each pair, as one format 0 table.
    std::map<std::uint32_t, int> pairs;
    for (const auto& [left, leftGlyph] : codeToGlyph) {
        for (const auto& [right, rightGlyph] : codeToGlyph) {
            if (const int k = stbtt_GetGlyphKernAdvance(&info, leftGlyph, rightGlyph); k != 0) {
                pairs[static_cast<std::uint32_t>(renumbered.at(leftGlyph)) << 16 |
                      static_cast<std::uint32_t>(renumbered.at(rightGlyph))] = k;
            }
        }
    }
    Bytes kern;
    const auto pairCount = static_cast<std::uint16_t>(pairs.size());
    power = 1;
    log = 0;
    while (power * 2 <= pairCount) {
        power *= 2;
        ++log;
    }
    Put16(kern, 0);
    Put16(kern, 1);
    Put16(kern, 0);
    Put16(kern, 14 + 6u * pairCount);
    Put16(kern, 0x0001); // horizontal, format 0
    Put16(kern, pairCount);
    Put16(kern, power * 6);
    Put16(kern, log);
    Put16(kern, pairCount * 6 - power * 6);
    for (const auto& [pair, value] : pairs) {
        // One 32-bit write puts down the left glyph and then the right, as the pair record has
        // them.
        Put32(kern, pair);
        Put16(kern, static_cast<std::uint32_t>(value) & 0xFFFF);
    }
    out["kern"] = kern;

    Bytes file = Directory(out);
    // The whole file's checksum goes into head.checkSumAdjustment.
    std::uint32_t sum = 0;
    file.resize((file.size() + 3) & ~std::size_t{3}, 0);
    for (std::size_t i = 0; i < file.size(); i += 4) {
        sum += U32(file, i);
    }
    // Directory writes its records in the map's order, so the place of head in `out` is its record
    // number. It follows OS/2, cmap and glyf, so its offset is read at 12 + 16 * 3 + 8 = 68.
    const std::uint32_t headAt =
        U32(file, 12 + 16 * static_cast<std::size_t>(std::distance(out.begin(), out.find("head"))) + 8);
    // Makes the 32-bit sum of the finished file come to 0xB1B0AFBA, as the format asks. The field
    // was zero in `sum`, so the difference is exactly what to store.
    Set16(file, headAt + 8, (0xB1B0AFBA - sum) >> 16);
    Set16(file, headAt + 10, (0xB1B0AFBA - sum) & 0xFFFF);

    std::string why;
    // Runs on the finished bytes before OUT is opened, so a refusal leaves an earlier output file
    // as it was.
    if (!Same(font.data, file, why)) {
        std::fprintf(stderr, "fontsubset: the subset of %s would change the text: %s\n", argv[1],
                     why.c_str());
        return 1;
    }
    std::ofstream(argv[2], std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    std::printf("fontsubset: %zu glyphs, %zu kerning pairs, %zu bytes (from %zu)\n", kept.size(),
                pairs.size(), file.size(), font.data.size());
    return 0;
}
