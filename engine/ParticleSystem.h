// A particle effect: emits particles from its object in bursts and at a steady rate, moves them under
// gravity, tints them over their life and lets them die. The renderer draws what Particles() holds.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Random.h"

namespace engine {

class ParticleSystem : public Component {
public:
    // `count` particles at once when the emission cycle reaches `time` seconds.
    struct Burst {
        float time = 0;
        int count = 0;
    };
    struct Particle {
        Vector3 position; // in the simulation space
        Vector3 velocity;
        Color color;
        float size = 1;
        float age = 0;
        float lifetime = 1;
    };
    // Sphere: outwards in every direction from within `shapeRadius`. Cone: along the object's local forward
    // axis, spread up to `shapeAngle` degrees, from a disc of `shapeRadius`.
    enum class Shape { Sphere, Cone };
    // Local: particles move with the object (a burst on a turning object turns with it). World: they stay
    // where they were emitted (a trail).
    enum class SimulationSpace { Local, World };
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };

    // One emission cycle lasts `duration` seconds and repeats when looping.
    float duration = 1.0f;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 1.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::White();
    // Share of the physics world's gravity that pulls the particles.
    float gravityModifier = 0.0f;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    // Effects on menus keep moving while the game is paused.
    bool useUnscaledTime = false;
    // The storage is reserved for this many on creation; emission stops while it is full.
    int maxParticles = 1000;
    // 0: drawn from the engine's generator on creation, so runs with the same seed repeat.
    std::uint32_t randomSeed = 0;

    float rateOverTime = 10.0f; // particles per second
    std::vector<Burst> bursts;

    Shape shape = Shape::Cone;
    float shapeAngle = 25.0f;
    float shapeRadius = 0.0f;

    // When on, a particle's colour runs from startColor x colorOverLifetimeStart at birth to
    // startColor x colorOverLifetimeEnd at death.
    bool colorOverLifetime = false;
    Color colorOverLifetimeStart = Color::White();
    Color colorOverLifetimeEnd = Color::White();

    // Starts a new emission cycle unless one is running; the particles alive stay. Only systems on active
    // objects play. With children: the systems below this object too.
    void Play(bool withChildren = true);
    // Ends the emission; the particles alive live out their lifetime unless cleared as well.
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    // Removes every live particle; emission goes on.
    void Clear(bool withChildren = true);
    // Emits `count` particles now (fewer when the storage fills).
    void Emit(int count);
    // Advances the effect by `dt` seconds; the engine calls it every frame.
    void Simulate(float dt);

    // Emitting, or particles still alive; with children, in any system below too.
    bool IsAlive(bool withChildren = true) const;
    bool IsEmitting() const { return emitting; }
    int ParticleCount() const { return static_cast<int>(particles.size()); }
    // Seconds into the current emission cycle.
    float PlaybackTime() const { return playbackTime; }
    const std::vector<Particle>& Particles() const { return particles; }
    std::size_t Capacity() const { return particles.capacity(); }
    Vector3 WorldPosition(const Particle& p) const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void PlaySelf();
    void Reserve();
    void EmitOne();
    Vector3 LocalGravity() const;

    std::vector<Particle> particles;
    RandomGenerator random;
    float playbackTime = 0;
    float emitAccumulator = 0;
    bool emitting = false;
};

} // namespace engine
