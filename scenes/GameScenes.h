// The two scenes of the game, built from the content:
//   Init  the start-up scene: the initialiser runs the data assets' start-up step and creates the tween host,
//         then the Game scene is loaded;
//   Game  one attempt at one level: the spinning tower with its pillar and the game flow controller.
#pragma once

#include "engine/Component.h"

namespace engine {
class Engine;
}

namespace ringfall {

struct GameContent;

// Registers "Init" (build index 0) and "Game" (1).
void RegisterGameScenes(engine::Engine& engine, GameContent& content);

// Loads the Game scene once the start-up scene has run its first frame.
class FirstSceneStarter : public engine::Component {
protected:
    void OnStart() override;
};

} // namespace ringfall
