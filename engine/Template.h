// A template: a recipe that builds an object hierarchy with its components. Copying a template runs the
// recipe; the copy is a fresh hierarchy that shares nothing with other copies.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Engine;
class SceneObject;
class Transform;

class Template {
public:
    // The recipe creates the root under `parent` (at the scene root when null), with the template's own
    // placement as its local placement, and returns it.
    using Recipe = std::function<SceneObject&(Engine&, Transform* parent)>;

    Template() = default;
    Template(std::string name, Recipe recipe) : templateName(std::move(name)), recipe(std::move(recipe)) {}

    const std::string& Name() const { return templateName; }
    explicit operator bool() const { return static_cast<bool>(recipe); }

    // Throws std::logic_error for an empty template.
    SceneObject& Instantiate(Transform* parent = nullptr) const;

private:
    std::string templateName;
    Recipe recipe;
};

} // namespace engine
