// The callback types of the tween engine: completion callbacks (also the scene loader's general "done"
// callback) and the value callback of a float tween. Both are multicast: raising one calls every entry in
// order.
#pragma once

#include "engine/Delegate.h"

namespace ringfall {

using TweenCallback = engine::Multicast<>;
using TweenFloatCallback = engine::Multicast<float>;

} // namespace ringfall
