// The game's assets for the life of the process: the level database with its ring templates bound, the tuning
// data, the configuration values and the materials. Loaded once at start-up from the content folder; scenes
// reference it.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "engine/audio/AudioClipStore.h"
#include "engine/ui/Font.h"
#include "game/BallLook.h"
#include "game/LevelDatabase.h"
#include "game/LevelLoader.h"
#include "game/ProjectData.h"

namespace ringfall {

// The values of content/config.json: where the game sends the player outside itself, and the ids it is known
// by to the two ad networks.
struct GameConfig {
    std::string storeUrl;             // the store's page of this application
    std::string privacyUrl;           // the privacy policy
    std::string videoAdsGameId;       // the video ad network's game id
    std::string interstitialAdUnitId; // the primary ad network's three ad units
    std::string bannerAdUnitId;
    std::string rewardedVideoAdUnitId; // configured to report the reward type "Coins"
};

class GameConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the file; every field is required. Throws GameConfigError naming the file and the field for an
// unreadable file, bad JSON, a missing or unknown field, a value of the wrong type, or a URL the device
// would not open (anything but http and https, or longer than platform::MAX_URL_LENGTH).
GameConfig LoadGameConfig(const std::string& path);
// The same for the file's text; `path` names it in the messages.
GameConfig ParseGameConfig(const std::string& text, const std::string& path);

struct GameContent {
    LevelDatabase levelDatabase;
    // What the level loader accepted but found doubtful, for the front door to report.
    std::vector<LevelDataWarning> levelWarnings;
    ProjectData projectData;
    GameConfig config;
    engine::Material defaultPlatformMaterial{"Platform", engine::Color::White()};
    engine::Material obstaclePlatformMaterial{"Obstacle", engine::Color(0.13f, 0.13f, 0.16f)};
    engine::Material pillarMaterial{"Pillar", engine::Color(0.92f, 0.92f, 0.95f)};
    engine::Material ballMaterial{"Ball", BALL_COLOR};
    std::shared_ptr<const engine::Mesh> ballMesh;
    std::shared_ptr<const engine::Mesh> shardMesh;
    std::shared_ptr<const engine::Mesh> pillarMesh;
    // The ball's shadow: a flat disc of radius 1, dark, translucent and soft-edged.
    std::shared_ptr<const engine::Mesh> shadowMesh;
    engine::Material shadowMaterial{"BallShadow", engine::Color(0.06f, 0.04f, 0.16f, 0.45f)};
    // The sound clips named by the project data; empty for content built in code.
    std::unique_ptr<engine::AudioClipStore> sounds;
    // Every text on screen is drawn with it: the default font of the engines the scenes are registered on.
    std::shared_ptr<const engine::Font> font;

    GameContent();

    // The folder built in at compile time, unless the environment variable RINGFALL_CONTENT_DIR names
    // another.
    static std::string DefaultFolder();
    // Reads levels.json, project.json, config.json and the sounds from `folder`; `levelsPath`, when not
    // empty, names another level file to read in place of the folder's. Throws LevelDataError,
    // ProjectDataError, GameConfigError or AudioClipError naming the file and the place for broken content.
    static std::unique_ptr<GameContent> Load(const std::string& folder, const std::string& levelsPath = "");
    // Load in two parts, for a door that spreads its start over several of its frames: the levels, then the
    // rest from `folder`. Throws as Load does, in the same order.
    static std::unique_ptr<GameContent> LoadLevels(const std::string& folder,
                                                   const std::string& levelsPath = "");
    static std::unique_ptr<GameContent> LoadRest(std::unique_ptr<GameContent> content,
                                                 const std::string& folder);
    // LoadLevels from a level file parsed beforehand (a step of its own).
    static std::unique_ptr<GameContent> LoadLevels(LevelFileParts& levels);
};

} // namespace ringfall
