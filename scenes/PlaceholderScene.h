// The scene the program starts in until the game's own scenes exist: a beacon that turns at 60 degrees per
// second on the fixed step and counts presses in the preference store, which proves the frame loop, the input
// path and the store end to end.
#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {
class Engine;
}

namespace ringfall {

class PlaceholderBeacon : public engine::Component {
public:
    static constexpr const char* PRESSES_KEY = "placeholder_presses";
    static constexpr float TURN_SPEED = 60.0f;

    int presses = 0;
    bool held = false;
    float angle = 0; // degrees turned so far

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;
};

// Registers the start-up scene "Init" holding the beacon.
void RegisterPlaceholderScenes(engine::Engine& engine);

// The beacon's state as a JSON object, for the headless runner's state file.
std::string PlaceholderStateJson(engine::Engine& engine);

} // namespace ringfall
