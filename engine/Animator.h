// Keyframed animation of an object and its children, driven by a small state machine: states play clips,
// and transitions between them fire on bool and trigger parameters that game code sets. The controller is the
// shared asset; the animator is its running copy on one object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Transform;

struct Keyframe {
    float time = 0; // seconds into the clip
    Vector3 value;
};

enum class AnimatedProperty { LocalPosition, LocalScale };

// One animated value of one object: the clip's own object when `path` is empty, else the child at `path`
// ("a/b" walks down). Linear between keys, held before the first and after the last.
struct AnimationCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::vector<Keyframe> keys; // in time order
    Vector3 Evaluate(float time) const;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f; // seconds
    bool loop = false;
    std::vector<AnimationCurve> curves;
};

enum class AnimatorParameterType { Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool defaultValue = false;
};

// A condition on a parameter: If holds while a bool is true or a trigger is set (the transition that
// fires on it consumes the trigger), IfNot while a bool is false.
struct AnimatorCondition {
    enum class Mode { If, IfNot };
    Mode mode = Mode::If;
    int parameter = 0; // the parameter's hash
};

struct AnimatorTransition {
    static constexpr int ANY_STATE = -1;
    int from = ANY_STATE; // state index, or any state
    int to = 0;
    // All must hold.
    std::vector<AnimatorCondition> conditions;
    // When set, the transition waits until the state's normalised time has reached exitTime.
    bool hasExitTime = false;
    float exitTime = 1.0f;
    // An any-state transition into the state that is already playing restarts it only when allowed.
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1.0f;
};

// Transitions switch at once, without blending; any-state transitions are tried before the current state's,
// each group in list order, and at most one fires per update.
struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    int AddParameter(std::string name, AnimatorParameterType type, bool defaultValue = false);
    int AddState(std::string name, AnimationClip clip, float speed = 1.0f);
    AnimatorTransition& AddTransition(int from, int to);
};

class Animator : public Component {
public:
    // The identifier of a parameter or state name; the same on every run and platform.
    static int StringToHash(std::string_view name);

    // Takes effect now when the animator is running (it restarts in the default state), else on creation.
    void SetController(std::shared_ptr<const AnimatorController> c);
    const AnimatorController* Controller() const { return controller.get(); }
    // Playback rate of every state.
    float speed = 1.0f;

    // Unknown parameters are reported to the log and otherwise ignored.
    void SetBool(std::string_view name, bool value) { Set(StringToHash(name), value, name); }
    void SetBool(int id, bool value) { Set(id, value, {}); }
    bool GetBool(std::string_view name) const { return Get(StringToHash(name), name); }
    bool GetBool(int id) const { return Get(id, {}); }
    void SetTrigger(std::string_view name) { Set(StringToHash(name), true, name); }
    void SetTrigger(int id) { Set(id, true, {}); }
    void ResetTrigger(std::string_view name) { Set(StringToHash(name), false, name); }
    void ResetTrigger(int id) { Set(id, false, {}); }

    struct StateInfo {
        int shortNameHash = 0;
        // Seconds played over the clip's length: its whole part counts the loops of a looping clip, and
        // it goes on growing past 1 in a clip that has ended.
        float normalizedTime = 0;
        float length = 0;
        bool loop = false;
        bool IsName(std::string_view name) const { return shortNameHash == StringToHash(name); }
    };
    // There is one layer: any other index throws std::out_of_range.
    StateInfo GetCurrentStateInfo(int layerIndex) const;
    float GetCurrentStateNormalizedTime(int layerIndex) const {
        return GetCurrentStateInfo(layerIndex).normalizedTime;
    }
    // Switches to a state by name at once, from its start. Throws std::invalid_argument for an unknown state.
    void Play(std::string_view stateName);

    // One step of `dt` seconds: transitions, then time, then the pose. The engine calls it every frame with
    // the scaled frame time.
    void Advance(float dt);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    struct Value {
        int hash;
        AnimatorParameterType type;
        bool value;
    };
    void Bind();
    void Enter(int state);
    void ApplyPose();
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    Value* FindValue(int id);
    const Value* FindValue(int id) const;
    void Set(int id, bool value, std::string_view name);
    bool Get(int id, std::string_view name) const;
    void ReportUnknown(int id, std::string_view name) const;

    std::shared_ptr<const AnimatorController> controller;
    std::vector<Value> values;
    // The object each curve drives, state after state, curve after curve; null where the path finds none.
    std::vector<Transform*> targets;
    std::vector<std::size_t> firstTarget; // per state, its first entry in targets
    int current = -1;
    float stateTime = 0;
    bool bound = false;
};

} // namespace engine
