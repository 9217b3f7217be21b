// The game's assets for the life of the process: the level database with its ring templates bound, the tuning
// data and the materials. Loaded once at start-up from the content folder; scenes reference it.
#pragma once

#include <memory>
#include <string>

#include "engine/Renderer.h"
#include "engine/audio/AudioClipStore.h"
#include "game/LevelDatabase.h"
#include "game/ProjectData.h"

namespace ringfall {

struct GameContent {
    LevelDatabase levelDatabase;
    ProjectData projectData;
    engine::Material defaultPlatformMaterial{"Platform", engine::Color::White()};
    engine::Material obstaclePlatformMaterial{"Obstacle", engine::Color(0.13f, 0.13f, 0.16f)};
    engine::Material pillarMaterial{"Pillar", engine::Color(0.92f, 0.92f, 0.95f)};
    engine::Material ballMaterial{"Ball", engine::Color(1.0f, 0.35f, 0.45f)};
    std::shared_ptr<const engine::Mesh> ballMesh;
    std::shared_ptr<const engine::Mesh> shardMesh;
    std::shared_ptr<const engine::Mesh> pillarMesh;
    // The sound clips named by the project data; empty for content built in code.
    std::unique_ptr<engine::AudioClipStore> sounds;

    GameContent();

    // The folder built in at compile time, unless the environment variable RINGFALL_CONTENT_DIR names
    // another.
    static std::string DefaultFolder();
    // Throws LevelDataError, ProjectDataError or AudioClipError naming the file and the place for broken
    // content.
    static std::unique_ptr<GameContent> Load(const std::string& folder);
};

} // namespace ringfall
