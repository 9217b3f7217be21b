/*
 * Restores the press count on creation, adds to it on frame updates and turns the beacon on fixed
 * updates, then reports all three fields as JSON.
 */
#include "scenes/PlaceholderScene.h"

#include "engine/Engine.h"
#include "platform/Preferences.h"

namespace ringfall {

void PlaceholderBeacon::OnCreate() { presses = platform::Preferences::GetInt(PRESSES_KEY, 0); }

void PlaceholderBeacon::OnUpdate() {
    held = engine::Input::GetPointer();
    if (engine::Input::GetPointerDown()) {
        ++presses;
        // Stored at each press, so the count does not depend on an orderly shutdown.
        platform::Preferences::SetInt(PRESSES_KEY, presses);
    }
}

void PlaceholderBeacon::OnFixedUpdate() {
    float step = TURN_SPEED * engine::Time::DeltaTime();
    // The total is not wrapped at 360: 10 seconds of turning give 600. The transform gets only the
    // step.
    angle += step;
    GetTransform().Rotate({0, step, 0});
}

void RegisterPlaceholderScenes(engine::Engine& engine) {
    engine.RegisterScene("Init", [](engine::Engine& e) { e.CreateObject("Beacon").AddComponent<PlaceholderBeacon>(); });
}

std::string PlaceholderStateJson(engine::Engine& engine) {
    auto* beacon = engine.FindComponent<PlaceholderBeacon>();
    if (beacon == nullptr) {
        return "{}";
    }
    return "{\"presses\": " + std::to_string(beacon->presses) + ", \"held\": " + (beacon->held ? "true" : "false") +
           ", \"angle\": " + std::to_string(beacon->angle) + "}";
}

} // namespace ringfall
