#include "apps/host/Autoplay.h"

#include <algorithm>
#include <cmath>

#include "apps/host/Script.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/LevelController.h"
#include "game/Platform.h"
#include "game/PlayerController.h"

namespace host {

namespace {
// The probe's own radius plus a margin, so the bot never plays a segment boundary tight.
constexpr float SAFE_RADIUS = 0.1f + 0.18f;
// A reached combo must have at least this much bar left at the probe to be trusted.
constexpr float COMBO_RESERVE = 0.1f;
} // namespace

engine::Vector2 Autoplay::Touch() const {
    return ReferenceToScreen(TOUCH, engine.screen.width, engine.screen.height);
}

int Autoplay::FramesPerStep() const {
    // The smash loop's 0.05 s wait, in whole frames of the fixed clock.
    double dt = engine.time.unscaledDelta > 0 ? engine.time.unscaledDelta : 1.0 / 60.0;
    return static_cast<int>(std::ceil(ringfall::PlayerController::STEP_TIME / dt - 1e-6));
}

bool Autoplay::Dangerous(const ringfall::PlayerController& player, const ringfall::Platform& ring,
                         std::int64_t frame) {
    ringfall::LevelController& tower = *player.levelController;
    engine::Transform& container = *tower.platformsContainer;
    // The spin runs on fixed steps of scaled time; count the steps between now and the probe's frame.
    const engine::TimeState& t = engine.time;
    double dt = t.unscaledDelta > 0 ? t.unscaledDelta : 1.0 / 60.0;
    double future = t.scaledTime + static_cast<double>(frame - t.frameCount) * dt * t.timeScale;
    auto steps = static_cast<std::int64_t>(std::floor(future / t.fixedDelta + 1e-9)) - t.fixedStepCount;
    float turn = tower.rotateSpeed * static_cast<float>(t.fixedDelta) * static_cast<float>(steps);

    engine::Quaternion now = container.LocalRotation();
    container.SetLocalRotation(now * engine::Quaternion::Euler(0, turn, 0));
    engine::Vector3 ball = player.playerTransform->Position();
    engine::Vector3 probe{ball.x, ring.GetTransform().Position().y, ball.z};
    engine::Physics::OverlapSphere(probe, SAFE_RADIUS, hits);
    container.SetLocalRotation(now);
    for (const engine::Collider* c : hits) {
        if (c->Object().CompareTag("Obstacle") && c->Object().GetTransform().IsChildOf(ring.GetTransform())) {
            return true;
        }
    }
    return false;
}

bool Autoplay::ComboCovers(const ringfall::PlayerController& player, std::int64_t frame) const {
    if (!player.isComboReached) {
        return false;
    }
    double seconds = static_cast<double>(frame - engine.time.frameCount) * engine.time.unscaledDelta;
    float left = player.comboTimer - static_cast<float>(seconds) / player.comboActiveTime;
    return left > COMBO_RESERVE;
}

void Autoplay::LetGo() {
    if (holding) {
        engine.pointer.QueueUp(Touch());
        holding = false;
    }
}

engine::Button* Autoplay::ReachableButton(const engine::Engine& engine, const char* name) {
    engine::SceneObject* object = engine.Find(name);
    auto* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
    auto* rect = object != nullptr ? object->GetComponent<engine::RectTransform>() : nullptr;
    engine::Rect area;
    // Only what a finger could reach: not a button under a fade or another panel.
    const bool reachable = button != nullptr && rect != nullptr && rect->ScreenRect(area) &&
                           engine::EventSystem::ButtonAt(area.Center()) == button;
    return reachable ? button : nullptr;
}

bool Autoplay::Dismiss() {
    for (const char* name : DISMISS_BUTTONS) {
        if (engine::Button* button = ReachableButton(engine, name)) {
            LetGo();
            button->Click();
            return true;
        }
    }
    return false;
}

bool Autoplay::PressButton() {
    if (engine.ActiveScene().handle != buttonScene) {
        buttonScene = engine.ActiveScene().handle;
        pressedButtons.clear();
    }
    for (const char* name : BUTTONS) {
        if (std::find(pressedButtons.begin(), pressedButtons.end(), name) != pressedButtons.end()) {
            continue;
        }
        engine::Button* button = ReachableButton(engine, name);
        if (button == nullptr) {
            continue;
        }
        pressedButtons.emplace_back(name);
        button->Click();
        return true;
    }
    return false;
}

void Autoplay::BeforeFrame() {
    if (Dismiss()) {
        return;
    }
    ringfall::PlayerController* player = ringfall::PlayerController::instance;
    if (player == nullptr || !player->isEnabled || player->levelController == nullptr) {
        LetGo();
        PressButton();
        return;
    }
    const auto& queue = player->levelController->platformsQueue;
    if (queue.empty()) {
        return;
    }
    const std::int64_t frame = engine.time.frameCount + 1; // the frame these events apply to
    const int step = FramesPerStep();
    if (!holding) {
        // A press on the UI (the fade of a scene change still covering the screen) would not start play.
        if (engine::EventSystem::IsPointerOverUI(Touch())) {
            return;
        }
        // A press now is probed after one step, on the ring under the ball, or on the next one when the last
        // descent is still landing; both must be safe.
        std::int64_t probe = frame + step;
        bool safe =
            ComboCovers(*player, probe) || (!Dangerous(*player, *queue[0], probe) &&
                                            (queue.size() < 2 || !Dangerous(*player, *queue[1], probe)));
        if (safe) {
            engine.pointer.QueueDown(Touch());
            holding = true;
            pressFrame = frame;
        }
        return;
    }
    // A press that met the UI (a fade still covering the screen) or went down in the scene before a load
    // started nothing: the finger comes off, to press again once the way is clear.
    if (engine.time.frameCount >= pressFrame && !player->IsSmashLoopRunning()) {
        LetGo();
        return;
    }
    // The loop probes every `step` frames after the press; between probes the ring under the ball is still
    // being smashed, so the next probe meets the ring after it (except for the first probe of the hold).
    std::int64_t elapsed = frame - pressFrame;
    std::int64_t next = pressFrame + ((elapsed + step - 1) / step) * step;
    if (next == pressFrame) {
        next += step;
    }
    const bool firstProbe = next == pressFrame + step;
    const ringfall::Platform* ring = firstProbe ? queue[0] : (queue.size() > 1 ? queue[1] : nullptr);
    if (ring != nullptr && !ComboCovers(*player, next) && Dangerous(*player, *ring, next)) {
        LetGo();
    }
}

} // namespace host
