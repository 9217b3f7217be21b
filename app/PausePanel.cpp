#include "app/PausePanel.h"

#include "app/PauseManager.h"
#include "engine/SceneObject.h"

namespace ringfall {
namespace {
engine::Delegate<void(bool)> Handler(PausePanel* panel) {
    return engine::Delegate<void(bool)>::Bind(panel, &PausePanel::OnPause);
}
} // namespace

void PausePanel::OnPause(bool state) {
    pausePanel->SetActive(state);
}

void PausePanel::ResumeButton() {
    PauseManager::SetPause(false, true);
}

// The panel follows only the pause changes made while it is enabled.
void PausePanel::OnEnable() {
    Follow();
}

// A manager created after this panel, in the same scene build, is followed from the first frame on.
void PausePanel::OnStart() {
    Follow();
}

void PausePanel::OnDisable() {
    if (followed != nullptr && followed == PauseManager::instance) {
        PauseManager::OnPauseStateChanged() -= Handler(this);
    }
    followed = nullptr;
}

void PausePanel::Follow() {
    if (followed == nullptr && PauseManager::instance != nullptr) {
        followed = PauseManager::instance;
        PauseManager::OnPauseStateChanged() += Handler(this);
    }
}

} // namespace ringfall
