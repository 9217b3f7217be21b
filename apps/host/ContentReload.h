// Edits to the level and tuning files picked up while the game runs, for a debug build: every scene load
// compares their modification times with those seen last and, before the new scene is built, reloads what
// changed. A file that no longer loads is reported in the log and the content loaded before is kept.
#pragma once

#include <filesystem>
#include <string>

#include "game/LevelDatabase.h"

namespace engine {
class Engine;
struct Scene;
} // namespace engine

namespace ringfall {
struct GameContent;
}

namespace host {

class ReloadTrigger;

class ContentReload {
public:
    // `folder` holds project.json; `levelsPath` names the level file (empty: the folder's levels.json).
    ContentReload(engine::Engine& engine, ringfall::GameContent& content, const std::string& folder,
                  const std::string& levelsPath);
    ~ContentReload();
    ContentReload(const ContentReload&) = delete;
    ContentReload& operator=(const ContentReload&) = delete;

    // Compares the modification times and reloads what changed, both files or neither. True when the
    // content changed.
    bool Check();

private:
    friend class ReloadTrigger;
    void OnSceneChanged(const engine::Scene& previous, const engine::Scene& next);
    void Plant();

    engine::Engine& engine;
    ringfall::GameContent& content;
    std::filesystem::path levelsPath;
    std::filesystem::path projectPath;
    std::filesystem::file_time_type levelsStamp;
    std::filesystem::file_time_type projectStamp;
    // The database a reload replaced: the scene being torn down may still point into it.
    ringfall::LevelDatabase retired;
    ReloadTrigger* trigger = nullptr;
};

} // namespace host
