// The levels of the game and what they are built from: ring types, the levels themselves (one byte per ring
// segment, bottom ring first) and the colour presets, one of which is drawn for a level on every fetch.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Template.h"
#include "framework/IInitialized.h"

namespace ringfall {

// The four colours of one look: the ring gradient (bottom ring `endColor`, towards `startColor` at the top)
// and the background gradient, whose first colour is also the camera's background.
struct LevelColorPreset {
    std::string name; // label for designers; the game does not read it
    engine::Color startColor = engine::Color::White();
    engine::Color endColor = engine::Color::White();
    engine::Color cameraStartColor = engine::Color::White();
    engine::Color cameraEndColor = engine::Color::White();
};

// A kind of ring: how many segments it has and the template the ring pool copies.
struct LevelPlatformType {
    std::string name; // label; the game does not read it
    int elementsAmount = 0;
    std::string templateId;        // names the ring template the scenes build in code
    engine::Template ringTemplate; // filled by LevelDatabase::BindTemplates
};

// One ring of a level: one byte per segment, in the order of the ring template's segments.
struct LevelBytes {
    static constexpr std::uint8_t NORMAL_BYTE = 0;
    static constexpr std::uint8_t OBSTACLE_BYTE = 1;

    std::vector<std::uint8_t> data;
};

struct Level {
    int levelPlatformTypeID = 0;
    std::vector<LevelBytes> levelPlatformsData; // element 0 is the bottom ring, the last one the top ring

    // Run-time references: the ring type is bound by LevelDatabase::Init, the preset by every GetLevel.
    LevelPlatformType* levelPlatformType = nullptr;
    std::shared_ptr<LevelColorPreset> levelColorPreset;
};

// The database holds the levels by value and hands out pointers into its own storage, so it is not copied;
// moving it keeps those pointers valid.
class LevelDatabase : public IInitialized {
public:
    std::vector<Level> levels;
    std::vector<LevelPlatformType> levelPlatformTypes;
    std::vector<std::shared_ptr<LevelColorPreset>> levelColorPresets;

    LevelDatabase() = default;
    LevelDatabase(const LevelDatabase&) = delete;
    LevelDatabase& operator=(const LevelDatabase&) = delete;
    LevelDatabase(LevelDatabase&&) = default;
    LevelDatabase& operator=(LevelDatabase&&) = default;

    // Binds every level's ring type. Throws std::out_of_range naming the level when its type index is not
    // one of `levelPlatformTypes` (the loader refuses such a file; this guards databases built in code).
    void Init() override;

    // The level at `id` with a freshly drawn colour preset, or null when `id` is outside the list. Throws
    // std::out_of_range when there is no preset to draw from.
    Level* GetLevel(int id);

    // Fills `ringTemplate` of every ring type from the template the scenes build for it.
    void BindTemplates(const std::function<engine::Template(const LevelPlatformType&)>& makeTemplate);
};

} // namespace ringfall
