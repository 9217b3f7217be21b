// A behaviour attached to one scene object. The engine calls its lifecycle steps:
//   OnCreate            once, the first time the object is active in the hierarchy
//   OnEnable/OnDisable  whenever the component becomes enabled-and-active, or stops being so
//   OnStart             once, before its first OnUpdate
//   OnUpdate            every frame; OnFixedUpdate every fixed step (both only after OnStart)
//   OnDestroy           when it or its object is destroyed, if OnCreate ran
//   OnApplicationPause  when the application goes to the background (true) and comes back (false)
#pragma once

#include <cstdint>

#include "engine/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Engine;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Object() const { return *object; }
    Transform& GetTransform() const;
    Engine& GetEngine() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled, created, and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const { return enabledState; }
    bool IsDestroyed() const { return destroyPending; }

    // Routines run on this component and end with it. Starting one on an inactive object logs an error and
    // returns an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <class T> T* GetComponent() const;

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class SceneObject;
    friend class Engine;

    SceneObject* object = nullptr;
    std::uint64_t creationIndex = 0;
    bool enabled = true;       // the flag game code sets
    bool created = false;      // OnCreate ran
    bool started = false;      // OnStart ran
    bool enabledState = false; // OnEnable ran without a matching OnDisable
    bool destroyPending = false;
};

} // namespace engine
