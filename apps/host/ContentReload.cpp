#include "apps/host/ContentReload.h"

#include <exception>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "game/LevelLoader.h"
#include "game/ProjectData.h"
#include "scenes/GameContent.h"
#include "scenes/RingTemplates.h"

namespace host {

namespace fs = std::filesystem;

// Lives in the open scene and goes with it: a scene load destroys it just before the next scene is built,
// which is the moment to look at the files.
class ReloadTrigger : public engine::Component {
public:
    ContentReload* reload = nullptr;

protected:
    void OnDestroy() override {
        if (reload != nullptr) {
            reload->trigger = nullptr;
            reload->Check();
        }
    }
};

namespace {

fs::file_time_type Stamp(const fs::path& path) {
    std::error_code error;
    fs::file_time_type stamp = fs::last_write_time(path, error);
    return error ? fs::file_time_type::min() : stamp;
}

} // namespace

ContentReload::ContentReload(engine::Engine& engine, ringfall::GameContent& content,
                             const std::string& folder, const std::string& levels)
    : engine(engine), content(content), levelsPath(levels.empty() ? folder + "/levels.json" : levels),
      projectPath(folder + "/project.json"), levelsStamp(Stamp(levelsPath)),
      projectStamp(Stamp(projectPath)) {
    engine.activeSceneChanged += engine::Delegate<void(const engine::Scene&, const engine::Scene&)>::Bind(
        this, &ContentReload::OnSceneChanged);
    if (engine.ActiveScene().handle != 0) {
        Plant();
    }
}

ContentReload::~ContentReload() {
    engine.activeSceneChanged -= engine::Delegate<void(const engine::Scene&, const engine::Scene&)>::Bind(
        this, &ContentReload::OnSceneChanged);
    if (trigger != nullptr) {
        trigger->reload = nullptr;
    }
}

void ContentReload::OnSceneChanged(const engine::Scene& /*previous*/, const engine::Scene& /*next*/) {
    Plant();
}

void ContentReload::Plant() {
    if (trigger != nullptr) {
        trigger->reload = nullptr;
    }
    trigger = &engine.CreateObject("ContentReload").AddComponent<ReloadTrigger>();
    trigger->reload = this;
}

bool ContentReload::Check() {
    const fs::file_time_type levelsNow = Stamp(levelsPath);
    const fs::file_time_type projectNow = Stamp(projectPath);
    const bool levelsChanged = levelsNow != levelsStamp;
    const bool projectChanged = projectNow != projectStamp;
    if (!levelsChanged && !projectChanged) {
        return false;
    }
    ringfall::LevelDatabase levels;
    std::vector<ringfall::LevelDataWarning> warnings;
    ringfall::ProjectData project;
    try {
        if (levelsChanged) {
            warnings = ringfall::LevelLoader::LoadFile(levelsPath.string(), levels);
            levels.Init();
            levels.BindTemplates([](const ringfall::LevelPlatformType& type) {
                return ringfall::MakeRingTemplate(type.templateId, type.elementsAmount);
            });
        }
        if (projectChanged) {
            project = ringfall::LoadProjectData(projectPath.string());
            engine::AudioClipStore& clips = *content.sounds;
            project.destructAudioClip = &clips.Load(project.destructAudioClipName);
            project.bounceAudioClip = &clips.Load(project.bounceAudioClipName);
            project.playerHitAudioClip = &clips.Load(project.playerHitAudioClipName);
            project.playerDeathAudioClip = &clips.Load(project.playerDeathAudioClipName);
            project.winSound = &clips.Load(project.winSoundName);
        }
    } catch (const std::exception& e) {
        // The times stay as they were: until mended, every load reports the edit again, and the other
        // file's good edit waits with it.
        engine::Log::Error(std::string("content reload: ") + e.what() +
                           "; the content loaded before is kept");
        return false;
    }
    levelsStamp = levelsNow;
    projectStamp = projectNow;
    std::string reloaded;
    if (levelsChanged) {
        // Moved, not destroyed: the rings of the scene being torn down point into its levels.
        retired = std::move(content.levelDatabase);
        content.levelDatabase = std::move(levels);
        content.levelWarnings = warnings;
        for (const auto& warning : warnings) {
            engine::Log::Warning(warning.Text());
        }
        reloaded = levelsPath.filename().string();
    }
    if (projectChanged) {
        // In place: the components of every scene hold the address of the tuning data.
        content.projectData = std::move(project);
        reloaded += (reloaded.empty() ? "" : " and ") + projectPath.filename().string();
    }
    engine::Log::Info("content reload: " + reloaded + " reloaded");
    return true;
}

} // namespace host
