// The background behind the tower: a 1x2 texture holding a vertical two-colour gradient (bottom row the first
// colour), shown stretched by a raw image and recoloured from the level's preset at level start.
#pragma once

#include <memory>

#include "engine/Math.h"
#include "engine/Texture.h"
#include "game/GameViews.h"

namespace engine {
class RawImage;
}

namespace ringfall {

class GradientBackground : public GameBackground {
public:
    engine::RawImage* backgroundImage = nullptr;
    engine::Color startColor = engine::Color::White();
    engine::Color endColor = engine::Color::White();
    bool initOnCreate = false;

    void SetColor(engine::Color color1, engine::Color color2) override;
    // Null until the component's creation step.
    const engine::Texture* BackgroundTexture() const { return backgroundTexture.get(); }

protected:
    void OnCreate() override;

private:
    std::unique_ptr<engine::Texture> backgroundTexture;
};

} // namespace ringfall
