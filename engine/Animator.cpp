/*
 * Plays keyframed poses on an object and its children under a state machine that switches on named
 * flags. Bind copies the shared controller's parameter defaults and looks up the object for each
 * curve; Enter and Advance then settle the state and its time, and ApplyPose samples that state's
 * curves and writes them to the objects. Binding has to come before a pose, because ApplyPose
 * indexes the tables it fills. The controller is only read here, so flags, state and time belong
 * to each animator alone.
 */
#include "engine/Animator.h"

#include <cmath>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace engine {

// Keys must be in time order. With keys at 0 s and 2 s, time 0.5 gives t = 0.25, a quarter of the
// way. Where two keys after the first share a time, the strict comparison passes over the earlier
// one, so the value jumps to the later key exactly at that time.
Vector3 AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) {
        return {};
    }
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Keyframe& b = keys[i];
        if (time < b.time) {
            const Keyframe& a = keys[i - 1];
            float span = b.time - a.time;
            float t = span > 0 ? (time - a.time) / span : 1.0f;
            return Vector3::LerpUnclamped(a.value, b.value, t);
        }
    }
    return keys.back().value;
}

int AnimatorController::AddParameter(std::string name, AnimatorParameterType type, bool defaultValue) {
    parameters.push_back({std::move(name), type, defaultValue});
    // Hashes the stored copy, since name has been moved from.
    return Animator::StringToHash(parameters.back().name);
}

int AnimatorController::AddState(std::string name, AnimationClip clip, float stateSpeed) {
    states.push_back({std::move(name), std::move(clip), stateSpeed});
    return static_cast<int>(states.size()) - 1;
}

AnimatorTransition& AnimatorController::AddTransition(int from, int to) {
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    transitions.push_back(std::move(t));
    // The reference lasts only until the next AddTransition, which may move the vector's storage.
    return transitions.back();
}

// FNV-1a over the name's bytes: stable across runs, compilers and platforms.
int Animator::StringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    controller = std::move(c);
    // Stays false on an inactive animator, so that OnEnable binds the new controller before
    // entering a state.
    bound = false;
    current = -1;
    if (IsActiveAndEnabled()) {
        Bind();
        Enter(controller ? controller->defaultState : -1);
    }
}

void Animator::OnCreate() {
    Bind();
}

// Switching the object back on starts over in the default state; the parameters keep their values.
void Animator::OnEnable() {
    // Binding resets the parameters to their defaults, so it runs here only when the present
    // controller is not bound yet.
    if (!bound) {
        Bind();
    }
    Enter(controller ? controller->defaultState : -1);
}

void Animator::OnUpdate() {
    Advance(Time::DeltaTime());
}

void Animator::Bind() {
    bound = true;
    values.clear();
    targets.clear();
    firstTarget.clear();
    current = -1;
    stateTime = 0;
    if (!controller) {
        return;
    }
    values.reserve(controller->parameters.size());
    for (const AnimatorParameter& p : controller->parameters) {
        values.push_back({StringToHash(p.name), p.type, p.defaultValue});
    }
    firstTarget.reserve(controller->states.size());
    // The curves of all states lie in one flat list: states with 2 and 3 curves start at 0 and 2,
    // so curve 1 of the second state is targets[3].
    for (const AnimatorState& s : controller->states) {
        firstTarget.push_back(targets.size());
        for (const AnimationCurve& c : s.clip.curves) {
            targets.push_back(c.path.empty() ? &GetTransform() : GetTransform().Find(c.path));
        }
    }
}

void Animator::Enter(int state) {
    // A default state outside the list leaves the animator idle: Advance returns at once while
    // current is -1.
    if (!controller || state < 0 || state >= static_cast<int>(controller->states.size())) {
        current = -1;
        stateTime = 0;
        return;
    }
    current = state;
    stateTime = 0;
    ApplyPose();
}

void Animator::Play(std::string_view stateName) {
    if (controller) {
        for (std::size_t i = 0; i < controller->states.size(); ++i) {
            if (controller->states[i].name == stateName) {
                Enter(static_cast<int>(i));
                return;
            }
        }
    }
    // Reached without a controller too; among states of the same name the first wins.
    throw std::invalid_argument("the animator has no state '" + std::string(stateName) + "'");
}

void Animator::Advance(float dt) {
    if (current < 0) {
        return;
    }
    const AnimatorController& c = *controller;
    const AnimatorTransition* taken = nullptr;
    for (int pass = 0; pass < 2 && taken == nullptr; ++pass) {
        int from = pass == 0 ? AnimatorTransition::ANY_STATE : current;
        for (const AnimatorTransition& t : c.transitions) {
            if (t.from != from || t.to < 0 || t.to >= static_cast<int>(c.states.size())) {
                continue;
            }
            if (from == AnimatorTransition::ANY_STATE && t.to == current && !t.canTransitionToSelf) {
                continue;
            }
            if (ConditionsHold(t)) {
                taken = &t;
                break;
            }
        }
    }
    // The conditions were judged on the old state's time. The new state starts from 0 and gets the
    // whole dt below, so its first pose is already one step in.
    if (taken != nullptr) {
        ConsumeTriggers(*taken);
        current = taken->to;
        stateTime = 0;
    }
    stateTime += dt * speed * c.states[static_cast<std::size_t>(current)].speed;
    ApplyPose();
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    // normalizedTime keeps growing across loops, so an exitTime of 0.9 holds from 0.9 on, not just
    // near the end of each loop.
    if (t.hasExitTime && GetCurrentStateInfo(0).normalizedTime < t.exitTime) {
        return false;
    }
    for (const AnimatorCondition& cond : t.conditions) {
        const Value* v = FindValue(cond.parameter);
        // An unknown parameter counts as off: If fails on it and IfNot holds.
        bool on = v != nullptr && v->value;
        if (on != (cond.mode == AnimatorCondition::Mode::If)) {
            return false;
        }
    }
    return true;
}

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& cond : t.conditions) {
        Value* v = FindValue(cond.parameter);
        // Only the transition taken uses up its triggers; one that no transition has fired on
        // stays set for later frames.
        if (v != nullptr && v->type == AnimatorParameterType::Trigger) {
            v->value = false;
        }
    }
}

void Animator::ApplyPose() {
    const AnimatorState& s = controller->states[static_cast<std::size_t>(current)];
    const AnimationClip& clip = s.clip;
    float t = 0;
    if (clip.length > 0) {
        // A looping clip of 1 s at stateTime 2.5 is sampled at 0.5. fmod keeps the sign, so a loop
        // played backwards to -0.25 gives -0.25, which the step below moves up to 0.75.
        t = clip.loop ? std::fmod(stateTime, clip.length) : std::min(stateTime, clip.length);
        if (t < 0) {
            t += clip.length;
        }
    }
    std::size_t first = firstTarget[static_cast<std::size_t>(current)];
    for (std::size_t i = 0; i < clip.curves.size(); ++i) {
        Transform* target = targets[first + i];
        if (target == nullptr) {
            continue;
        }
        const AnimationCurve& curve = clip.curves[i];
        Vector3 v = curve.Evaluate(t);
        if (curve.property == AnimatedProperty::LocalPosition) {
            target->SetLocalPosition(v);
        } else {
            target->SetLocalScale(v);
        }
    }
}

Animator::StateInfo Animator::GetCurrentStateInfo(int layerIndex) const {
    if (layerIndex != 0) {
        throw std::out_of_range("the animator has one layer; layer " + std::to_string(layerIndex) +
                                " does not exist");
    }
    StateInfo info;
    if (current < 0) {
        return info;
    }
    const AnimatorState& s = controller->states[static_cast<std::size_t>(current)];
    info.shortNameHash = StringToHash(s.name);
    info.length = s.clip.length;
    info.loop = s.clip.loop;
    // A clip without length counts as played through, so an exitTime of up to 1 is met at once.
    info.normalizedTime = s.clip.length > 0 ? stateTime / s.clip.length : 1.0f;
    return info;
}

Animator::Value* Animator::FindValue(int id) {
    for (Value& v : values) {
        if (v.hash == id) {
            return &v;
        }
    }
    return nullptr;
}

const Animator::Value* Animator::FindValue(int id) const {
    for (const Value& v : values) {
        if (v.hash == id) {
            return &v;
        }
    }
    return nullptr;
}

void Animator::ReportUnknown(int id, std::string_view name) const {
    Log::Warning("the animator has no parameter " + (name.empty() ? std::to_string(id) : std::string(name)),
                 this);
}

void Animator::Set(int id, bool value, std::string_view name) {
    if (Value* v = FindValue(id)) {
        v->value = value;
    } else {
        ReportUnknown(id, name);
    }
}

bool Animator::Get(int id, std::string_view name) const {
    if (const Value* v = FindValue(id)) {
        return v->value;
    }
    ReportUnknown(id, name);
    return false;
}

} // namespace engine
