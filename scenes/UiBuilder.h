// Small helpers that lay out the scenes' UI in code: panels (rounded cards and backdrops), labels, buttons
// and icons on the 1080x1920 reference screen, scaled uniformly to the real one, in one palette and type
// scale. Everything but buttons lets the pointer through, so a press on the game is never taken for a press
// on the HUD.
#pragma once

#include <string>

#include "engine/Delegate.h"
#include "engine/Math.h"
#include "engine/ui/Text.h"
#include "ui/IconAtlas.h"

namespace engine {
class Button;
class Engine;
class Image;
class RawImage;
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

// The one palette of the UI. Text colours are paired with the backdrops they are used on so that every pair
// reads at 4.5:1 or better (tests/scenes check each text of the built UI against what lies under it).
namespace colors {
inline constexpr engine::Color INK{0.11f, 0.12f, 0.16f, 1}; // text on CARD and on the light buttons
inline constexpr engine::Color DIM{0.05f, 0.05f, 0.09f,
                                   0.86f}; // a backdrop that lets the world show a little
// Behind a whole-screen panel: dark enough that nothing under it competes with what it asks.
inline constexpr engine::Color SCREEN{0.05f, 0.05f, 0.09f, 1};
inline constexpr engine::Color CARD{0.98f, 0.98f, 1.0f, 1};        // a panel's card: opaque
inline constexpr engine::Color PLATE{0.07f, 0.08f, 0.13f, 0.8f};   // a dark plate over the world
inline constexpr engine::Color ACCENT{0.08f, 0.42f, 0.8f, 1};      // the main action; WHITE reads on it
inline constexpr engine::Color GOOD{0.09f, 0.48f, 0.24f, 1};       // go on, claim; WHITE reads on it
inline constexpr engine::Color GOLD{1.0f, 0.78f, 0.18f, 1};        // coins on dark; INK reads on it
inline constexpr engine::Color GOLD_ON_CARD{0.6f, 0.38f, 0.0f, 1}; // coins written on CARD
inline constexpr engine::Color MUTED{0.34f, 0.36f, 0.43f, 1};      // secondary text on CARD
inline constexpr engine::Color SOFT{0.84f, 0.86f, 0.92f, 1};       // secondary text on the dark backdrops
inline constexpr engine::Color WARNING{1.0f, 0.56f, 0.52f, 1};     // on the dark backdrops
inline constexpr engine::Color WHITE{1, 1, 1, 1};
} // namespace colors

// The type scale: the few text sizes of the UI, in reference pixels, largest first. Every label takes one.
namespace type {
inline constexpr int DISPLAY = 260;      // the revive countdown
inline constexpr int HERO = 150;         // the score, the game's name
inline constexpr int TITLE = 120;        // a full-screen title: revive, paused, level complete
inline constexpr int HEADING = 96;       // a card's title, the call to play, the best score
inline constexpr int LEAD = 72;          // a balance, the big buttons
inline constexpr int LABEL = 56;         // buttons, numbers on badges, short lines
inline constexpr int BODY = 48;          // lines of text
inline constexpr int CAPTION = MIN_TEXT; // the small corner buttons, notes: the least that stays legible
} // namespace type

// The shapes of boxed panels: corners and the soft shadow under an opaque one.
namespace shape {
inline constexpr float CORNER = 36;         // the radius of a card's or button's corners, at most
inline constexpr float SHADOW = 28;         // how far an opaque panel's shadow fades
inline constexpr float SHADOW_ALPHA = 0.9f; // panels at least this opaque cast one
} // namespace shape

class UiBuilder {
public:
    explicit UiBuilder(engine::Engine& e) : engine(e) {}

    // A root canvas on a new object.
    engine::SceneObject& Canvas(const std::string& name, int sortingOrder, bool active = true);
    // An empty rectangle to group others.
    engine::SceneObject& Group(const std::string& name, engine::SceneObject& parent, const Place& place,
                               bool active = true);
    // A filled rectangle; it catches the pointer only when `blocksInput`. One of a size of its own is drawn
    // with round corners (half its shorter side at most) and, when opaque, a soft shadow; one that fills its
    // parent takes the parent's corners, and a full-screen one stays square.
    engine::SceneObject& Panel(const std::string& name, engine::SceneObject& parent, const Place& place,
                               engine::Color color, bool active = true, bool blocksInput = false);
    engine::Text& Label(const std::string& name, engine::SceneObject& parent, const Place& place,
                        const std::string& text, int fontSize, engine::Color color,
                        engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, bool active = true);
    // A coloured button with a centred label; clicking runs `onClick`.
    engine::Button& Button(const std::string& name, engine::SceneObject& parent, const Place& place,
                           const std::string& label, engine::Color color, engine::Color labelColor,
                           engine::Delegate<void()> onClick, bool active = true, int fontSize = type::LABEL);

    // An icon of the game's set, tinted by `tint` (white leaves the coloured icons as they are). It never
    // takes the pointer.
    engine::RawImage& Icon(const std::string& name, engine::SceneObject& parent, const Place& place,
                           ui::Icon icon, engine::Color tint = colors::WHITE, bool active = true);

    // An icon at the left end of a button's face, sized to its height; the label is centred in the rest.
    engine::RawImage& ButtonIcon(engine::Button& button, ui::Icon icon, engine::Color tint = colors::WHITE);

private:
    engine::RectTransform& Rect(engine::SceneObject& o, const Place& place);

    engine::Engine& engine;
};

} // namespace ringfall::ui
