#include "monetization/Videobanner.h"

#include "engine/SceneObject.h"
#include "monetization/InitializeAdsScript.h"

namespace ringfall {

void Videobanner::OnEnable() {
    if (InitializeAdsScript::instance != nullptr) {
        InitializeAdsScript::instance->videobannerhide();
    }
    L->SetActive(false);
}

// A panel that goes with its scene leaves both alone: `L` may already be gone, and the banner belongs to the
// next scene's panels.
void Videobanner::OnDisable() {
    if (IsDestroyed()) {
        return;
    }
    if (InitializeAdsScript::instance != nullptr) {
        InitializeAdsScript::instance->videobannershow();
    }
    L->SetActive(true);
}

} // namespace ringfall
