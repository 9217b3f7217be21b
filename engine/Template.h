// A template: a recipe that builds an object hierarchy with its components. Copying a template creates the
// root, runs the recipe on it while the root is still inactive, and only then activates it (when asked), so
// that the components' creation steps see the whole hierarchy. A copy left inactive runs its creation steps
// at its first activation.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Engine;
class SceneObject;
class Transform;

class Template {
public:
    // Fills the root (placement relative to its parent, components, children).
    using Recipe = std::function<void(Engine&, SceneObject& root)>;

    Template() = default;
    Template(std::string name, Recipe recipe) : templateName(std::move(name)), recipe(std::move(recipe)) {}

    const std::string& Name() const { return templateName; }
    explicit operator bool() const { return static_cast<bool>(recipe); }

    // A copy under `parent` (at the scene root when null). Throws std::logic_error for an empty template.
    SceneObject& Instantiate(Transform* parent = nullptr, bool activate = true) const;

private:
    std::string templateName;
    Recipe recipe;
};

} // namespace engine
