// The game's single pause state: pausing stops scaled time and every running tween, resuming starts them
// again. The application going to the background pauses the game, coming back may resume it, and every
// change of active scene resumes it. Subscribers follow the pause-state event.
#pragma once

#include "app/PredicateList.h"
#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Scene.h"

namespace ringfall {

class PauseManager : public engine::Component {
public:
    // Raised with the new state (true: paused).
    using PauseCallback = engine::Multicast<bool>;
    // Conditions asked in subscription order when the application goes to the background or comes back: the
    // first that answers true lets a return resume the game and keeps a trip to the background from pausing
    // it.
    using PauseStateCallback = PredicateList;

    // The live manager; null before the first is created and after it is destroyed.
    inline static PauseManager* instance = nullptr;

    PauseCallback onPauseStateChanged;
    PauseStateCallback isAutoUnpauseAllowed;
    bool pauseState = false;

    ~PauseManager() override;

    // The static properties and operations act on `instance` and throw std::logic_error when there is none.
    // The two events are read, combined and written back.
    static PauseCallback& OnPauseStateChanged();
    static PauseStateCallback& IsAutoUnpauseAllowed();
    static bool PauseState();

    // Pauses (time scale 0, tweens paused) or resumes (time scale 1, tweens resumed); raises the event when
    // useCustomCallbacks is set and records the state after it. Asking for the current state does nothing.
    static void SetPause(bool state, bool useCustomCallbacks);
    static void TogglePause();

    void CustomPauseMethods();
    void CustomResumeMethods();

    // The engine's active-scene notification: any new scene starts running.
    void OnSceneChanged(const engine::Scene& prevScene, const engine::Scene& currentScene);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool pause) override;

private:
    static PauseManager& Instance();
};

} // namespace ringfall
