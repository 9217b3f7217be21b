// A scene object: a name, a tag, its own active flag, a transform and the components it owns.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class Component;
class Engine;

class SceneObject {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag = "Untagged";

    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }
    Engine& GetEngine() const { return *engine; }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool IsDestroyed() const { return destroyPending; }
    // Which scene the object belongs to; -1 for objects that survive scene loads.
    int SceneHandle() const;

    // Adds a component; on an object active in the hierarchy its OnCreate and OnEnable run at once.
    template <class T, class... A> T& AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }

    template <class T> T* GetComponent() const {
        for (const auto& c : components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->IsDestroyed()) {
                return t;
            }
        }
        return nullptr;
    }

    // This object first, then its descendants depth first; inactive objects only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (Transform* child : transform.Children()) {
            if (T* t = child->Object().GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }

    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) {
            return;
        }
        for (const auto& c : components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->IsDestroyed()) {
                out.push_back(t);
            }
        }
        for (Transform* child : transform.Children()) {
            child->Object().GetComponentsInChildren<T>(out, includeInactive);
        }
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;

    void Attach(std::unique_ptr<Component> c);
    void OnParentChanged();

    Engine* engine;
    Transform transform;
    std::vector<std::unique_ptr<Component>> components;
    int scene = 0;
    bool activeSelf = true;
    bool activeInHierarchy = false; // kept up to date by the engine
    bool destroyPending = false;
};

template <class T> T* Component::GetComponent() const {
    return object->GetComponent<T>();
}

} // namespace engine
