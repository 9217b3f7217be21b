#include "monetization/Audiovolume.h"

#include "engine/SceneObject.h"
#include "engine/audio/AudioListener.h"
#include "monetization/ShopCrossAd.h"

namespace ringfall {

void Audiovolume::isads() {
    ShowShopCrossAd();
}

// The listener volume is one value, not a count of muting panels: closing any of them brings the sound back.
void Audiovolume::OnEnable() {
    if (!Exempt()) {
        engine::AudioListener::SetVolume(0.0f);
    }
}

void Audiovolume::OnDisable() {
    if (!Exempt()) {
        engine::AudioListener::SetVolume(1.0f);
    }
}

bool Audiovolume::Exempt() const {
    return Object().name == EXEMPT_OBJECT;
}

} // namespace ringfall
