// Silences all game audio while its panel is enabled, through the engine's global listener volume, and
// offers the shop views' one-shot interstitial to a button. On the object named "Canvascv" it leaves the
// volume alone.
#pragma once

#include "engine/Component.h"

namespace ringfall {

class Audiovolume : public engine::Component {
public:
    static constexpr const char* EXEMPT_OBJECT = "Canvascv";

    // Button.
    void isads();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Exempt() const;
};

} // namespace ringfall
