/*
 * Resolves a text's font and measures its width with it.
 */
#include "engine/ui/Text.h"

#include "engine/Log.h"
#include "engine/ui/Font.h"

namespace engine {

const Font* Text::EffectiveFont() const {
    return font != nullptr ? font : Font::Default();
}

float Text::PreferredWidth() const {
    const Font* f = EffectiveFont();
    if (f == nullptr) {
        // One flag serves all texts, so only the first text measured without a font logs.
        static bool warned = false;
        if (!warned) {
            warned = true;
            Log::Warning("no font is loaded: texts measure 0 wide and are not drawn", this);
        }
        return 0.0f;
    }
    // A measure of 2.5 line heights at size 14 gives 35.
    return f->MeasureWidth(text) * static_cast<float>(fontSize);
}

} // namespace engine
