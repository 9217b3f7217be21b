#include "app/Initialiser.h"

#include "engine/Engine.h"
#include "framework/Tween.h"

namespace ringfall {

void Initialiser::OnCreate() {
    for (const InitObject& slot : m_InitObjects) {
        if (IInitialized* asset = slot.Initialized()) {
            asset->Init();
        }
    }
    Tween::Init();
    // Only the component goes; the scene object stays.
    GetEngine().Destroy(*this);
}

} // namespace ringfall
