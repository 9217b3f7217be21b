/*
 * Decodes a sequence by its lead byte, gathers the continuation bytes, then checks the value.
 */
#include "engine/ui/Utf8.h"

namespace engine {

char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    ++pos;
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        return UTF8_REPLACEMENT; // a continuation byte or 0xF8..0xFF where a sequence should start
    }
    // Reading ahead uses a separate index, so a failure leaves `pos` just after the lead byte.
    std::size_t at = pos;
    for (int i = 0; i < extra; ++i, ++at) {
        if (at >= text.size()) {
            return UTF8_REPLACEMENT;
        }
        const auto next = static_cast<unsigned char>(text[at]);
        if ((next & 0xC0) != 0x80) {
            return UTF8_REPLACEMENT;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (next & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return UTF8_REPLACEMENT;
    }
    pos = at;
    return cp;
}

} // namespace engine
