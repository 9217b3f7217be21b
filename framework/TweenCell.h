// The pool cell a tween lives in. The cell outlives every tween placed in it; its generation moves on each
// time a tween leaves it, which is how handles notice that their tween is gone. It also keeps the tween's
// completion callbacks, which the update pass reads only when a tween completes: kept out of the tween, they
// leave the fields every pass reads in one cache line.
#pragma once

#include <cstdint>

#include "framework/TweenCallback.h"

namespace ringfall {

class TweenCase;

struct TweenCell {
    TweenCase* tween = nullptr; // the tween living here; null while the cell is free
    std::uint32_t generation = 1;
    TweenCell* nextFree = nullptr;
    TweenCell** freeList = nullptr; // head of the free list of the pool that owns the cell
    TweenCallback onCompleteCallback;
};

// Destroys the tween in `cell` and gives the cell back to its pool. Handles made for it refer to nothing from
// now on.
void ReleaseTween(TweenCell& cell) noexcept;

} // namespace ringfall
