#include "app/SceneLoader.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "app/PreferenceKeys.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "framework/Tween.h"
#include "framework/TweenExtensions.h"
#include "platform/Device.h"
#include "platform/Preferences.h"

namespace ringfall {
namespace {

// Each half of a panel fade, in real seconds: the fade runs while the game is paused.
constexpr float FADE_TIME = 0.5f;
// Real seconds between creation and the first load when consent was given on an earlier start.
constexpr float CONSENT_DELAY = 0.2f;
// Scaled seconds the loading scene shows before the background load starts.
constexpr float LOADING_SCENE_TIME = 2.0f;
// A background load reports at most this until its activation is allowed.
constexpr float LOADED_PROGRESS = 0.9f;

using SceneHandler = engine::Delegate<void(const engine::Scene&, const engine::Scene&)>;

TweenCallback Single(TweenCallback::Callback callback) {
    return TweenCallback(callback);
}

} // namespace

const char* SceneName(Scenes scene) {
    switch (scene) {
    case Scenes::Init:
        return "Init";
    case Scenes::Game:
        return "Game";
    }
    return "";
}

SceneLoader::SceneEvent::SceneEvent(Scenes s, SceneCallback c, bool once)
    : scene(SceneName(s)), callback(std::move(c)), callOnce(once) {}

// ---------------------------------------------------------------- life

void SceneLoader::OnCreate() {
    instance = this;
    // The current scene is static so that any part can read it, but it belongs to this loader's life: a
    // loader starts where the program starts, even when an earlier engine in this process left another
    // value behind.
    currentScene = Scenes::Init;
    engine::Engine& e = GetEngine();
    e.SurviveSceneLoads(Object());
    e.activeSceneChanged += SceneHandler::Bind(this, &SceneLoader::OnActiveSceneChanged);
    platform::Preferences::SetInt(keys::SHOP_NOW, keys::SHOP_NOW_PENDING);

    if (platform::Preferences::GetInt(keys::CONSENT_APPROVED, 0) != 0) {
        StartRoutine(afterconsent());
    } else {
        consentpanel->SetActive(true);
    }
}

void SceneLoader::OnDestroy() {
    // The fades' completions call back into this loader; they must not outlive it.
    for (PanelFade& fade : panelFades) {
        fade.tween.Kill();
    }
    panelFades.clear();
    heldLoad.reset();
    GetEngine().activeSceneChanged -= SceneHandler::Bind(this, &SceneLoader::OnActiveSceneChanged);
    if (instance == this) {
        instance = nullptr;
        // The progress subscribers belong to scenes of this loader's engine, which are going too; a later
        // loader starts with none, and from the program-start scene.
        currentScene = Scenes::Init;
        onAsyncLoadProgressChanged.Clear();
    }
}

SceneLoader& SceneLoader::Instance() {
    if (instance == nullptr) {
        throw std::logic_error("no SceneLoader is in the scene");
    }
    return *instance;
}

Scenes SceneLoader::PrevScene() {
    return Instance().prevScene;
}

SceneLoader::SceneLoaderCallback& SceneLoader::OnSceneChanged() {
    return Instance().onSceneChanged;
}

// ---------------------------------------------------------------- consent

engine::Routine SceneLoader::afterconsent() {
    consentpanel->SetActive(false);
    co_await engine::WaitRealSeconds(CONSENT_DELAY);
    LoadFirstScene();
}

void SceneLoader::afterconsentx() {
    consentpanel->SetActive(false);
    platform::Preferences::SetInt(keys::CONSENT_APPROVED, 1);
    LoadFirstScene();
}

void SceneLoader::LoadFirstScene() {
    if (loadingScene != Scenes::Init) {
        LoadSceneWithLoadingScene(firstScene, loadingScene, SceneTransition::Fade);
    } else {
        LoadScene(firstScene, SceneTransition::Fade);
    }
}

void SceneLoader::onpp() {
    platform::Device* device = platform::Device::Current();
    if (device == nullptr) {
        engine::Log::Warning("no device to open the privacy policy on", this);
        return;
    }
    // The device refuses anything but an http or https address.
    device->OpenURL(privacyUrl);
}

// ---------------------------------------------------------------- loading

void SceneLoader::LoadScene(Scenes scene, SceneTransition transition) {
    SceneLoader& loader = Instance();
    loader.RunLeaveCallbacks();
    SceneLoader* self = &loader;
    switch (transition) {
    case SceneTransition::Animation:
        loader.onSceneChanged.Invoke();
        loader.FadeAnimation(Single([self, scene] { self->GetEngine().LoadScene(SceneName(scene)); }));
        break;
    case SceneTransition::Fade:
        loader.FadePanel(Single([self, scene] {
            // The old scene's tweens would otherwise run on into objects that are about to go.
            Tween::RemoveAll();
            self->onSceneChanged.Invoke();
            self->GetEngine().LoadScene(SceneName(scene));
        }));
        break;
    default:
        loader.onSceneChanged.Invoke();
        loader.GetEngine().LoadScene(SceneName(scene));
        break;
    }
    // Recorded at the request, before a fading transition has reached its load.
    loader.prevScene = currentScene;
    currentScene = scene;
}

void SceneLoader::ReloadScene(SceneTransition transition) {
    SceneLoader& loader = Instance();
    const Scenes scene = currentScene;
    loader.RunLeaveCallbacks();
    loader.onSceneChanged.Invoke();
    SceneLoader* self = &loader;
    TweenCallback load = Single([self, scene] { self->GetEngine().LoadScene(SceneName(scene)); });
    switch (transition) {
    case SceneTransition::Animation:
        loader.FadeAnimation(load);
        break;
    case SceneTransition::Fade:
        loader.FadePanel(load);
        break;
    default:
        load.Invoke();
        break;
    }
}

void SceneLoader::LoadSceneWithLoadingScene(Scenes scene, Scenes loadingScene,
                                            SceneTransition /*transition*/) {
    SceneLoader& loader = Instance();
    loader.RunLeaveCallbacks();
    loader.StartRoutine(loader.AsyncLoading(scene, loadingScene));
}

engine::Routine SceneLoader::AsyncLoading(Scenes scene, Scenes loading) {
    GetEngine().LoadScene(SceneName(loading));
    co_await engine::WaitSeconds(LOADING_SCENE_TIME);

    heldLoad = GetEngine().LoadSceneAsync(SceneName(scene));
    heldLoad->allowSceneActivation = false;
    const std::shared_ptr<engine::AsyncOperation> load = heldLoad;
    engine::WaitFrame nextFrame;
    while (load->Progress() < LOADED_PROGRESS) {
        onAsyncLoadProgressChanged.Invoke(std::clamp(load->Progress() / LOADED_PROGRESS, 0.0f, 1.0f));
        co_await nextFrame;
    }
    // The new scene appears at the darkest point of the fade.
    SceneLoader* self = this;
    FadePanel(Single([self] { self->AllowActivation(); }));
    prevScene = currentScene;
    currentScene = scene;
}

void SceneLoader::AllowActivation() {
    if (heldLoad) {
        heldLoad->allowSceneActivation = true;
        heldLoad.reset();
    }
}

// ---------------------------------------------------------------- scene callbacks

void SceneLoader::OnSceneOpened(Scenes scene, SceneCallback callback, bool callOnce) {
    Instance().sceneOpenEvents.emplace_back(scene, std::move(callback), callOnce);
}

void SceneLoader::OnSceneLeave(Scenes scene, SceneCallback callback, bool callOnce) {
    Instance().sceneLeaveEvents.emplace_back(scene, std::move(callback), callOnce);
}

void SceneLoader::RunLeaveCallbacks() {
    RunEvents(sceneLeaveEvents, SceneName(currentScene));
}

void SceneLoader::OnActiveSceneChanged(const engine::Scene& /*previous*/, const engine::Scene& next) {
    RunEvents(sceneOpenEvents, next.name);
}

// From the end, so that removing an entry leaves the ones still to be visited where they are.
void SceneLoader::RunEvents(std::vector<SceneEvent>& events, std::string_view sceneName) {
    for (std::size_t i = events.size(); i-- > 0;) {
        if (i >= events.size() || events[i].scene != sceneName) {
            continue;
        }
        // A copy: a callback may register another one, which can move the list while this one runs.
        SceneCallback callback = events[i].callback;
        const bool callOnce = events[i].callOnce;
        callback.Invoke();
        if (callOnce && i < events.size()) {
            events.erase(events.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// ---------------------------------------------------------------- transitions

void SceneLoader::HideFadePanel() {
    SceneLoader& loader = Instance();
    loader.fadePanel->raycastTarget = false;
    loader.fadePanel->Object().SetActive(false);
}

void SceneLoader::FadePanel(const TweenCallback& callback) {
    fadePanel->raycastTarget = true;
    fadePanel->Object().SetActive(true);
    // Fades that were discarded before they finished (a Tween::RemoveAll) left their entries behind.
    std::erase_if(panelFades, [](const PanelFade& fade) { return !fade.tween; });
    const std::uint32_t id = ++lastFadeId;
    TweenHandle tween = DOFade(*fadePanel, 1.0f, FADE_TIME, true);
    panelFades.push_back({id, tween, callback});
    SceneLoader* self = this;
    tween.OnComplete([self, id] { self->Covered(id); });
}

void SceneLoader::Covered(std::uint32_t fadeId) {
    auto it = std::find_if(panelFades.begin(), panelFades.end(),
                           [fadeId](const PanelFade& fade) { return fade.id == fadeId; });
    if (it == panelFades.end()) {
        return;
    }
    TweenCallback callback = std::move(it->callback);
    panelFades.erase(it);
    callback.Invoke();
    // Made after the callback, so that a Tween::RemoveAll inside it does not stop the way back.
    TweenHandle tween = DOFade(*fadePanel, 0.0f, FADE_TIME, true);
    panelFades.push_back({fadeId, tween, {}});
    SceneLoader* self = this;
    tween.OnComplete([self, fadeId] { self->Uncovered(fadeId); });
}

void SceneLoader::Uncovered(std::uint32_t fadeId) {
    std::erase_if(panelFades, [fadeId](const PanelFade& fade) { return fade.id == fadeId; });
    fadePanel->raycastTarget = false;
    fadePanel->Object().SetActive(false);
}

void SceneLoader::FadeAnimation(const TweenCallback& callback) {
    transitionAnimator->SetTrigger(ANIMATION_FADE_IN);
    StartRoutine(AnimatorTransition(callback));
}

engine::Routine SceneLoader::AnimatorTransition(TweenCallback callback) {
    engine::WaitFrame nextFrame;
    while (transitionAnimator->GetCurrentStateInfo(0).normalizedTime < 1.0f) {
        co_await nextFrame;
    }
    callback.Invoke();
    transitionAnimator->SetTrigger(ANIMATION_FADE_OUT);
}

} // namespace ringfall
