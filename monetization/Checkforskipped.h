// Asks for an interstitial when its panel is shown while the HUD still holds the revive offer as skipped.
#pragma once

#include "engine/Component.h"

namespace ringfall {

class Checkforskipped : public engine::Component {
protected:
    void OnEnable() override;
};

} // namespace ringfall
