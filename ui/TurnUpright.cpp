/*
 * Shows or hides the covering screen on update, touching it only when its active state differs
 * from the one needed.
 */
#include "ui/TurnUpright.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace ringfall {

bool TurnUpright::Needed(const engine::ScreenState& s) {
    // Zero or negative density counts as 1; 2400 by 1080 at density 3 gives 360, so true.
    const float density = s.density > 0 ? s.density : 1.0f;
    return s.width > s.height && static_cast<float>(s.height) / density < PHONE_SHORT_SIDE;
}

void TurnUpright::OnUpdate() {
    const bool needed = Needed(GetEngine().screen);
    if (screen != nullptr && screen->ActiveSelf() != needed) {
        screen->SetActive(needed);
    }
}

} // namespace ringfall
