#include "scenes/GameContent.h"

#include <cstdlib>

#include "game/LevelLoader.h"
#include "scenes/Meshes.h"
#include "scenes/RingTemplates.h"

namespace ringfall {

std::string GameContent::DefaultFolder() {
    if (const char* dir = std::getenv("RINGFALL_CONTENT_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    return RINGFALL_DEFAULT_CONTENT_DIR;
}

GameContent::GameContent()
    : ballMesh(MakeSphereMesh(0.22f)), shardMesh(MakeSphereMesh(0.08f, 6, 4)),
      // Top at the pivot: the level controller scales it by the ring count and lifts it to the top ring.
      pillarMesh(MakeCylinderMesh(RingShape::INNER_RADIUS - 0.05f, -1.0f, 0.0f)) {}

std::unique_ptr<GameContent> GameContent::Load(const std::string& folder) {
    auto content = std::make_unique<GameContent>();
    LevelLoader::LoadFile(folder + "/levels.json", content->levelDatabase);
    content->levelDatabase.BindTemplates(
        [](const LevelPlatformType& type) { return MakeRingTemplate(type.templateId, type.elementsAmount); });
    content->projectData = LoadProjectData(folder + "/project.json");
    content->sounds = std::make_unique<engine::AudioClipStore>(folder + "/sounds");
    ProjectData& d = content->projectData;
    engine::AudioClipStore& clips = *content->sounds;
    d.destructAudioClip = &clips.Load(d.destructAudioClipName);
    d.bounceAudioClip = &clips.Load(d.bounceAudioClipName);
    d.playerHitAudioClip = &clips.Load(d.playerHitAudioClipName);
    d.playerDeathAudioClip = &clips.Load(d.playerDeathAudioClipName);
    d.winSound = &clips.Load(d.winSoundName);
    return content;
}

} // namespace ringfall
