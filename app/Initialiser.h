// The start-up step of the Init scene: on creation it runs Init on the data assets designers listed (the
// level database among them), creates the tween engine's host, and then removes itself.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "framework/IInitialized.h"

namespace ringfall {

class Initialiser : public engine::Component {
public:
    // One slot of the list: any data asset, or empty. Only assets that implement IInitialized take part; the
    // rest are kept for what they are, designer choices, and skipped.
    class InitObject {
    public:
        InitObject() = default;
        InitObject(std::nullptr_t) {}
        template <class T> InitObject(T* asset) : initialized(AsInitialized(asset)) {}

        // The asset's start-up interface, or nullptr for an empty slot or an asset without one.
        IInitialized* Initialized() const { return initialized; }

    private:
        template <class T> static IInitialized* AsInitialized(T* asset) {
            if constexpr (std::is_polymorphic_v<T>) {
                return dynamic_cast<IInitialized*>(asset);
            } else {
                return nullptr;
            }
        }

        IInitialized* initialized = nullptr;
    };

    Initialiser() = default;
    explicit Initialiser(std::vector<InitObject> initObjects) : m_InitObjects(std::move(initObjects)) {}

    // Read on creation, in this order.
    std::vector<InitObject> m_InitObjects;

protected:
    void OnCreate() override;
};

} // namespace ringfall
