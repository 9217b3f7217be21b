// What the game flow asks of the views above it. The HUD and the background live in a higher layer and
// implement these; the scene hands them to the game flow, so no include runs upward.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class SceneObject;
class Text;
} // namespace engine

namespace ringfall {

// The heads-up display and result panels of the Game scene.
class GameHud : public engine::Component {
public:
    // The coin balance text, and the not-enough-coins notice with the two objects it replaces. `orObject`
    // is the designer's "or" object: `or` is a reserved word in C++.
    engine::Text* totaldiamonds = nullptr;
    engine::SceneObject* notenoughcash = nullptr;
    engine::SceneObject* orObject = nullptr;
    engine::SceneObject* self = nullptr;

    // Level start: the level number shown (index + 1), the rings of the level and the running score.
    virtual void Init(int levelID, int totalPlatforms, int score) = 0;
    virtual void ShowGameOverPanel(bool showRevive) = 0;
    virtual void ShowWinPanel() = 0;
    // Stops a running revive countdown; the panels stay as they are.
    virtual void DisableReviveRoutine() = 0;
    virtual void DisableGameOverPanel() = 0;
};

// The background behind the tower, coloured from the level's preset.
class GameBackground : public engine::Component {
public:
    virtual void SetColor(engine::Color color1, engine::Color color2) = 0;
};

} // namespace ringfall
