// The shop panel's coin actions: the 500-coin offer, outright or through a rewarded video, and the extra
// panel object that only players still on the first level see.
#pragma once

#include "engine/Component.h"

namespace engine {
class SceneObject;
class Text;
} // namespace engine

namespace ringfall {

class Iaptest : public engine::Component {
public:
    // Designer references.
    engine::Text* totaldiamonds = nullptr;
    engine::SceneObject* extra = nullptr;

    // Buttons: the shop's 500 coins, outright or through a rewarded video whose coins come when it has
    // finished.
    void onwatchvideo();
    void isadswv();

protected:
    void OnCreate() override;
};

} // namespace ringfall
