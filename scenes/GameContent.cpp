#include "scenes/GameContent.h"

#include <cstdlib>

#include "game/LevelLoader.h"
#include "scenes/RingTemplates.h"

namespace ringfall {

std::string GameContent::DefaultFolder() {
    if (const char* dir = std::getenv("RINGFALL_CONTENT_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    return RINGFALL_DEFAULT_CONTENT_DIR;
}

std::unique_ptr<GameContent> GameContent::Load(const std::string& folder) {
    auto content = std::make_unique<GameContent>();
    LevelLoader::LoadFile(folder + "/levels.json", content->levelDatabase);
    content->levelDatabase.BindTemplates(
        [](const LevelPlatformType& type) { return MakeRingTemplate(type.templateId, type.elementsAmount); });
    content->projectData = LoadProjectData(folder + "/project.json");
    return content;
}

} // namespace ringfall
