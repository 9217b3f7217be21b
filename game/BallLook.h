// The ball's colour: a deep violet chosen to stand apart from every ring colour of the shipped presets, from
// the dark obstacle segments and from the pale pillar, for normal sight and the three common colour-vision
// deficiencies alike (the game tests check this against the level file).
#pragma once

#include "engine/Math.h"

namespace ringfall {

inline constexpr engine::Color BALL_COLOR{0.3f, 0.05f, 0.85f, 1.0f};

} // namespace ringfall
