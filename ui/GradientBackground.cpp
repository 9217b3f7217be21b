#include "ui/GradientBackground.h"

#include <array>

#include "engine/ui/RawImage.h"

namespace ringfall {

void GradientBackground::OnCreate() {
    backgroundTexture = std::make_unique<engine::Texture>(1, 2, engine::TextureFormat::RGBA32, false);
    // Clamped and filtered, the two pixels blend from bottom to top and hold their colours at the edges.
    backgroundTexture->wrapMode = engine::TextureWrapMode::Clamp;
    backgroundTexture->filterMode = engine::FilterMode::Bilinear;
    if (backgroundImage != nullptr) {
        backgroundImage->texture = backgroundTexture.get();
    }
    if (initOnCreate) {
        SetColor(startColor, endColor);
    }
}

void GradientBackground::SetColor(engine::Color color1, engine::Color color2) {
    const std::array<engine::Color, 2> colors{color1, color2};
    backgroundTexture->SetPixels(0, 0, 1, 2, colors);
    backgroundTexture->Apply();
}

} // namespace ringfall
