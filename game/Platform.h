// One ring of the tower. It remembers how its segments were authored, paints them for one ring of a level
// from that ring's bytes (0: normal and tinted, 1: obstacle, anything else: left as it was), bulges when the
// ball strikes it, and flies apart when smashed before switching itself off, which frees it in the ring pool.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Renderer.h"

namespace ringfall {

class Platform : public engine::Component {
public:
    int platformIndex = 0;
    // The segments, in the order the ring's bytes address them (set on the template).
    std::vector<engine::Transform*> platformParts;
    std::vector<engine::Collider*> platformColliders;
    std::vector<engine::MeshRenderer*> platformRenderer;
    std::vector<engine::Vector3> defaultPositions;
    std::vector<engine::Quaternion> defaultRotations;
    engine::MaterialPropertyBlock materialPropertyBlock;
    float pitchValue = 0;
    bool isInitted = false;
    const engine::Vector3 SCALE_POSITION{1.4f, 1.0f, 1.4f};

    static constexpr std::uint8_t NORMAL_BYTE = 0;
    static constexpr std::uint8_t OBSTACLE_BYTE = 1;

    // Builds the per-segment arrays; runs on creation, at the ring object's first activation.
    void InitializeComponent();
    void Init(int index, std::span<const std::uint8_t> elements, engine::Color platformColor, float pitch,
              const engine::Material* defaultMaterial, const engine::Material* obstacleMaterial);
    void ResetPositions();
    void ScalePlatform();
    void DestructObject();

protected:
    void OnCreate() override { InitializeComponent(); }

private:
    void Deactivate();
    void ScaleBack();
};

} // namespace ringfall
