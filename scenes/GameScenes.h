// The two scenes of the game, built from the content:
//   Init  the start-up scene: the initialiser, the audio controller, the scene loader with its consent and
//   fade
//         panels, the pause manager with its panel and the toast, all surviving scene loads; the scene loader
//         then loads the Game scene (after consent, on the first start);
//   Game  one attempt at one level: the spinning tower with its pillar, the ball, the camera, the game flow
//         controller, the background and the HUD with its result panels.
#pragma once

namespace engine {
class Engine;
}

namespace ringfall {

struct GameContent;

// Registers "Init" (build index 0) and "Game" (1).
void RegisterGameScenes(engine::Engine& engine, GameContent& content);

} // namespace ringfall
