// The shipped font, baked once for the whole test program (baking takes a moment) and kept alive here, made
// the running engine's default for the tests that need one.
#pragma once

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Font.h"

namespace enginetest {

inline const std::string& ShippedFontPath() {
    static const std::string path = std::string(RINGFALL_CONTENT_DIR) + "/fonts/DejaVuSans.ttf";
    return path;
}

// The font, which is also the running engine's default (if one runs) when this returns.
inline const engine::Font& ShippedFont() {
    static const std::shared_ptr<const engine::Font> font = engine::Font::Load(ShippedFontPath());
    if (engine::Engine::CurrentOrNull() != nullptr && engine::Font::Default() != font.get()) {
        engine::Font::SetDefault(font);
    }
    return *font;
}

} // namespace enginetest
