#include "app/PauseManager.h"

#include <stdexcept>

#include "engine/Engine.h"
#include "framework/Tween.h"

namespace ringfall {
namespace {
using SceneHandler = engine::Delegate<void(const engine::Scene&, const engine::Scene&)>;
} // namespace

PauseManager::~PauseManager() {
    if (instance == this) {
        instance = nullptr;
    }
}

void PauseManager::OnCreate() {
    instance = this;
}

void PauseManager::OnEnable() {
    GetEngine().activeSceneChanged += SceneHandler::Bind(this, &PauseManager::OnSceneChanged);
}

void PauseManager::OnDisable() {
    GetEngine().activeSceneChanged -= SceneHandler::Bind(this, &PauseManager::OnSceneChanged);
}

void PauseManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

PauseManager& PauseManager::Instance() {
    if (instance == nullptr) {
        throw std::logic_error("no PauseManager is in the scene");
    }
    return *instance;
}

PauseManager::PauseCallback& PauseManager::OnPauseStateChanged() {
    return Instance().onPauseStateChanged;
}

PauseManager::PauseStateCallback& PauseManager::IsAutoUnpauseAllowed() {
    return Instance().isAutoUnpauseAllowed;
}

bool PauseManager::PauseState() {
    return Instance().pauseState;
}

void PauseManager::SetPause(bool state, bool useCustomCallbacks) {
    PauseManager& manager = Instance();
    if (state == manager.pauseState) {
        return;
    }
    if (state) {
        manager.GetEngine().time.timeScale = 0.0;
        manager.CustomPauseMethods();
    } else {
        manager.GetEngine().time.timeScale = 1.0;
        manager.CustomResumeMethods();
    }
    if (useCustomCallbacks) {
        manager.onPauseStateChanged.Invoke(state);
    }
    // Recorded after the event: subscribers that read PauseState during it still see the state being left.
    manager.pauseState = state;
}

void PauseManager::TogglePause() {
    SetPause(!PauseState(), true);
}

void PauseManager::CustomPauseMethods() {
    Tween::PauseAll();
}

void PauseManager::CustomResumeMethods() {
    Tween::ResumeAll();
}

void PauseManager::OnSceneChanged(const engine::Scene& /*prevScene*/, const engine::Scene& /*currentScene*/) {
    SetPause(false, true);
}

void PauseManager::OnApplicationPause(bool pause) {
    if (isAutoUnpauseAllowed.Empty()) {
        if (!pause) {
            SetPause(false, true);
        } else if (!pauseState) {
            SetPause(true, true);
        }
        // Going to the background while already paused (by the player, or a first background notification
        // that was not followed by a return) keeps the game paused: resuming here would set it running
        // where nobody can see it.
        return;
    }
    if (isAutoUnpauseAllowed.AnyTrue()) {
        if (!pause) {
            SetPause(false, true);
        }
    } else if (pause) {
        SetPause(true, true);
    }
    // With no condition allowing it, a return leaves the game paused until it is resumed explicitly.
}

} // namespace ringfall
