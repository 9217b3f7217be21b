/*
 * Carries changes on objects and components over to the engine. Attaching a component or flipping
 * an active flag is recorded here first, and the engine then works out activity and runs
 * activation. A component's routine calls go to the scheduler with the component as owner, which
 * is how StopAllRoutines finds them.
 */
#include "engine/SceneObject.h"

#include "engine/Component.h"
#include "engine/Engine.h"

namespace engine {

SceneObject::SceneObject(Engine& e, std::string n) : name(std::move(n)), engine(&e), transform(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool value) {
    if (activeSelf == value) {
        return;
    }
    activeSelf = value;
    engine->RefreshActivity(*this);
}

int SceneObject::SceneHandle() const {
    // Only the root's number counts, so a child moved under another root changes scene with it.
    return transform.Root().Object().scene;
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.object = this;
    components.push_back(std::move(c));
    // Registration happens on inactive objects too; only activation waits.
    engine->Register(ref);
    if (activeInHierarchy) {
        engine->ActivateComponent(ref);
    }
}

void SceneObject::OnParentChanged() {
    engine->RefreshActivity(*this);
}

Transform& Component::GetTransform() const {
    return object->GetTransform();
}
Engine& Component::GetEngine() const {
    return object->GetEngine();
}

void Component::SetEnabled(bool value) {
    if (enabled == value) {
        return;
    }
    enabled = value;
    if (value) {
        if (object->ActiveInHierarchy() && !destroyPending) {
            object->GetEngine().ActivateComponent(*this);
        }
    } else if (enabledState) {
        // Cleared before the callback, so OnDisable already sees the component as off.
        enabledState = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!object->ActiveInHierarchy()) {
        Log::Error("cannot start a routine on '" + object->name + "': the object is inactive", object);
        return {};
    }
    return object->GetEngine().routines.Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) {
    object->GetEngine().routines.Stop(handle);
}

void Component::StopAllRoutines() {
    object->GetEngine().routines.StopAllOf(this);
}

} // namespace engine
