/*
 * Keeps template copies in a list and uses their active state as the only record of which are
 * free. InitializePool fills the list, GetPooledObjectIndex finds or adds a free copy, and
 * deactivating a copy gives it back.
 */
#include "game/Pool.h"

#include "engine/SceneObject.h"

namespace ringfall {

Pool::Pool(std::string n, engine::Template t, int size, bool grow, engine::Transform* container)
    : Pool(Deferred{}, std::move(n), std::move(t), size, grow, container) {
    InitializePool();
}

// Leaves the pool empty on purpose: a virtual call made from this constructor would not reach a
// derived InitPooledObject, so the derived constructor calls InitializePool itself.
Pool::Pool(Deferred, std::string n, engine::Template t, int size, bool grow, engine::Transform* container)
    : name(std::move(n)), objectToPool(std::move(t)), poolSize(size), willGrow(grow),
      objectsContainer(container) {}

void Pool::InitializePool() {
    pooledObjects.clear();
    initialized = true;
    if (!objectToPool) {
        return;
    }
    // Leaves room for eight extra copies before the list must reallocate; a size of 5 reserves 13,
    // and a negative size counts as 0.
    pooledObjects.reserve(static_cast<std::size_t>(poolSize > 0 ? poolSize : 0) + 8);
    for (int i = 0; i < poolSize; ++i) {
        // Copied at the scene root and left inactive: its creation steps run when it is first handed out.
        engine::SceneObject& copy = objectToPool.Instantiate(nullptr, false);
        pooledObjects.push_back(&copy);
        if (objectsContainer != nullptr) {
            copy.GetTransform().SetParent(objectsContainer, true);
        }
        InitPooledObject(copy);
    }
}

// Finding a copy does not reserve it: until the caller activates it, the next request gets the
// same one. With 5 copies all active, a growing pool adds a sixth and returns index 5.
int Pool::GetPooledObjectIndex(bool checkTypeActiveSelf) {
    for (std::size_t i = 0; i < pooledObjects.size(); ++i) {
        const engine::SceneObject* o = pooledObjects[i];
        bool active = checkTypeActiveSelf ? o->ActiveSelf() : o->ActiveInHierarchy();
        if (!active) {
            return static_cast<int>(i);
        }
    }
    if (willGrow) {
        AddObjectToPool();
        return static_cast<int>(pooledObjects.size()) - 1;
    }
    return -1;
}

engine::SceneObject* Pool::AddObjectToPool() {
    // Copied straight under the container, taking the template's own placement relative to it.
    engine::SceneObject& copy = objectToPool.Instantiate(objectsContainer, false);
    pooledObjects.push_back(&copy);
    // Runs once per added copy, which keeps a derived list such as pooledComponents in step with
    // the indices here.
    InitPooledObject(copy);
    return &copy;
}

engine::SceneObject* Pool::GetPooledObject(bool checkTypeActiveSelf, bool activateObject, bool setPosition,
                                           engine::Vector3 position) {
    int index = GetPooledObjectIndex(checkTypeActiveSelf);
    if (index < 0) {
        return nullptr;
    }
    engine::SceneObject* copy = pooledObjects[static_cast<std::size_t>(index)];
    copy->SetActive(activateObject);
    if (setPosition) {
        copy->GetTransform().SetPosition(position);
    }
    return copy;
}

engine::SceneObject* Pool::GetPooledObject(bool activateObject) {
    return GetPooledObject(true, activateObject, false, engine::Vector3::Zero());
}

// Also takes back copies still in use; their parent and position stay as they were.
void Pool::ReturnToPoolEverything() {
    for (engine::SceneObject* o : pooledObjects) {
        o->SetActive(false);
    }
}

} // namespace ringfall
