#include "game/LevelDatabase.h"

#include <cstddef>
#include <stdexcept>

#include "framework/CoreExtensions.h"

namespace ringfall {

void LevelDatabase::Init() {
    for (std::size_t i = 0; i < levels.size(); ++i) {
        Level& level = levels[i];
        if (level.levelPlatformTypeID < 0 ||
            static_cast<std::size_t>(level.levelPlatformTypeID) >= levelPlatformTypes.size()) {
            throw std::out_of_range("level " + std::to_string(i) + ": levelPlatformTypeID " +
                                    std::to_string(level.levelPlatformTypeID) +
                                    " names no ring type (there are " +
                                    std::to_string(levelPlatformTypes.size()) + ")");
        }
        level.levelPlatformType = &levelPlatformTypes[static_cast<std::size_t>(level.levelPlatformTypeID)];
    }
}

Level* LevelDatabase::GetLevel(int id) {
    // A negative index (a damaged stored level number) finds no level either, so the caller falls back to
    // the first one instead of reading outside the list.
    if (id < 0 || static_cast<std::size_t>(id) >= levels.size()) {
        return nullptr;
    }
    Level& level = levels[static_cast<std::size_t>(id)];
    level.levelColorPreset = CoreExtensions::GetRandomItem(levelColorPresets);
    return &level;
}

void LevelDatabase::BindTemplates(
    const std::function<engine::Template(const LevelPlatformType&)>& makeTemplate) {
    for (LevelPlatformType& type : levelPlatformTypes) {
        type.ringTemplate = makeTemplate(type);
    }
}

} // namespace ringfall
