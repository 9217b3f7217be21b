// The game's icons, drawn by the game itself into one texture at first use: shapes given as distance fields
// and filled with smooth edges. Coin, star and gift come in their own colours (shown untinted, white); the
// rest are white shapes for the caller to tint to the colour of the button or text they sit with.
#pragma once

#include <array>

#include "engine/ui/RectTransform.h"

namespace engine {
class Texture;
}

namespace ringfall::ui {

enum class Icon { Coin, Star, Gift, Gear, SoundOn, SoundOff, Music, Vibration, Shop, Close, Play };

inline constexpr int ICON_COUNT = 11;
// Every icon by id, for code that walks the whole set.
inline constexpr std::array<Icon, ICON_COUNT> ALL_ICONS{
    Icon::Coin,  Icon::Star,      Icon::Gift, Icon::Gear,  Icon::SoundOn, Icon::SoundOff,
    Icon::Music, Icon::Vibration, Icon::Shop, Icon::Close, Icon::Play};

// Pixels a side of one icon's square cell in the atlas.
inline constexpr int ICON_CELL = 128;

// The atlas, made once for the process and never changed after; it outlives every engine.
const engine::Texture& IconAtlas();
// Paints one more part of the atlas (a band of one icon) ahead of its first use, for a start spread over
// several short steps; true while parts remain. IconAtlas paints whatever is left.
bool PaintIconAtlasPart();
// Where `icon` lies in the atlas, in texture coordinates (a RawImage's uvRect).
engine::Rect IconUv(Icon icon);

} // namespace ringfall::ui
