/*
 * Numbers meshes and resolves the colour a renderer draws with. Colours sit in a small array
 * searched by name; EffectiveColor starts from the material, or white without one, and lets the
 * renderer's block override it.
 */
#include "engine/Renderer.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

std::uint64_t Mesh::NextId() {
    // Meshes are made on the main thread, like everything the scene holds.
    static std::uint64_t last = 0;
    return ++last;
}

int ColorProperties::Find(std::string_view name) const {
    for (std::size_t i = 0; i < count; ++i) {
        if (std::string_view(entries[i].name.data()) == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void ColorProperties::SetColor(std::string_view name, Color c) {
    int i = Find(name);
    if (i >= 0) {
        entries[static_cast<std::size_t>(i)].value = c;
        return;
    }
    // Reached only for new names, so a full set still accepts changes to those it holds. The
    // length limit leaves room for the terminating zero that Find relies on.
    if (count == CAPACITY || name.size() > NAME_LENGTH) {
        throw std::length_error("colour property '" + std::string(name) + "' does not fit the property set");
    }
    Entry& e = entries[count++];
    // Clear resets only the count, so a longer old name may still be here.
    std::fill(e.name.begin(), e.name.end(), '\0');
    std::copy(name.begin(), name.end(), e.name.begin());
    e.value = c;
}

bool ColorProperties::TryGetColor(std::string_view name, Color& out) const {
    int i = Find(name);
    if (i < 0) {
        return false;
    }
    out = entries[static_cast<std::size_t>(i)].value;
    return true;
}

Color MeshRenderer::EffectiveColor(std::string_view property) const {
    Color c = material != nullptr ? material->GetColor(property) : Color::White();
    if (hasBlock) {
        // A miss leaves c untouched, so the material's colour stands.
        block.TryGetColor(property, c);
    }
    return c;
}

} // namespace engine
