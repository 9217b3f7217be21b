// A pool of copies of one template. A copy is free exactly while it is inactive: whoever is done with an
// object deactivates it, and the pool may hand it out again. Copies are made up front so that play creates no
// objects unless more are in use at once than the pool holds; then it grows by one copy per request.
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Template.h"

namespace engine {
class SceneObject;
class Transform;
} // namespace engine

namespace ringfall {

class Pool {
public:
    // An empty pool with the defaults; InitializePool must run before use.
    Pool() = default;
    // Stores the values, then fills the pool.
    Pool(std::string name, engine::Template objectToPool, int poolSize, bool willGrow,
         engine::Transform* objectsContainer);
    virtual ~Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    void InitializePool();
    // A free copy with its active flag set to activateObject, or null.
    engine::SceneObject* GetPooledObject(bool activateObject);
    engine::SceneObject* AddObjectToPool();
    void ReturnToPoolEverything();

    std::string name;
    engine::Template objectToPool;
    int poolSize = 10;
    bool willGrow = true;
    engine::Transform* objectsContainer = nullptr;
    std::vector<engine::SceneObject*> pooledObjects;

protected:
    // Hook run once for every copy right after it is made.
    virtual void InitPooledObject(engine::SceneObject& /*copy*/) {}
    // Index of the first free copy (growing by one when allowed), or -1. A copy is taken as active by its own
    // flag when checkTypeActiveSelf is true, by its activity in the hierarchy otherwise.
    int GetPooledObjectIndex(bool checkTypeActiveSelf);

    // For derived constructors that must prepare their own state before the pool fills.
    struct Deferred {};
    Pool(Deferred, std::string name, engine::Template objectToPool, int poolSize, bool willGrow,
         engine::Transform* objectsContainer);

private:
    engine::SceneObject* GetPooledObject(bool checkTypeActiveSelf, bool activateObject, bool setPosition,
                                         engine::Vector3 position);
    bool initialized = false;
};

// A pool that also keeps each copy's component of type T.
template <class T> class PoolComponent : public Pool {
public:
    PoolComponent(std::string poolName, engine::Template templateObject, int size, bool grow,
                  engine::Transform* container)
        : Pool(Deferred{}, std::move(poolName), std::move(templateObject), size, grow, container) {
        // The list exists before the pool fills, so every copy's hook finds it ready.
        InitializePool();
    }

    // The component of a free copy, left inactive (the caller activates it), or null.
    T* GetPooledComponent(bool checkTypeActiveSelf) {
        int index = GetPooledObjectIndex(checkTypeActiveSelf);
        return index < 0 ? nullptr : pooledComponents[static_cast<std::size_t>(index)];
    }

    std::vector<T*> pooledComponents;

protected:
    void InitPooledObject(engine::SceneObject& copy) override;
};

} // namespace ringfall

#include "engine/SceneObject.h"

namespace ringfall {
template <class T> void PoolComponent<T>::InitPooledObject(engine::SceneObject& copy) {
    pooledComponents.push_back(copy.GetComponent<T>());
}
} // namespace ringfall
