// The coin reward panel: grants its coins each time it is shown, and its buttons claim the multiplier after a
// level, either outright or through a rewarded video.
#pragma once

#include "engine/Component.h"

namespace engine {
class Text;
}

namespace ringfall {

class Itsdiamonds : public engine::Component {
public:
    // Designer values: the panel's balance display and the coins granted whenever the panel is enabled.
    engine::Text* totaldiamonds = nullptr;
    int coinstogave = 0;

    // The most recently created panel.
    inline static Itsdiamonds* instance = nullptr;

    ~Itsdiamonds() override;

    // Buttons: the multiplier after a won (300 coins) or a lost level (100 coins).
    void onclaim5x();
    void onclaim5xfail();
    // Buttons: the same multipliers through a rewarded video; its coins come when the video has finished.
    void isvidclam();
    void isvidclamfail();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;
};

} // namespace ringfall
