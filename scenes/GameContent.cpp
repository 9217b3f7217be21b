#include "scenes/GameContent.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/ui/Font.h"
#include "game/ContentJson.h"
#include "platform/UrlPolicy.h"
#include "scenes/Meshes.h"
#include "scenes/RingTemplates.h"

namespace ringfall {

namespace {

// The fields of config.json. A new value is a member of GameConfig and a row here.
struct ConfigField {
    enum class Kind { Url, Text };
    const char* key;
    std::string GameConfig::*member;
    Kind kind;
};

constexpr ConfigField CONFIG_FIELDS[] = {
    {"storeUrl", &GameConfig::storeUrl, ConfigField::Kind::Url},
    {"privacyUrl", &GameConfig::privacyUrl, ConfigField::Kind::Url},
    {"videoAdsGameId", &GameConfig::videoAdsGameId, ConfigField::Kind::Text},
    {"interstitialAdUnitId", &GameConfig::interstitialAdUnitId, ConfigField::Kind::Text},
    {"bannerAdUnitId", &GameConfig::bannerAdUnitId, ConfigField::Kind::Text},
    {"rewardedVideoAdUnitId", &GameConfig::rewardedVideoAdUnitId, ConfigField::Kind::Text},
};

[[noreturn]] void FailConfig(const std::string& path, const std::string& what) {
    throw GameConfigError(path + ": " + what);
}

} // namespace

GameConfig LoadGameConfig(const std::string& path) {
    std::string text;
    std::string error;
    if (!ReadContentFile(path, text, error)) {
        throw GameConfigError(error);
    }
    return ParseGameConfig(text, path);
}

GameConfig ParseGameConfig(const std::string& text, const std::string& path) {
    using Json = nlohmann::json;
    auto fail = [&path](const std::string& what) { FailConfig(path, what); };
    std::string error;
    Json doc;
    if (!ParseContentJson(text, doc, error)) {
        fail(error);
    }
    if (!doc.is_object()) {
        fail(std::string("the top level must be an object, found ") + doc.type_name());
    }
    for (const auto& [key, value] : doc.items()) {
        bool known = false;
        for (const ConfigField& field : CONFIG_FIELDS) {
            known = known || key == field.key;
        }
        if (!known) {
            fail("unknown field " + platform::QuoteForLog(key));
        }
    }
    GameConfig config;
    for (const ConfigField& field : CONFIG_FIELDS) {
        const std::string name = std::string("field \"") + field.key + "\"";
        auto found = doc.find(field.key);
        if (found == doc.end()) {
            fail(name + " is missing");
        }
        if (!found->is_string()) {
            fail(name + " must be a string, found " + found->type_name());
        }
        std::string value = found->get<std::string>();
        if (field.kind == ConfigField::Kind::Url) {
            // Refused here rather than when a button is pressed, so a bad value never ships unnoticed.
            if (auto refusal = platform::UrlRefusal(value)) {
                fail(name + " is " + platform::QuoteForLog(value) + ": " + *refusal);
            }
        } else if (value.empty()) {
            fail(name + " is empty");
        }
        config.*field.member = std::move(value);
    }
    return config;
}

std::string GameContent::DefaultFolder() {
    if (const char* dir = std::getenv("RINGFALL_CONTENT_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    return RINGFALL_DEFAULT_CONTENT_DIR;
}

GameContent::GameContent()
    : ballMesh(MakeSphereMesh(0.22f)), shardMesh(MakeSphereMesh(0.08f, 6, 4)),
      // Top at the pivot: the level controller scales it by the ring count and lifts it to the top ring.
      pillarMesh(MakeCylinderMesh(RingShape::INNER_RADIUS - 0.05f, -1.0f, 0.0f)),
      shadowMesh(MakeCylinderMesh(1.0f, 0.0f, 0.004f, 32)) {
    // Obstacles read without colour by their stripes; the ball stands out from any ring by its rim.
    obstaclePlatformMaterial.surface = engine::MaterialSurface::Hatched;
    ballMaterial.surface = engine::MaterialSurface::RimLit;
    shadowMaterial.surface = engine::MaterialSurface::SoftDisc;
}

std::unique_ptr<GameContent> GameContent::Load(const std::string& folder, const std::string& levelsPath) {
    return LoadRest(LoadLevels(folder, levelsPath), folder);
}

std::unique_ptr<GameContent> GameContent::LoadLevels(const std::string& folder,
                                                     const std::string& levelsPath) {
    auto content = std::make_unique<GameContent>();
    content->levelWarnings =
        levelsPath.empty()
            ? LevelLoader::LoadFile(folder + "/levels.json", content->levelDatabase)
            : LevelLoader::LoadFile(levelsPath, content->levelDatabase, platform::FileSource::Named);
    content->levelDatabase.BindTemplates(
        [](const LevelPlatformType& type) { return MakeRingTemplate(type.templateId, type.elementsAmount); });
    return content;
}

std::unique_ptr<GameContent> GameContent::LoadLevels(LevelFileParts& levels) {
    auto content = std::make_unique<GameContent>();
    content->levelWarnings = levels.Read(content->levelDatabase);
    content->levelDatabase.BindTemplates(
        [](const LevelPlatformType& type) { return MakeRingTemplate(type.templateId, type.elementsAmount); });
    return content;
}

std::unique_ptr<GameContent> GameContent::LoadRest(std::unique_ptr<GameContent> content,
                                                   const std::string& folder) {
    content->projectData = LoadProjectData(folder + "/project.json");
    content->config = LoadGameConfig(folder + "/config.json");
    // Every text on screen is drawn with this font, baked into a glyph atlas once per process; it is the
    // default of the engine running now, if any, and of every engine the scenes are registered on.
    content->font = engine::Font::LoadShared(folder + "/fonts/DejaVuSans.ttf");
    engine::Font::LoadDefault(folder + "/fonts/DejaVuSans.ttf");
    content->sounds = std::make_unique<engine::AudioClipStore>(folder + "/sounds");
    ProjectData& d = content->projectData;
    engine::AudioClipStore& clips = *content->sounds;
    // A sound that cannot be loaded is named in the log and left out: the game plays on without it.
    d.destructAudioClip = clips.LoadOrSkip(d.destructAudioClipName);
    d.bounceAudioClip = clips.LoadOrSkip(d.bounceAudioClipName);
    d.playerHitAudioClip = clips.LoadOrSkip(d.playerHitAudioClipName);
    d.playerDeathAudioClip = clips.LoadOrSkip(d.playerDeathAudioClipName);
    d.winSound = clips.LoadOrSkip(d.winSoundName);
    return content;
}

} // namespace ringfall
