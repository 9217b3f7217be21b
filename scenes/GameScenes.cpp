#include "scenes/GameScenes.h"

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/RigidBody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/BallBounce.h"
#include "game/CameraFollow.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/ParticleDisabler.h"
#include "game/PlayerController.h"
#include "game/PlayerHitParticle.h"
#include "scenes/GameContent.h"
#include "scenes/RingTemplates.h"
#include "scenes/SceneParts.h"
#include "scenes/UiBuilder.h"
#include "ui/UIController.h"

namespace ringfall {

namespace {

using engine::Color;
using engine::Vector3;

constexpr float BOUNCE_HEIGHT = 0.35f;
constexpr float BOUNCE_TIME = 0.42f;
constexpr int SHARDS = 8;
// The camera looks down on the ball from above and in front, so that the top rings and the segments turning
// towards the ball are in view.
constexpr float CAMERA_HEIGHT = 3.4f;
constexpr float CAMERA_DISTANCE = 3.0f;
constexpr float CAMERA_PITCH = 42.0f;
constexpr float CAMERA_FIELD_OF_VIEW = 60.0f;

// The ball's animator: it bounces on the ring while the finger is up and rests while it is down.
std::shared_ptr<const engine::AnimatorController> BallAnimation() {
    auto controller = std::make_shared<engine::AnimatorController>();
    int down = controller->AddParameter("Down", engine::AnimatorParameterType::Bool);
    engine::AnimationClip bounce{"Bounce", BOUNCE_TIME, true, {}};
    bounce.curves.push_back(
        {"Model",
         engine::AnimatedProperty::LocalPosition,
         {{0, {0, 0, 0}}, {BOUNCE_TIME * 0.5f, {0, BOUNCE_HEIGHT, 0}}, {BOUNCE_TIME, {0, 0, 0}}}});
    engine::AnimationClip rest{"Down", 0.1f, false, {}};
    rest.curves.push_back({"Model", engine::AnimatedProperty::LocalPosition, {{0, {0, 0, 0}}}});
    int bounceState = controller->AddState("Bounce", bounce);
    int downState = controller->AddState("Down", rest);
    controller->defaultState = bounceState;
    controller->AddTransition(bounceState, downState)
        .conditions.push_back({engine::AnimatorCondition::Mode::If, down});
    controller->AddTransition(downState, bounceState)
        .conditions.push_back({engine::AnimatorCondition::Mode::IfNot, down});
    return controller;
}

engine::ParticleSystem& Effect(engine::SceneObject& o, Color start, Color end, float lifetime, float speed,
                               float size) {
    auto& ps = o.AddComponent<engine::ParticleSystem>();
    ps.startLifetime = lifetime;
    ps.startSpeed = speed;
    ps.startSize = size;
    ps.startColor = start;
    ps.colorOverLifetime = true;
    ps.colorOverLifetimeStart = start;
    ps.colorOverLifetimeEnd = end;
    return ps;
}

engine::Template HitBurst() {
    return engine::Template("HitParticle", [](engine::Engine&, engine::SceneObject& root) {
        auto& ps = Effect(root, Color(1, 1, 1, 0.9f), Color(1, 1, 1, 0), 0.35f, 1.6f, 0.08f);
        ps.looping = false;
        ps.playOnAwake = false;
        ps.duration = 0.4f;
        ps.rateOverTime = 0;
        ps.bursts.push_back({0, 10});
        ps.maxParticles = 16;
        root.AddComponent<ParticleDisabler>();
    });
}

void BuildGame(engine::Engine& e, GameContent& content) {
    ProjectData& data = content.projectData;

    // The tower: the spinning container of rings around the pillar, on the world's vertical axis.
    auto& tower = e.CreateObject("Tower");
    auto& levelController = tower.AddComponent<LevelController>();
    auto& platforms = e.CreateObject("Platforms", &tower.GetTransform());
    auto& pillarBase = e.CreateObject("PillarBase", &tower.GetTransform());
    pillarBase.GetTransform().SetLocalScale({1, 0.5f, 1}); // ring index units to world units
    auto& pillar = e.CreateObject("Pillar", &pillarBase.GetTransform());
    auto& pillarRenderer = pillar.AddComponent<engine::MeshRenderer>();
    pillarRenderer.mesh = content.pillarMesh.get();
    pillarRenderer.material = &content.pillarMaterial;
    levelController.platformsContainer = &platforms.GetTransform();
    levelController.pillarTransform = &pillar.GetTransform();

    // The ball rests at the rings' mid radius in front of the pillar, towards the camera.
    auto& ball = e.CreateObject("Ball");
    ball.GetTransform().SetPosition({0, 0, -RingShape::MID_RADIUS});
    auto& model = e.CreateObject("Model", &ball.GetTransform());
    auto& ballRenderer = model.AddComponent<engine::MeshRenderer>();
    ballRenderer.mesh = content.ballMesh.get();
    ballRenderer.material = &content.ballMaterial;
    auto& animator = ball.AddComponent<engine::Animator>();
    animator.SetController(BallAnimation());
    auto& trailObject = e.CreateObject("Trail", &ball.GetTransform());
    auto& trail = Effect(trailObject, content.ballMaterial.GetColor(), Color(1, 1, 1, 0), 0.3f, 0.1f, 0.2f);
    trail.rateOverTime = 40;
    trail.simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    auto& comboEffectObject = e.CreateObject("ComboEffect", &ball.GetTransform());
    auto& comboEffect =
        Effect(comboEffectObject, Color(1, 0.55f, 0.1f), Color(1, 0.1f, 0.1f, 0), 0.4f, 1.2f, 0.15f);
    comboEffect.playOnAwake = false;
    comboEffect.rateOverTime = 60;

    // The shattered ball, shown at death.
    auto& shattered = e.CreateObject("BallShattered", nullptr, false);
    for (int i = 0; i < SHARDS; ++i) {
        auto& shard = e.CreateObject("Shard" + std::to_string(i), &shattered.GetTransform());
        float a = engine::PI * 2 * static_cast<float>(i) / SHARDS;
        shard.GetTransform().SetLocalPosition(
            {0.12f * std::cos(a), (i % 2 == 0 ? 0.06f : -0.06f), 0.12f * std::sin(a)});
        shard.AddComponent<engine::RigidBody>();
        auto& r = shard.AddComponent<engine::MeshRenderer>();
        r.mesh = content.shardMesh.get();
        r.material = &content.ballMaterial;
    }

    // The HUD, built inactive and shown once the flow and the ball are wired; the combo bar under the score.
    ui::UiBuilder ui(e);
    auto& hud = ui.Canvas("HUD", 0, false);
    auto& combo = ui.Group("Combo", hud, ui::At(0.5f, 1, 0, -600, 560, 40), false);
    ui.Panel("ComboTrack", combo, ui::Fill(), Color(1, 1, 1, 0.25f));
    auto& fillImage =
        *ui.Panel("ComboFill", combo, ui::Fill(), Color(1, 0.55f, 0.1f)).GetComponent<engine::Image>();
    fillImage.type = engine::Image::Type::Filled;
    ui.Label("ComboLabel", combo, ui::At(0.5f, 0.5f, 0, 50, 560, 60), "COMBO", 44, engine::Color::White());
    auto& warning =
        ui.Panel("ComboWarning", combo, ui::At(0.5f, 0.5f, 0, -50, 560, 30), Color(1, 0.2f, 0.2f), false);

    auto& winObject = e.CreateObject("WinEffect");
    auto& win = Effect(winObject, Color(1, 0.9f, 0.3f), Color(0.3f, 0.8f, 1, 0), 1.2f, 4.0f, 0.12f);
    win.playOnAwake = false;
    win.looping = false;
    win.rateOverTime = 0;
    win.bursts.push_back({0, 80});

    // The camera: above and in front of the ball, looking down at it.
    auto& cameraObject = e.CreateObject("Main Camera", nullptr, false);
    cameraObject.tag = "MainCamera";
    cameraObject.GetTransform().SetPosition({0, CAMERA_HEIGHT, -RingShape::MID_RADIUS - CAMERA_DISTANCE});
    cameraObject.GetTransform().SetLocalEulerAngles({CAMERA_PITCH, 0, 0});
    cameraObject.AddComponent<engine::Camera>().fieldOfView = CAMERA_FIELD_OF_VIEW;
    auto& follow = cameraObject.AddComponent<CameraFollow>();
    follow.target = &ball.GetTransform();
    follow.offsetY = CAMERA_HEIGHT;
    cameraObject.SetActive(true);

    // The player: wired before activation, so that its creation step finds every reference in place.
    auto& playerObject = e.CreateObject("Player", nullptr, false);
    auto& player = playerObject.AddComponent<PlayerController>();
    player.playerTransform = &ball.GetTransform();
    player.playerAnimator = &animator;
    player.playerDestructedModel = &shattered;
    player.playerTrailParticleSystem = &trail;
    player.projectData = &data;
    player.levelController = &levelController;
    player.comboObject = &combo;
    player.comboFillbarImage = &fillImage;
    player.comboWarningObject = &warning;
    player.comboParticleSystem = &comboEffect;
    auto& hits = playerObject.AddComponent<PlayerHitParticle>();
    hits.playerController = &player;
    hits.levelController = &levelController;
    hits.playerPosition = &ball.GetTransform();
    hits.projectData = &data;
    hits.hitParticleTemplate = HitBurst();
    hits.particleOffset = {0, -0.2f, 0};
    auto& bounce = playerObject.AddComponent<BallBounce>();
    bounce.animator = &animator;
    bounce.hitParticle = &hits;
    playerObject.SetActive(true);

    auto& flow = e.CreateObject("GameController", nullptr, false);
    auto& game = flow.AddComponent<GameController>();
    game.playerController = &player;
    game.levelController = &levelController;
    game.cameraFollow = &follow;
    game.projectData = &data;
    game.levelDatabase = &content.levelDatabase;
    game.defaultPlatformMaterial = &content.defaultPlatformMaterial;
    game.obstaclePlatformMaterial = &content.obstaclePlatformMaterial;
    game.winParticle = &win;
    BuildGameHud(e, content, hud, game, player);
    BuildMonetization(e, content, hud, *hud.GetComponent<UIController>(), game);
    hud.SetActive(true);
    flow.SetActive(true);
}

} // namespace

void RegisterGameScenes(engine::Engine& engine, GameContent& content) {
    engine.RegisterScene("Init", [&content](engine::Engine& e) { BuildInitScene(e, content); });
    engine.RegisterScene("Game", [&content](engine::Engine& e) { BuildGame(e, content); });
}

} // namespace ringfall
