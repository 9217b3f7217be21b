// What a renderer draws with: meshes, materials with named colour properties, per-renderer property blocks
// that override a material's colours for one renderer, and the mesh renderer component. Drawing itself
// belongs to the render backend; this is the data it reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Built once, then only read. Every mesh, copies included, has an id of its own that no later mesh reuses:
// a renderer's GPU copy keyed by address tells a new mesh at a freed one's address by it.
struct Mesh {
    struct Vertex {
        Vector3 position;
        Vector3 normal;
    };
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<unsigned> indices;

    Mesh() = default;
    Mesh(const Mesh& other) : name(other.name), vertices(other.vertices), indices(other.indices) {}
    Mesh& operator=(const Mesh& other) {
        name = other.name;
        vertices = other.vertices;
        indices = other.indices;
        id = NextId();
        return *this;
    }
    ~Mesh() = default;
    std::uint64_t Id() const { return id; }

private:
    static std::uint64_t NextId();
    std::uint64_t id = NextId();
};

// A small fixed set of named colour properties; no allocation on set or copy.
class ColorProperties {
public:
    static constexpr std::size_t CAPACITY = 4;
    static constexpr std::size_t NAME_LENGTH = 23;

    void SetColor(std::string_view name, Color c);
    // False when the property is not set.
    bool TryGetColor(std::string_view name, Color& out) const;
    bool Empty() const { return count == 0; }
    void Clear() { count = 0; }

private:
    struct Entry {
        std::array<char, NAME_LENGTH + 1> name{};
        Color value;
    };
    int Find(std::string_view name) const;
    std::array<Entry, CAPACITY> entries{};
    std::size_t count = 0;
};

// How a material's surface is shaded beyond its colour and the light.
enum class MaterialSurface {
    Plain,
    // Diagonal stripes fixed to the object, a shade lighter than its colour: told apart by shape, not hue.
    Hatched,
    // A bright fresnel rim inside a dark outline: reads against light and dark surroundings alike.
    RimLit,
    // Unlit, fading out from the mesh's vertical axis to its unit radius: a soft round shadow from a flat
    // disc.
    SoftDisc
};

struct Material {
    std::string name;
    ColorProperties properties;
    MaterialSurface surface = MaterialSurface::Plain;

    explicit Material(std::string n = {}, Color color = Color::White()) : name(std::move(n)) {
        properties.SetColor("_Color", color);
    }
    Color GetColor(std::string_view property = "_Color") const {
        Color c = Color::White();
        properties.TryGetColor(property, c);
        return c;
    }
};

using MaterialPropertyBlock = ColorProperties;

class MeshRenderer : public Component {
public:
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    // Drawing only: the world height the drawn mesh reaches at most. A mesh that rises past it is drawn
    // squashed down to it along the world's vertical, from its lowest point (exact in shape for a renderer
    // turned about the vertical only); the transform, and everything but the picture, stays as it is.
    float drawnTop = std::numeric_limits<float>::infinity();

    bool HasPropertyBlock() const { return hasBlock; }
    // Copies the renderer's block into `out` (empty when it has none).
    void GetPropertyBlock(MaterialPropertyBlock& out) const {
        out = hasBlock ? block : MaterialPropertyBlock{};
    }
    void SetPropertyBlock(const MaterialPropertyBlock& b) {
        block = b;
        hasBlock = true;
    }
    // Removes the block: the renderer shows its material's own colours again.
    void ClearPropertyBlock() {
        block.Clear();
        hasBlock = false;
    }
    // The colour drawn: the block's value when it sets one, else the material's.
    Color EffectiveColor(std::string_view property = "_Color") const;

private:
    MaterialPropertyBlock block;
    bool hasBlock = false;
};

} // namespace engine
