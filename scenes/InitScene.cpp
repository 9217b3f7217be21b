#include <memory>
#include <vector>

#include "app/AudioController.h"
#include "app/Initialiser.h"
#include "app/PauseManager.h"
#include "app/PausePanel.h"
#include "app/SceneLoader.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "scenes/DebugOverlay.h"
#include "scenes/GameContent.h"
#include "scenes/SceneParts.h"
#include "scenes/SimulatedAdScreen.h"
#include "scenes/UiBuilder.h"
#include "ui/Toast.h"
#include "ui/TurnUpright.h"

namespace ringfall {

namespace {

using engine::Color;
using engine::Delegate;
using ui::At;
using ui::Fill;
namespace colors = ui::colors;

constexpr float TRANSITION_TIME = 0.5f;
constexpr float TOAST_ANIMATION_TIME = 0.25f;

engine::AnimationClip ScaleClip(const char* name, const char* path, float length, engine::Vector3 from,
                                engine::Vector3 to) {
    engine::AnimationClip clip{name, length, false, {}};
    clip.curves.push_back({path, engine::AnimatedProperty::LocalScale, {{0, from}, {length, to}}});
    return clip;
}

// The animator behind the Animation transition: "FadeIn" closes a curtain over the screen, "FadeOut" opens
// it. The resting state does not advance, so its normalised time stays below 1 until the curtain has closed.
std::shared_ptr<const engine::AnimatorController> CurtainAnimation() {
    auto c = std::make_shared<engine::AnimatorController>();
    int fadeIn = c->AddParameter(SceneLoader::ANIMATION_FADE_IN, engine::AnimatorParameterType::Trigger);
    int fadeOut = c->AddParameter(SceneLoader::ANIMATION_FADE_OUT, engine::AnimatorParameterType::Trigger);
    engine::Vector3 open{1, 0, 1}, closed{1, 1, 1};
    int idle = c->AddState("Open", ScaleClip("Open", "Curtain", 1, open, open), 0.0f);
    int closing = c->AddState("Closing", ScaleClip("Closing", "Curtain", TRANSITION_TIME, open, closed));
    int opening = c->AddState("Opening", ScaleClip("Opening", "Curtain", TRANSITION_TIME, closed, open));
    c->defaultState = idle;
    c->AddTransition(idle, closing).conditions.push_back({engine::AnimatorCondition::Mode::If, fadeIn});
    c->AddTransition(closing, opening).conditions.push_back({engine::AnimatorCondition::Mode::If, fadeOut});
    auto& back = c->AddTransition(opening, idle);
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    return c;
}

// The toast's "show" parameter grows the panel in and shrinks it out; hiding takes less than the 1 s the
// toast allows for it.
std::shared_ptr<const engine::AnimatorController> ToastAnimation() {
    auto c = std::make_shared<engine::AnimatorController>();
    int show = c->AddParameter("show", engine::AnimatorParameterType::Bool);
    engine::Vector3 hidden{0.6f, 0, 1}, shown{1, 1, 1};
    int rest = c->AddState("Hidden", ScaleClip("Hidden", "ToastBackground", 1, hidden, hidden), 0.0f);
    int in = c->AddState("Show", ScaleClip("Show", "ToastBackground", TOAST_ANIMATION_TIME, hidden, shown));
    int out = c->AddState("Hide", ScaleClip("Hide", "ToastBackground", TOAST_ANIMATION_TIME, shown, hidden));
    c->defaultState = rest;
    c->AddTransition(rest, in).conditions.push_back({engine::AnimatorCondition::Mode::If, show});
    c->AddTransition(in, out).conditions.push_back({engine::AnimatorCondition::Mode::IfNot, show});
    c->AddTransition(out, in).conditions.push_back({engine::AnimatorCondition::Mode::If, show});
    return c;
}

void BuildPause(engine::Engine& e, ui::UiBuilder& ui) {
    auto& canvas = ui.Canvas("PauseCanvas", ui::order::PAUSE, false);
    canvas.AddComponent<PauseManager>();
    auto& view = canvas.AddComponent<PausePanel>();
    auto& panel = ui.Panel("PausePanel", canvas, Fill(), colors::SCREEN, false, true);
    ui.Label("PausedText", panel, At(0.5f, 0.6f, 0, 0, 900, 170), "Paused", ui::type::TITLE, colors::WHITE);
    ui.ButtonIcon(ui.Button("ResumeButton", panel, At(0.5f, 0.46f, 0, 0, 560, 170), "Resume", colors::ACCENT,
                            colors::WHITE, Delegate<void()>::Bind(&view, &PausePanel::ResumeButton)),
                  ui::Icon::Play);
    view.pausePanel = &panel;
    e.SurviveSceneLoads(canvas);
    canvas.SetActive(true);
}

void BuildToast(engine::Engine& e, ui::UiBuilder& ui) {
    auto& canvas = ui.Canvas("ToastCanvas", ui::order::TOAST, false);
    // Low on the screen, just above the rows the settings group opens (and the row kept for its switches),
    // clear of the HUD at the top and of the ball on every shape.
    auto& toastObject = ui.Group("Toast", canvas, At(0.5f, 0, 0, 765, 1000, 130));
    auto& background = ui.Panel("ToastBackground", toastObject, At(0.5f, 0.5f, 0, 0, 600, 120),
                                Color(0.08f, 0.09f, 0.13f, 0.92f));
    auto& message = ui.Label("ToastText", background, Fill(), "", ui::type::BODY, colors::WHITE);
    toastObject.AddComponent<engine::Animator>().SetController(ToastAnimation());
    auto& toast = toastObject.AddComponent<Toast>();
    toast.backgroundTransform = background.GetComponent<engine::RectTransform>();
    toast.messageTransform = message.Object().GetComponent<engine::RectTransform>();
    e.SurviveSceneLoads(canvas);
    canvas.SetActive(true);
}

void BuildTurnUpright(engine::Engine& e, ui::UiBuilder& ui) {
    auto& canvas = ui.Canvas("TurnUprightCanvas", ui::order::TURN_UPRIGHT, false);
    auto& screen = ui.Panel("TurnUprightPanel", canvas, Fill(), Color(0.09f, 0.11f, 0.19f, 1), false, true);
    // A landscape phone's canvas is the reference's height across a wide screen: the text sits in the middle.
    ui.Label("TurnUprightTitle", screen, At(0.5f, 0.56f, 0, 0, 1400, 200), "Turn your phone upright", 130,
             colors::WHITE);
    ui.Label("TurnUprightLine", screen, At(0.5f, 0.42f, 0, 0, 1400, 110), "Ringfall plays in portrait", 80,
             Color(1, 1, 1, 0.85f));
    canvas.AddComponent<TurnUpright>().screen = &screen;
    e.SurviveSceneLoads(canvas);
    canvas.SetActive(true);
}

void BuildLoader(GameContent& content, ui::UiBuilder& ui) {
    auto& canvas = ui.Canvas("SceneLoader", ui::order::SCENE_LOADER, false);
    auto& loader = canvas.AddComponent<SceneLoader>();
    loader.firstScene = Scenes::Game;
    loader.loadingScene = Scenes::Init; // no loading scene: the fade covers the load
    loader.privacyUrl = content.config.privacyUrl;

    // The consent gate: shown on the first start only, until the player accepts.
    auto& consent = ui.Panel("ConsentPanel", canvas, Fill(), Color(0.09f, 0.11f, 0.19f, 1), false, true);
    ui.Label("ConsentTitle", consent, At(0.5f, 0.74f, 0, 0, 1000, 200), "Ringfall", ui::type::HERO,
             colors::WHITE);
    ui.Label("ConsentLine1", consent, At(0.5f, 0.6f, 0, 0, 1000, 70), "Your progress and coins stay on",
             ui::type::BODY, colors::WHITE);
    ui.Label("ConsentLine2", consent, At(0.5f, 0.56f, 0, 0, 1000, 70), "this device. Ads keep the game free.",
             ui::type::BODY, colors::WHITE);
    ui.Label("ConsentLine3", consent, At(0.5f, 0.52f, 0, 0, 1000, 70), "Tap Accept to agree and play.",
             ui::type::BODY, colors::WHITE);
    ui.Button("ConsentPrivacyButton", consent, At(0.5f, 0.4f, 0, 0, 560, ui::MIN_BUTTON), "Privacy policy",
              Color(1, 1, 1, 0.12f), colors::WHITE, Delegate<void()>::Bind(&loader, &SceneLoader::onpp), true,
              ui::type::BODY);
    ui.Button("AcceptButton", consent, At(0.5f, 0.28f, 0, 0, 640, 180), "Accept", colors::GOOD, colors::WHITE,
              Delegate<void()>::Bind(&loader, &SceneLoader::afterconsentx), true, ui::type::LEAD);
    loader.consentpanel = &consent;

    // The curtain of the Animation transition, open at rest.
    auto& transition = ui.Group("Transition", canvas, Fill());
    auto& curtain = ui.Panel("Curtain", transition, Fill(), colors::INK);
    curtain.GetTransform().SetLocalScale({1, 0, 1});
    auto& animator = transition.AddComponent<engine::Animator>();
    animator.SetController(CurtainAnimation());
    loader.transitionAnimator = &animator;

    // The fade panel: transparent and out of the way at rest.
    auto& fade = ui.Panel("FadePanel", canvas, Fill(), Color(0.02f, 0.02f, 0.04f, 0), false);
    loader.fadePanel = fade.GetComponent<engine::Image>();

    canvas.SetActive(true);
}

} // namespace

void BuildInitScene(engine::Engine& e, GameContent& content) {
    auto& root = e.CreateObject("Initialiser", nullptr, false);
    root.AddComponent<Initialiser>(std::vector<Initialiser::InitObject>{&content.levelDatabase});
    root.SetActive(true);
    // The audio controller lives for the whole process, like the tween host.
    auto& audio = e.CreateObject("AudioController");
    audio.AddComponent<AudioController>();
    e.SurviveSceneLoads(audio);
    auto& events = e.CreateObject("EventSystem");
    events.AddComponent<engine::EventSystem>();
    e.SurviveSceneLoads(events);

    ui::UiBuilder ui(e);
    BuildPause(e, ui);
    BuildToast(e, ui);
    BuildTurnUpright(e, ui);
    // Where the simulated ad networks show their adverts and banners, above everything.
    BuildSimulatedAdScreen(e);
    // Frame time, draw calls, tweens, pools and the ring under the ball, for the people who tune the game.
    BuildDebugOverlay(e);
    // Last: its creation step may start loading the Game scene at once.
    BuildLoader(content, ui);
}

} // namespace ringfall
