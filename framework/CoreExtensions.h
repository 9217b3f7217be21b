// Small value helpers used across the game: an empty-list test, a random element, and copies of a vector or a
// colour with one component replaced. All are pure.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <vector>

#include "engine/Math.h"
#include "engine/Random.h"

namespace ringfall {

class CoreExtensions {
public:
    CoreExtensions() = delete;

    // True when there is no list or it holds nothing.
    template <class T> static bool IsNullOrEmpty(const std::vector<T>* list) {
        return list == nullptr || list->empty();
    }
    template <class T> static bool IsNullOrEmpty(const std::vector<T>& list) { return list.empty(); }

    // An element at a uniformly drawn index (the engine's generator). There is nothing to return from an
    // empty array, so that throws std::out_of_range instead of reading past the end.
    template <class T> static const T& GetRandomItem(std::span<const T> array) {
        if (array.empty()) {
            throw std::out_of_range("GetRandomItem needs at least one element");
        }
        return array[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(array.size())))];
    }
    template <class T> static const T& GetRandomItem(const std::vector<T>& array) {
        return GetRandomItem(std::span<const T>(array));
    }
    template <class T, std::size_t N> static const T& GetRandomItem(const std::array<T, N>& array) {
        return GetRandomItem(std::span<const T>(array));
    }

    static engine::Vector3 SetY(engine::Vector3 vector, float value) { return {vector.x, value, vector.z}; }
    static engine::Vector3 SetZ(engine::Vector3 vector, float value) { return {vector.x, vector.y, value}; }
    // `aValue` is an alpha on the 0..255 scale.
    static engine::Color SetAlpha(engine::Color color, int aValue) {
        return {color.r, color.g, color.b, static_cast<float>(aValue) / 255.0f};
    }
};

} // namespace ringfall
