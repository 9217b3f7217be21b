// The pieces the two scenes are built from, each in a file of its own: the start-up scene's shell (scene
// loader with the consent and fade panels, pause manager with its panel, toast, event system), and the Game
// scene's background and HUD with its result panels, and its advertising and coin panels.
#pragma once

namespace engine {
class Engine;
class SceneObject;
} // namespace engine

namespace ringfall {

struct GameContent;
class GameController;
class PlayerController;
class UIController;

// The start-up scene: everything in it survives scene loads. The scene loader then runs the consent gate.
void BuildInitScene(engine::Engine& e, GameContent& content);

// The Game scene's background canvas (drawn behind the world), and on the HUD canvas every widget and panel,
// wired to the game flow and the ball. The caller activates the HUD.
void BuildGameHud(engine::Engine& e, GameContent& content, engine::SceneObject& hud, GameController& game,
                  PlayerController& player);

// The Game scene's advertising and coins: the ad orchestrator with its loading overlay, wired to the game
// flow and the HUD; the coin panels on the result panels; the shop and the daily gift with their HUD buttons.
void BuildMonetization(engine::Engine& e, GameContent& content, engine::SceneObject& hud, UIController& view,
                       GameController& game);

} // namespace ringfall
