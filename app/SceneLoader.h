// The one component that changes scenes. It lives in the Init scene and survives every scene change: it runs
// the consent gate at start, loads scenes through a fade, an animator transition or at once, reloads the
// current scene, loads a scene behind a loading scene with progress reports, and runs the callbacks
// registered for leaving and opening each scene.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "framework/TweenCallback.h"
#include "framework/TweenHandle.h"

namespace engine {
class Animator;
class Image;
class SceneObject;
} // namespace engine

namespace ringfall {

// The scenes by build index; the enumerator's name is the engine's scene name.
enum class Scenes { Init = 0, Game = 1 };

const char* SceneName(Scenes scene);

class SceneLoader : public engine::Component {
public:
    enum class SceneTransition { None = 0, Fade = 1, Animation = 2 };

    using SceneLoaderCallback = engine::Multicast<>;
    using SceneCallback = engine::Multicast<>;

    struct SceneEvent {
        std::string scene;
        SceneCallback callback;
        bool callOnce = false;

        SceneEvent(Scenes scene, SceneCallback callback, bool callOnce);
    };

    inline static SceneLoader* instance = nullptr;

    // Designer values.
    Scenes firstScene = Scenes::Game;
    Scenes loadingScene = Scenes::Init; // Init: no loading scene
    engine::Image* fadePanel = nullptr;
    engine::Animator* transitionAnimator = nullptr;
    engine::SceneObject* consentpanel = nullptr;
    // Configuration: the privacy-policy page the consent panel links to.
    std::string privacyUrl;

    std::vector<SceneEvent> sceneOpenEvents;
    std::vector<SceneEvent> sceneLeaveEvents;
    Scenes prevScene = Scenes::Init;
    SceneLoaderCallback onSceneChanged;

    // Load progress 0..1 for a loading scene's bar.
    inline static engine::Multicast<float> onAsyncLoadProgressChanged;

    static constexpr const char* ANIMATION_FADE_IN = "FadeIn";
    static constexpr const char* ANIMATION_FADE_OUT = "FadeOut";

    static Scenes CurrentScene() { return currentScene; }
    static Scenes PrevScene();
    // Read, combine and write back.
    static SceneLoaderCallback& OnSceneChanged();

    static void LoadScene(Scenes scene, SceneTransition transition);
    static void ReloadScene(SceneTransition transition);
    static void LoadSceneWithLoadingScene(Scenes scene, Scenes loadingScene, SceneTransition transition);
    static void OnSceneOpened(Scenes scene, SceneCallback callback, bool callOnce);
    static void OnSceneLeave(Scenes scene, SceneCallback callback, bool callOnce);
    static void HideFadePanel();

    void FadePanel(const TweenCallback& callback);
    void FadeAnimation(const TweenCallback& callback);

    // The consent panel's buttons: accept and continue; open the privacy policy.
    void afterconsentx();
    void onpp();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    // One fade of the panel: the tween running now, and until the screen is covered, what runs then. Kept so
    // that the fades, whose completions call back into the loader, stop when it goes.
    struct PanelFade {
        std::uint32_t id;
        TweenHandle tween;
        TweenCallback callback;
    };

    static SceneLoader& Instance();
    // Runs the callbacks registered for `sceneName`, newest first, dropping those registered to run once.
    static void RunEvents(std::vector<SceneEvent>& events, std::string_view sceneName);
    void RunLeaveCallbacks();
    void OnActiveSceneChanged(const engine::Scene& previous, const engine::Scene& next);
    void LoadFirstScene();
    void Covered(std::uint32_t fadeId);
    void Uncovered(std::uint32_t fadeId);
    void AllowActivation();

    engine::Routine afterconsent();
    engine::Routine AsyncLoading(Scenes scene, Scenes loadingScene);
    engine::Routine AnimatorTransition(TweenCallback callback);

    inline static Scenes currentScene = Scenes::Init;

    std::vector<PanelFade> panelFades;
    std::uint32_t lastFadeId = 0;
    // The background load whose activation waits for the screen to be covered.
    std::shared_ptr<engine::AsyncOperation> heldLoad;
};

} // namespace ringfall
