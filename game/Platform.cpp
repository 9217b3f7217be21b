#include "game/Platform.h"

#include "app/Vibration.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "framework/Ease.h"
#include "framework/Tween.h"
#include "framework/TweenExtensions.h"
#include "game/PlayerController.h"
#include "platform/Device.h"

namespace ringfall {

namespace {
constexpr float SCALE_TIME = 0.15f;
constexpr float FLY_TIME = 1.0f;
constexpr float SPIN_TIME = 0.4f;
constexpr float FLY_DISTANCE = 10.0f;
constexpr float TUMBLE_RATE = 360.0f; // degrees per second once the first turn is done
} // namespace

void Platform::InitializeComponent() {
    std::size_t n = platformParts.size();
    platformColliders.assign(n, nullptr);
    platformRenderer.assign(n, nullptr);
    defaultPositions.assign(n, engine::Vector3{});
    defaultRotations.assign(n, engine::Quaternion{});
    for (std::size_t i = 0; i < n; ++i) {
        engine::Transform* part = platformParts[i];
        platformColliders[i] = part->Object().GetComponent<engine::Collider>();
        platformRenderer[i] = part->Object().GetComponent<engine::MeshRenderer>();
        defaultPositions[i] = part->LocalPosition();
        defaultRotations[i] = part->LocalRotation();
    }
    materialPropertyBlock = engine::MaterialPropertyBlock{};
    flightColors.assign(n, engine::Color::White());
    flightHadBlock.assign(n, 0);
    flightRotations.assign(n, engine::Quaternion{});
    tumbleAxes.assign(n, engine::Vector3::Up());
}

void Platform::Init(int index, std::span<const std::uint8_t> elements, engine::Color platformColor,
                    float pitch, const engine::Material* defaultMaterial,
                    const engine::Material* obstacleMaterial) {
    if (isInitted) {
        ResetPositions();
    }
    pitchValue = pitch;
    platformIndex = index;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        engine::MeshRenderer& renderer = *platformRenderer[i];
        engine::SceneObject& segment = platformParts[i]->Object();
        if (elements[i] == OBSTACLE_BYTE) {
            if (renderer.HasPropertyBlock()) {
                renderer.ClearPropertyBlock();
            }
            renderer.material = obstacleMaterial;
            segment.tag = "Obstacle";
        } else if (elements[i] == NORMAL_BYTE) {
            renderer.material = defaultMaterial;
            renderer.GetPropertyBlock(materialPropertyBlock);
            materialPropertyBlock.SetColor("_Color", platformColor);
            renderer.SetPropertyBlock(materialPropertyBlock);
            segment.tag = "Untagged";
        }
    }
    isInitted = true;
}

void Platform::ResetPositions() {
    flying = false;
    for (std::size_t i = 0; i < platformColliders.size(); ++i) {
        platformParts[i]->SetLocalPosition(defaultPositions[i]);
        platformParts[i]->SetLocalRotation(defaultRotations[i]);
        platformColliders[i]->SetEnabled(true);
        // A segment faded out in flight shows again as it was painted.
        engine::MeshRenderer& renderer = *platformRenderer[i];
        if (flightHadBlock[i] != 0) {
            renderer.GetPropertyBlock(materialPropertyBlock);
            materialPropertyBlock.SetColor("_Color", flightColors[i]);
            renderer.SetPropertyBlock(materialPropertyBlock);
        } else if (renderer.HasPropertyBlock()) {
            renderer.ClearPropertyBlock();
        }
    }
}

void Platform::ScalePlatform() {
    DOScale(GetTransform(), SCALE_POSITION, SCALE_TIME)
        .SetEasing(Ease::Type::BackIn)
        .OnComplete(engine::Delegate<void()>::Bind(this, &Platform::ScaleBack));
}

void Platform::Deactivate() {
    Object().SetActive(false);
}

void Platform::ScaleBack() {
    DOScale(GetTransform(), 1.0f, SCALE_TIME);
}

void Platform::DestructObject() {
    PlayerController::PlayDestructSound(pitchValue);
    if (platform::Device::IsRunningOn(platform::Platform::Android)) {
        Vibration::Cancel();
        Vibration::Vibrate(20);
    }
    for (engine::Collider* c : platformColliders) {
        c->SetEnabled(false);
    }
    engine::Vector3 center = GetTransform().Position();
    for (std::size_t i = 0; i < platformParts.size(); ++i) {
        engine::Transform* part = platformParts[i];
        engine::Vector3 p = part->Position();
        float dx = center.x - p.x;
        float targetX = center.x + (dx >= 0 ? -FLY_DISTANCE : FLY_DISTANCE) +
                        static_cast<float>(engine::Random::Range(-2, 2));
        // Flung sideways fast and slowing down, so the segment under the ball is clear of it within a few
        // frames instead of rising through it.
        DOMoveX(*part, targetX, FLY_TIME)
            .SetEasing(Ease::Type::QuadOut)
            .OnComplete(engine::Delegate<void()>::Bind(this, &Platform::Deactivate));
        DOMoveY(*part, center.y + FLY_DISTANCE, FLY_TIME);
        engine::Vector3 euler = part->EulerAngles();
        engine::Vector3 turn{static_cast<float>(engine::Random::Range(-40, 40)),
                             static_cast<float>(engine::Random::Range(-40, 40)),
                             static_cast<float>(engine::Random::Range(-40, 40))};
        engine::Quaternion rotation = engine::Quaternion::Euler(euler + turn);
        DOLocalRotate(*part, rotation, SPIN_TIME);
        flightRotations[i] = rotation;
        tumbleAxes[i] = turn.Magnitude() > 0 ? turn.Normalized() : engine::Vector3::Up();
        const engine::MeshRenderer& renderer = *platformRenderer[i];
        flightColors[i] = renderer.EffectiveColor();
        flightHadBlock[i] = renderer.HasPropertyBlock() ? 1 : 0;
    }
    flying = true;
    Tween::DoFloat(0, 1, FLY_TIME, engine::Delegate<void(float)>::Bind(this, &Platform::Fly))
        .BindTo(Object());
}

void Platform::Fly(float progress) {
    // A flight that outlives its ring's return to the pool must not touch the ring it shows next.
    if (!flying) {
        return;
    }
    float spun = progress * FLY_TIME - SPIN_TIME;
    for (std::size_t i = 0; i < platformParts.size(); ++i) {
        engine::MeshRenderer& renderer = *platformRenderer[i];
        engine::Color c = flightColors[i];
        c.a *= (1 - progress) * (1 - progress);
        renderer.GetPropertyBlock(materialPropertyBlock);
        materialPropertyBlock.SetColor("_Color", c);
        renderer.SetPropertyBlock(materialPropertyBlock);
        if (spun > 0) {
            platformParts[i]->SetLocalRotation(
                flightRotations[i] * engine::Quaternion::AngleAxis(spun * TUMBLE_RATE, tumbleAxes[i]));
        }
    }
}

} // namespace ringfall
