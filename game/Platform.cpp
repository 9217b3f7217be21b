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

// Puts the segments back where they were authored and makes them solid again; their paint, tags, scale and
// active flags stay as they are, for the next Init to repaint.
void Platform::ResetPositions() {
    for (std::size_t i = 0; i < platformColliders.size(); ++i) {
        platformParts[i]->SetLocalPosition(defaultPositions[i]);
        platformParts[i]->SetLocalRotation(defaultRotations[i]);
        platformColliders[i]->SetEnabled(true);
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
    // Every segment flies on scaled time with linear easing: sideways away from the ring's centre along
    // world x and up by the same distance over a second, turning to a slightly skewed rotation in its first
    // 0.4 s. The first sideways move to finish switches the ring off, which frees it in the pool.
    engine::Vector3 center = GetTransform().Position();
    for (engine::Transform* part : platformParts) {
        engine::Vector3 p = part->Position();
        float dx = center.x - p.x;
        float targetX = center.x + (dx >= 0 ? -FLY_DISTANCE : FLY_DISTANCE) +
                        static_cast<float>(engine::Random::Range(-2, 2));
        DOMoveX(*part, targetX, FLY_TIME)
            .OnComplete(engine::Delegate<void()>::Bind(this, &Platform::Deactivate));
        DOMoveY(*part, center.y + FLY_DISTANCE, FLY_TIME);
        engine::Vector3 euler = part->EulerAngles();
        euler.x += static_cast<float>(engine::Random::Range(-40, 40));
        euler.y += static_cast<float>(engine::Random::Range(-40, 40));
        euler.z += static_cast<float>(engine::Random::Range(-40, 40));
        DOLocalRotate(*part, engine::Quaternion::Euler(euler), SPIN_TIME);
    }
}

} // namespace ringfall
