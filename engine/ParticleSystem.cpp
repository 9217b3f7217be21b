/*
 * Runs an effect from start to last particle: starting it sets the `emitting` flag, and each
 * frame's Simulate first ages, moves and removes the live particles, then emits for the slice of
 * the cycle that passed. Emission goes through Emit, which checks the limits, to EmitOne, which
 * draws the start values. The storage is reserved up front and not outgrown while emitting.
 * Stopping clears only the flag, so remaining particles are still simulated until they die.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace engine {

namespace {

// The shortest cycle the emission loop accepts, so that a zero duration cannot stall a frame.
constexpr float MIN_DURATION = 0.01f;

constexpr Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Every particle system on the objects below `t`, depth first.
template <class F> void ForEachBelow(const Transform& t, F&& f) {
    for (Transform* child : t.Children()) {
        if (ParticleSystem* ps = child->Object().GetComponent<ParticleSystem>()) {
            f(*ps);
        }
        ForEachBelow(*child, f);
    }
}

} // namespace

void ParticleSystem::OnCreate() {
    // A seed other than 0 draws nothing from the engine's generator, so its sequence for other
    // users is not shifted.
    random.Seed(randomSeed != 0 ? randomSeed : GetEngine().random.NextUInt());
    Reserve();
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) {
        PlaySelf();
    }
}

// An effect switched off is over: pooled bursts come back empty, with no particles left where they were.
void ParticleSystem::OnDisable() {
    emitting = false;
    // clear() keeps the vector's capacity, so enabling the effect again allocates nothing unless
    // maxParticles has grown.
    particles.clear();
    playbackTime = 0;
    emitAccumulator = 0;
}

void ParticleSystem::OnUpdate() {
    Simulate(useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

// Only grows the storage: a lowered maxParticles is enforced in Emit instead, and a negative one
// counts as 0.
void ParticleSystem::Reserve() {
    auto wanted = static_cast<std::size_t>(std::max(0, maxParticles));
    if (particles.capacity() < wanted) {
        particles.reserve(wanted);
    }
}

void ParticleSystem::PlaySelf() {
    if (!IsActiveAndEnabled() || emitting) {
        return;
    }
    Reserve();
    emitting = true;
    playbackTime = 0;
    emitAccumulator = 0;
}

void ParticleSystem::Play(bool withChildren) {
    PlaySelf();
    if (withChildren) {
        ForEachBelow(GetTransform(), [](ParticleSystem& ps) { ps.PlaySelf(); });
    }
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    auto stop = [behavior](ParticleSystem& ps) {
        ps.emitting = false;
        if (behavior == StopBehavior::StopEmittingAndClear) {
            ps.particles.clear();
        }
    };
    stop(*this);
    if (withChildren) {
        ForEachBelow(GetTransform(), stop);
    }
}

void ParticleSystem::Clear(bool withChildren) {
    particles.clear();
    if (withChildren) {
        ForEachBelow(GetTransform(), [](ParticleSystem& ps) { ps.particles.clear(); });
    }
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (emitting || !particles.empty()) {
        return true;
    }
    bool alive = false;
    if (withChildren) {
        // Asks each system for itself alone, since ForEachBelow already walks the whole subtree.
        ForEachBelow(GetTransform(),
                     [&alive](const ParticleSystem& ps) { alive = alive || ps.IsAlive(false); });
    }
    return alive;
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == SimulationSpace::Local ? GetTransform().TransformPoint(p.position) : p.position;
}

Vector3 ParticleSystem::LocalGravity() const {
    Vector3 g = GetEngine().physics.gravity * gravityModifier;
    // Local particles keep their velocity in the object's axes, so the world's gravity is turned
    // into those axes.
    return simulationSpace == SimulationSpace::Local ? GetTransform().Rotation().Inverse() * g : g;
}

void ParticleSystem::Simulate(float dt) {
    // Written so that a NaN is turned away along with zero and negative steps.
    if (!(dt > 0)) {
        return;
    }
    Vector3 gravity = gravityModifier != 0 ? LocalGravity() : Vector3::Zero();
    for (std::size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // Order does not matter to the renderer; swapping keeps removal cheap and deterministic.
            p = particles.back();
            particles.pop_back();
            // The index stays put, because the particle moved into this slot has not been advanced
            // yet.
            continue;
        }
        // Velocity before position, so a particle already moves by this step's gravity.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        if (colorOverLifetime) {
            float t = p.age / p.lifetime;
            p.color = Multiply(startColor, Color::Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, t));
        }
        ++i;
    }

    if (!emitting) {
        return;
    }
    float cycle = std::max(duration, MIN_DURATION);
    float from = playbackTime;
    float remaining = dt;
    // Each pass covers the time up to the end of the cycle or of the frame. With a looping cycle
    // of 1 s, from = 0.9 and dt = 0.3, the first pass runs to 1 and the second from 0 to 0.2.
    while (true) {
        float to = std::min(from + remaining, cycle);
        for (const Burst& b : bursts) {
            // Half open, so a burst on the border between two frames fires once; one at or past
            // the cycle's end does not fire.
            if (b.time >= from && b.time < to) {
                Emit(b.count);
            }
        }
        emitAccumulator += rateOverTime * (to - from);
        // The fraction carries over: at 10 per second and steps of 0.0625 s the sum goes 0.625,
        // then 1.25, which emits one and keeps 0.25.
        if (emitAccumulator >= 1) {
            auto n = static_cast<int>(emitAccumulator);
            emitAccumulator -= static_cast<float>(n);
            Emit(n);
        }
        remaining -= to - from;
        if (to < cycle) {
            playbackTime = to;
            return;
        }
        if (!looping) {
            emitting = false;
            playbackTime = cycle;
            return;
        }
        from = 0;
        if (remaining <= 0) {
            playbackTime = 0;
            return;
        }
    }
}

void ParticleSystem::Emit(int count) {
    // Also keeps the division by `lifetime` in Simulate away from zero.
    if (!(startLifetime > 0)) {
        return;
    }
    // Staying within the capacity means push_back never reallocates.
    std::size_t room = std::min(particles.capacity(), static_cast<std::size_t>(std::max(0, maxParticles)));
    for (int i = 0; i < count && particles.size() < room; ++i) {
        EmitOne();
    }
}

void ParticleSystem::EmitOne() {
    Vector3 offset;
    Vector3 direction;
    if (shape == Shape::Sphere) {
        // Equal bands of z cover equal areas of a sphere, so even draws of z and phi favour no
        // direction.
        float z = random.Range(-1.0f, 1.0f);
        float phi = random.Range(0.0f, 2 * PI);
        float r = std::sqrt(std::max(0.0f, 1 - z * z));
        const math::SineCosine turn = math::SinCos(phi);
        direction = {r * turn.cos, r * turn.sin, z};
        offset = direction * (shapeRadius * random.Value());
    } else {
        // The root spreads points evenly over the disc. The same r sets the tilt: a draw of 0.25
        // gives r = 0.5, half the radius and half of shapeAngle.
        float r = std::sqrt(random.Value());
        float phi = random.Range(0.0f, 2 * PI);
        float theta = shapeAngle * DEG2RAD * r;
        const math::SineCosine turn = math::SinCos(phi), tilt = math::SinCos(theta);
        direction = {turn.cos * tilt.sin, turn.sin * tilt.sin, tilt.cos};
        offset = Vector3{turn.cos, turn.sin, 0} * (r * shapeRadius);
    }
    Particle p;
    if (simulationSpace == SimulationSpace::Local) {
        p.position = offset;
        p.velocity = direction * startSpeed;
    } else {
        const Transform& t = GetTransform();
        p.position = t.TransformPoint(offset);
        // Rotation only, so the object's scale does not change the start speed.
        p.velocity = t.Rotation() * direction * startSpeed;
    }
    p.color = colorOverLifetime ? Multiply(startColor, colorOverLifetimeStart) : startColor;
    p.size = startSize;
    p.age = 0;
    p.lifetime = startLifetime;
    particles.push_back(p);
}

} // namespace engine
