// The view of the pause state: shows the pause panel while the game is paused, and its resume button resumes
// the game.
#pragma once

#include "engine/Component.h"

namespace engine {
class SceneObject;
}

namespace ringfall {

class PauseManager;

class PausePanel : public engine::Component {
public:
    // Designer value: the object shown while paused.
    engine::SceneObject* pausePanel = nullptr;

    void OnPause(bool state);
    void ResumeButton();

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    void Follow();

    // The manager whose event holds OnPause; null while none does.
    PauseManager* followed = nullptr;
};

} // namespace ringfall
