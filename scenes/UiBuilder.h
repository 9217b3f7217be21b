// Small helpers that lay out the scenes' UI in code: panels (coloured rectangles), labels and buttons on the
// 1080x1920 reference screen, scaled uniformly to the real one. Everything but buttons lets the pointer
// through, so a press on the game is never taken for a press on the HUD.
#pragma once

#include <string>

#include "engine/Delegate.h"
#include "engine/Math.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
class Engine;
class Image;
class RectTransform;
class SceneObject;
class Transform;
} // namespace engine

namespace ringfall::ui {

// Where a rectangle sits: anchors in the parent (fractions), the pivot's offset from them and the size
// beyond the anchors' span, in reference pixels.
struct Place {
    engine::Vector2 anchorMin{0.5f, 0.5f};
    engine::Vector2 anchorMax{0.5f, 0.5f};
    engine::Vector2 position{};
    engine::Vector2 size{100, 100};
    // Anchored in the parent's part inside the screen's safe area (what holds text and buttons), or in the
    // whole parent (what reaches the screen's edges: backdrops).
    bool insideSafeArea = false;
};

// Anchored at one point of the parent's safe part (0..1 each way), offset and sized in reference pixels.
Place At(float anchorX, float anchorY, float x, float y, float width, float height);
// The parent's whole rectangle.
Place Fill();

// The least sizes, in reference pixels, that a finger and an eye need on the smallest phone the game is laid
// out for (320 x 568 density-independent pixels: 3.375 reference pixels to one of them): a button 48 of them
// each way, a line of text 14.
inline constexpr float MIN_BUTTON = 164;
inline constexpr int MIN_TEXT = 48;

// The canvases' drawing order, back to front, in one place so that their stacking reads at a glance.
namespace order {
inline constexpr int BACKGROUND = -100; // negative: drawn behind the world
inline constexpr int HUD = 0;
inline constexpr int PAUSE = 50;
inline constexpr int TOAST = 60;
inline constexpr int ADS_OVERLAY = 90;
inline constexpr int SCENE_LOADER = 100; // its fade covers the game and its panels
inline constexpr int AD_SCREEN = 200;    // the adverts cover the fade
inline constexpr int TURN_UPRIGHT = 900; // a phone on its side sees only the request to turn it
inline constexpr int DEBUG_OVERLAY = 1000;
} // namespace order

namespace colors {
inline constexpr engine::Color INK{0.11f, 0.12f, 0.16f, 1};
inline constexpr engine::Color DIM{0.05f, 0.05f, 0.09f, 0.72f};
// Behind a whole-screen panel: dark enough that nothing under it competes with what it asks.
inline constexpr engine::Color SCREEN{0.05f, 0.05f, 0.09f, 1};
inline constexpr engine::Color CARD{0.98f, 0.98f, 1.0f, 0.96f};
inline constexpr engine::Color ACCENT{0.16f, 0.62f, 0.98f, 1};
inline constexpr engine::Color GOOD{0.22f, 0.78f, 0.42f, 1};
inline constexpr engine::Color GOLD{1.0f, 0.78f, 0.18f, 1};
inline constexpr engine::Color MUTED{0.55f, 0.57f, 0.63f, 1};
inline constexpr engine::Color WHITE{1, 1, 1, 1};
} // namespace colors

class UiBuilder {
public:
    explicit UiBuilder(engine::Engine& e) : engine(e) {}

    // A root canvas on a new object.
    engine::SceneObject& Canvas(const std::string& name, int sortingOrder, bool active = true);
    // An empty rectangle to group others.
    engine::SceneObject& Group(const std::string& name, engine::SceneObject& parent, const Place& place,
                               bool active = true);
    // A filled rectangle; it catches the pointer only when `blocksInput`.
    engine::SceneObject& Panel(const std::string& name, engine::SceneObject& parent, const Place& place,
                               engine::Color color, bool active = true, bool blocksInput = false);
    engine::Text& Label(const std::string& name, engine::SceneObject& parent, const Place& place,
                        const std::string& text, int fontSize, engine::Color color,
                        engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, bool active = true);
    // A coloured button with a centred label; clicking runs `onClick`.
    engine::Button& Button(const std::string& name, engine::SceneObject& parent, const Place& place,
                           const std::string& label, engine::Color color, engine::Color labelColor,
                           engine::Delegate<void()> onClick, bool active = true, int fontSize = 60);

private:
    engine::RectTransform& Rect(engine::SceneObject& o, const Place& place);

    engine::Engine& engine;
};

} // namespace ringfall::ui
