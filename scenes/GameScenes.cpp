#include "scenes/GameScenes.h"

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/ParticleSystem.h"
#include "engine/RigidBody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/BallBounce.h"
#include "game/BallLook.h"
#include "game/BallShadow.h"
#include "game/CameraFollow.h"
#include "game/ComboGlow.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/ParticleDisabler.h"
#include "game/PillarTop.h"
#include "game/PlayEffects.h"
#include "game/PlayerController.h"
#include "game/PlayerHitParticle.h"
#include "game/ShardTumble.h"
#include "scenes/GameContent.h"
#include "scenes/RingTemplates.h"
#include "scenes/SceneParts.h"
#include "scenes/UiBuilder.h"
#include "ui/UIController.h"

namespace ringfall {

namespace {

using engine::Color;
using engine::Vector3;

constexpr float BOUNCE_HEIGHT = 0.6f;
constexpr float BOUNCE_TIME = 0.42f;
// The ball flattens where it meets the ring and stretches as it leaves; the centre drops with the squash so
// the ball's underside stays on the ring.
constexpr Vector3 SQUASH{1.28f, 0.72f, 1.28f};
constexpr Vector3 STRETCH{0.9f, 1.14f, 0.9f};
constexpr Vector3 HELD{1.12f, 0.86f, 1.12f}; // pressed down while the finger is on the screen
constexpr float BALL_RADIUS = 0.22f;
constexpr int SHARDS = 8;
constexpr float SHARD_SCALE = 1.4f;
constexpr float SHARD_RADIUS = 0.08f; // the shard mesh's
// The camera looks down on the ball from above and in front, so that the top rings and the segments turning
// towards the ball are in view. It follows quickly enough that a full-speed smash keeps the ball in the
// middle of the picture rather than at its bottom edge.
constexpr float CAMERA_HEIGHT = 3.4f;
constexpr float CAMERA_DISTANCE = 3.0f;
constexpr float CAMERA_PITCH = 45.0f;
constexpr float CAMERA_FIELD_OF_VIEW = 60.0f;
constexpr float CAMERA_SPEED = 8.0f;
// Combo bar: its fill, the dark frame that makes a white fill read over a light backdrop, and its glow.
constexpr float COMBO_WIDTH = 560;
constexpr float COMBO_HEIGHT = 40;
constexpr float COMBO_FRAME = 10;
constexpr Color COMBO_FRAME_COLOR{0.06f, 0.07f, 0.12f, 0.8f};
constexpr Color COMBO_GLOW_COLOR{1.0f, 0.35f, 0.2f, 0.5f};
// The trail behind the ball, and the combo's flames from their birth to their end, with their hot core.
constexpr Color TRAIL_COLOR{0.72f, 0.62f, 1.0f, 0.35f};
constexpr Color FLAME_START{1.0f, 0.78f, 0.25f, 0.95f};
constexpr Color FLAME_END{0.95f, 0.12f, 0.05f, 0};
constexpr Color FLAME_CORE{1.0f, 1.0f, 0.85f, 1};
constexpr std::uint32_t FLAME_CORE_SEED = 0x5eed'f1a3u;
// The shadow lies just above the face of the ring the ball rests on.
constexpr float SHADOW_LIFT = 0.012f;
// Confetti colours, one burst each.
constexpr Color CONFETTI[] = {
    {1.0f, 0.82f, 0.2f, 1}, {0.2f, 0.8f, 1.0f, 1}, {1.0f, 0.35f, 0.6f, 1}, {0.45f, 0.95f, 0.4f, 1}};

// The ball's animator: it bounces on the ring while the finger is up and rests while it is down.
std::shared_ptr<const engine::AnimatorController> BallAnimation() {
    auto controller = std::make_shared<engine::AnimatorController>();
    int down = controller->AddParameter("Down", engine::AnimatorParameterType::Bool);
    const float squashDrop = -BALL_RADIUS * (1 - SQUASH.y);
    const float heldDrop = -BALL_RADIUS * (1 - HELD.y);
    const float t = BOUNCE_TIME;
    engine::AnimationClip bounce{"Bounce", BOUNCE_TIME, true, {}};
    bounce.curves.push_back({"Model",
                             engine::AnimatedProperty::LocalPosition,
                             {{0, {0, squashDrop, 0}},
                              {t * 0.12f, {0, BOUNCE_HEIGHT * 0.3f, 0}},
                              {t * 0.5f, {0, BOUNCE_HEIGHT, 0}},
                              {t * 0.88f, {0, BOUNCE_HEIGHT * 0.3f, 0}},
                              {t, {0, squashDrop, 0}}}});
    bounce.curves.push_back(
        {"Model",
         engine::AnimatedProperty::LocalScale,
         {{0, SQUASH}, {t * 0.12f, STRETCH}, {t * 0.5f, {1, 1, 1}}, {t * 0.88f, STRETCH}, {t, SQUASH}}});
    engine::AnimationClip rest{"Down", 0.1f, false, {}};
    rest.curves.push_back({"Model", engine::AnimatedProperty::LocalPosition, {{0, {0, heldDrop, 0}}}});
    rest.curves.push_back({"Model", engine::AnimatedProperty::LocalScale, {{0, SQUASH}, {0.1f, HELD}}});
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

// A shadow on the ring under the ball: a flat disc, darkest in the middle and fading to nothing at its rim.
void BuildBallShadow(engine::Engine& e, GameContent& content, engine::SceneObject& ball) {
    auto& shadowObject = e.CreateObject("BallShadow", &ball.GetTransform(), false);
    shadowObject.GetTransform().SetLocalPosition({0, -BALL_RADIUS + SHADOW_LIFT, 0});
    auto& disc = shadowObject.AddComponent<engine::MeshRenderer>();
    disc.mesh = content.shadowMesh.get();
    disc.material = &content.shadowMaterial;
    auto& shadow = shadowObject.AddComponent<BallShadow>();
    shadow.model = &ball.GetTransform().Find("Model")->Object().GetTransform();
    shadow.restHeight = -BALL_RADIUS * (1 - SQUASH.y);
    shadow.bounceHeight = BOUNCE_HEIGHT - shadow.restHeight;
    shadow.radius = BALL_RADIUS * 1.4f;
    shadowObject.SetActive(true);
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

// The win's confetti: one burst per colour, falling as it spreads.
engine::ParticleSystem& Confetti(engine::Engine& e) {
    engine::ParticleSystem* root = nullptr;
    // Built inactive: a particle system enabled before it is told not to play on awake would burst at once.
    auto& rootObject = e.CreateObject("WinEffect", nullptr, false);
    for (std::size_t i = 0; i < std::size(CONFETTI); ++i) {
        auto& o =
            i == 0 ? rootObject : e.CreateObject("Confetti" + std::to_string(i), &rootObject.GetTransform());
        Color end = CONFETTI[i];
        end.a = 0;
        auto& ps = Effect(o, CONFETTI[i], end, 1.8f, 4.5f, 0.13f);
        ps.playOnAwake = false;
        ps.looping = false;
        ps.rateOverTime = 0;
        ps.gravityModifier = 0.35f;
        ps.shape = engine::ParticleSystem::Shape::Sphere;
        ps.bursts.push_back({0, 45});
        ps.maxParticles = 64;
        if (i == 0) {
            root = &ps;
        }
    }
    rootObject.SetActive(true);
    return *root;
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
    auto& pillarTop = tower.AddComponent<PillarTop>();
    pillarTop.levelController = &levelController;
    pillarTop.pillar = &pillarRenderer;

    // The ball rests at the rings' mid radius in front of the pillar, towards the camera.
    auto& ball = e.CreateObject("Ball");
    ball.GetTransform().SetPosition({0, 0, -RingShape::MID_RADIUS});
    auto& model = e.CreateObject("Model", &ball.GetTransform());
    auto& ballRenderer = model.AddComponent<engine::MeshRenderer>();
    ballRenderer.mesh = content.ballMesh.get();
    ballRenderer.material = &content.ballMaterial;
    auto& animator = ball.AddComponent<engine::Animator>();
    animator.SetController(BallAnimation());
    // A pale, thin streak that fades at once: in the ball's own colour it read as more balls behind it.
    auto& trailObject = e.CreateObject("Trail", &ball.GetTransform());
    auto& trail = Effect(trailObject, TRAIL_COLOR, Color(1, 1, 1, 0), 0.3f, 0.1f, 0.12f);
    trail.rateOverTime = 40;
    trail.simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    BuildBallShadow(e, content, ball);
    // The combo's fire: flames that rise off the ball and stay behind it as it smashes down, with a
    // white-hot core. Inactive until configured, or it would start playing as it is added.
    auto& comboEffectObject = e.CreateObject("ComboEffect", &ball.GetTransform(), false);
    comboEffectObject.GetTransform().SetLocalEulerAngles({-90, 0, 0}); // its cone opens upwards
    auto& comboEffect = Effect(comboEffectObject, FLAME_START, FLAME_END, 0.5f, 1.6f, 0.34f);
    comboEffect.playOnAwake = false;
    comboEffect.rateOverTime = 90;
    comboEffect.shapeAngle = 30;
    comboEffect.shapeRadius = 0.12f;
    comboEffect.maxParticles = 64;
    comboEffect.simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    auto& coreObject = e.CreateObject("ComboCore", &comboEffectObject.GetTransform());
    auto& core = Effect(coreObject, FLAME_CORE, Color(1, 0.7f, 0.2f, 0), 0.22f, 0.9f, 0.22f);
    core.playOnAwake = false;
    core.rateOverTime = 70;
    core.maxParticles = 32;
    core.simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    // Its own seed: a new effect must not draw from the engine's generator, which the rings' flight uses.
    core.randomSeed = FLAME_CORE_SEED;
    comboEffectObject.SetActive(true);

    // The shattered ball, shown at death.
    auto& shattered = e.CreateObject("BallShattered", nullptr, false);
    auto& tumble = shattered.AddComponent<ShardTumble>();
    tumble.floorRadius = RingShape::OUTER_RADIUS;
    for (int i = 0; i < SHARDS; ++i) {
        auto& shard = e.CreateObject("Shard" + std::to_string(i), &shattered.GetTransform());
        float a = engine::PI * 2 * static_cast<float>(i) / SHARDS;
        const engine::math::SineCosine turn = engine::math::SinCos(a);
        shard.GetTransform().SetLocalPosition(
            {0.12f * turn.cos, (i % 2 == 0 ? 0.06f : -0.06f), 0.12f * turn.sin});
        shard.GetTransform().SetLocalScale({SHARD_SCALE, SHARD_SCALE, SHARD_SCALE});
        // Heavy and slowed by the air, so the push of the break scatters them over the ring, not off screen.
        auto& body = shard.AddComponent<engine::RigidBody>();
        body.mass = 2.5f;
        body.drag = 1.5f;
        auto& r = shard.AddComponent<engine::MeshRenderer>();
        r.mesh = content.shardMesh.get();
        r.material = &content.ballMaterial;
    }

    // The HUD, built inactive and shown once the flow and the ball are wired; the combo bar under the score.
    ui::UiBuilder ui(e);
    auto& hud = ui.Canvas("HUD", ui::order::HUD, false);
    // Under the score plate, with its label between the two.
    auto& combo = ui.Group("Combo", hud, ui::At(0.5f, 1, 0, -830, COMBO_WIDTH, COMBO_HEIGHT), false);
    auto& glow =
        ui.Panel("ComboGlow", combo,
                 ui::At(0.5f, 0.5f, 0, 0, COMBO_WIDTH + 6 * COMBO_FRAME, COMBO_HEIGHT + 6 * COMBO_FRAME),
                 COMBO_GLOW_COLOR, false);
    ui.Panel("ComboFrame", combo,
             ui::At(0.5f, 0.5f, 0, 0, COMBO_WIDTH + 2 * COMBO_FRAME, COMBO_HEIGHT + 2 * COMBO_FRAME),
             COMBO_FRAME_COLOR);
    ui.Panel("ComboTrack", combo, ui::Fill(), Color(1, 1, 1, 0.25f));
    auto& fillImage =
        *ui.Panel("ComboFill", combo, ui::Fill(), Color(1, 0.55f, 0.1f)).GetComponent<engine::Image>();
    fillImage.type = engine::Image::Type::Filled;
    auto& labelPlate =
        ui.Panel("ComboLabelPlate", combo, ui::At(0.5f, 0.5f, 0, 92, 240, 64), COMBO_FRAME_COLOR);
    ui.Label("ComboLabel", labelPlate, ui::Fill(), "COMBO", ui::type::CAPTION, engine::Color::White());
    auto& warning =
        ui.Panel("ComboWarning", combo, ui::At(0.5f, 0.5f, 0, -75, 560, 30), Color(1, 0.2f, 0.2f), false);

    auto& win = Confetti(e);

    // The camera: above and in front of the ball, looking down at it.
    auto& cameraObject = e.CreateObject("Main Camera", nullptr, false);
    cameraObject.tag = "MainCamera";
    cameraObject.GetTransform().SetPosition({0, CAMERA_HEIGHT, -RingShape::MID_RADIUS - CAMERA_DISTANCE});
    cameraObject.GetTransform().SetLocalEulerAngles({CAMERA_PITCH, 0, 0});
    cameraObject.AddComponent<engine::Camera>().fieldOfView = CAMERA_FIELD_OF_VIEW;
    auto& follow = cameraObject.AddComponent<CameraFollow>();
    follow.target = &ball.GetTransform();
    follow.offsetY = CAMERA_HEIGHT;
    follow.speed = CAMERA_SPEED;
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
    // The shards land on the face of the ring the ball rested on.
    tumble.floorDepth = player.playerOffset - RingShape::THICKNESS / 2 - SHARD_RADIUS * SHARD_SCALE;
    auto& comboGlow = playerObject.AddComponent<ComboGlow>();
    comboGlow.playerController = &player;
    comboGlow.glow = glow.GetComponent<engine::Image>();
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
    auto& effects = flow.AddComponent<PlayEffects>();
    effects.shakeTarget = &cameraObject.GetTransform();
    effects.ball = &ball.GetTransform();
    effects.confetti = &win;
    game.playEffects = &effects;
    BuildGameHud(e, content, hud, game, player);
    BuildMonetization(e, content, hud, *hud.GetComponent<UIController>(), game);
    hud.SetActive(true);
    flow.SetActive(true);
}

} // namespace

void RegisterGameScenes(engine::Engine& engine, GameContent& content) {
    if (content.font != nullptr) {
        engine.services.defaultFont = content.font;
    }
    engine.RegisterScene("Init", [&content](engine::Engine& e) { BuildInitScene(e, content); });
    engine.RegisterScene("Game", [&content](engine::Engine& e) { BuildGame(e, content); });
}

} // namespace ringfall
