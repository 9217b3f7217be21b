#include "scenes/GameScenes.h"

#include "app/Initialiser.h"
#include "engine/Engine.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "scenes/GameContent.h"

namespace ringfall {

void FirstSceneStarter::OnStart() { GetEngine().LoadScene("Game"); }

namespace {

void BuildInit(engine::Engine& e, GameContent& content) {
    auto& root = e.CreateObject("Initialiser", nullptr, false);
    root.AddComponent<Initialiser>(std::vector<Initialiser::InitObject>{&content.levelDatabase});
    root.AddComponent<FirstSceneStarter>();
    root.SetActive(true);
}

void BuildGame(engine::Engine& e, GameContent& content) {
    auto& tower = e.CreateObject("Tower");
    auto& levelController = tower.AddComponent<LevelController>();
    auto& platforms = e.CreateObject("Platforms", &tower.GetTransform());
    auto& pillar = e.CreateObject("Pillar", &tower.GetTransform());
    pillar.AddComponent<engine::MeshRenderer>().material = &content.pillarMaterial;
    levelController.platformsContainer = &platforms.GetTransform();
    levelController.pillarTransform = &pillar.GetTransform();

    // Wired before activation, so that its creation step finds every reference in place.
    auto& flow = e.CreateObject("GameController", nullptr, false);
    auto& game = flow.AddComponent<GameController>();
    game.levelController = &levelController;
    game.projectData = &content.projectData;
    game.levelDatabase = &content.levelDatabase;
    game.defaultPlatformMaterial = &content.defaultPlatformMaterial;
    game.obstaclePlatformMaterial = &content.obstaclePlatformMaterial;
    flow.SetActive(true);
}

} // namespace

void RegisterGameScenes(engine::Engine& engine, GameContent& content) {
    engine.RegisterScene("Init", [&content](engine::Engine& e) { BuildInit(e, content); });
    engine.RegisterScene("Game", [&content](engine::Engine& e) { BuildGame(e, content); });
}

} // namespace ringfall
