#include "apps/runner/LevelPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "app/PreferenceKeys.h"
#include "apps/host/Application.h"
#include "apps/host/FrameLoop.h"
#include "apps/runner/Screenshot.h"
#include "engine/Camera.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/ui/Canvas.h"
#include "game/CameraFollow.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/LevelDatabase.h"
#include "game/LevelLoader.h"
#include "game/Platform.h"
#include "scenes/RingTemplates.h"

namespace runner {

using namespace host;

namespace {

namespace fs = std::filesystem;

// Long enough for consent, the shop and the fades of the first load on any machine: the clock is fixed.
constexpr int MAX_FRAMES_TO_GAME = 900;
// After the level is built: the rings have risen into place and the ball rests on the top one.
constexpr int SETTLE_FRAMES = 30;
constexpr float PREVIEW_PITCH = 20.0f; // degrees down, so the faces of the rings show their segments
constexpr float MARGIN = 1.15f;

// A data folder of its own, so that a preview never touches a player's progress; removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "ringfall-preview-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path = pattern;
        }
    }
    ~ScratchFolder() {
        if (!path.empty()) {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path;
};

bool InLevel(engine::Engine& engine) {
    const ringfall::GameController* game = ringfall::GameController::newinstance;
    return engine.ActiveScene().name == "Game" && game != nullptr && game->CurrentLevel() != nullptr &&
           game->levelController != nullptr && game->levelController->PlatformsQueueCount() > 0;
}

// Everything on screen but the tower, the ball and the background goes.
void HideInterface() {
    std::vector<engine::Canvas*> canvases = engine::Canvas::Enabled();
    for (engine::Canvas* canvas : canvases) {
        if (canvas->Object().name != "Background") {
            canvas->Object().SetActive(false);
        }
    }
}

// Looks at the middle of the standing rings from far enough that all of them, and the ball on top, fit the
// picture both ways.
void FrameTower(const ringfall::LevelController& tower, engine::Camera& camera) {
    float low = 0;
    float high = 0;
    bool first = true;
    for (const ringfall::Platform* ring : tower.platformsQueue) {
        float y = ring->Object().GetTransform().Position().y;
        low = first ? y : std::min(low, y);
        high = first ? y : std::max(high, y);
        first = false;
    }
    high += 1.0f; // the ball and its bounce above the top ring
    low -= ringfall::RingShape::THICKNESS;
    const float halfHeight = (high - low) / 2 * MARGIN;
    const float halfWidth = ringfall::RingShape::OUTER_RADIUS * MARGIN;
    const float tanHalf = std::tan(camera.fieldOfView * engine::PI / 360.0f);
    const float aspect = static_cast<float>(SCREENSHOT_WIDTH) / SCREENSHOT_HEIGHT;
    const float distance =
        std::max(halfHeight / tanHalf, halfWidth / (tanHalf * aspect)) + ringfall::RingShape::OUTER_RADIUS;
    const float pitch = PREVIEW_PITCH * engine::PI / 180.0f;
    const engine::Vector3 centre{0, (low + high) / 2, 0};
    engine::Transform& t = camera.Object().GetTransform();
    t.SetPosition(centre + engine::Vector3{0, std::sin(pitch) * distance, -std::cos(pitch) * distance});
    t.SetEulerAngles({PREVIEW_PITCH, 0, 0});
    camera.farClipPlane = std::max(camera.farClipPlane, distance * 4);
}

} // namespace

bool WriteLevelPreview(const PreviewRequest& request, std::string& error) {
    const std::string file = request.levelFile.empty()
                                 ? ringfall::GameContent::DefaultFolder() + "/levels.json"
                                 : request.levelFile;
    int levelCount = 0;
    try {
        ringfall::LevelDatabase database;
        ringfall::LevelLoader::LoadFile(file, database,
                                        request.levelFile.empty() ? platform::FileSource::Found
                                                                  : platform::FileSource::Named);
        levelCount = static_cast<int>(database.levels.size());
    } catch (const ringfall::LevelDataError& e) {
        error = e.what();
        return false;
    }
    if (request.level < 1 || request.level > levelCount) {
        error = "level " + std::to_string(request.level) + " is not in " + file +
                ", which holds levels 1 to " + std::to_string(levelCount);
        return false;
    }
    ScratchFolder data;
    if (data.path.empty()) {
        error = "cannot make a scratch data folder";
        return false;
    }
    Options options;
    options.headless = true;
    options.levelFile = file;
    options.dataFolder = data.path;
    options.seed = request.seed;
    options.adFill = platform::ads::AdFill::Never;
    options.preferenceSettings = {{ringfall::keys::CONSENT_APPROVED, 1},
                                  {ringfall::keys::LAST_LEVEL, request.level - 1}};
    try {
        // Made before the application, so that it outlives the engine that draws through it.
        std::unique_ptr<engine::FrameOutput> offscreen = MakeOffscreenOutput();
        Application app(options, std::make_unique<engine::FixedClock>(1.0 / 60), platform::Platform::Headless,
                        std::make_unique<engine::VirtualAudioBackend>());
        engine::Engine& engine = app.GetEngine();
        engine.screen = {SCREENSHOT_WIDTH, SCREENSHOT_HEIGHT};
        engine.output = offscreen.get();
        host::FrameLoop loop(app);
        app.Start();
        for (int frame = 0; frame < MAX_FRAMES_TO_GAME && !InLevel(engine); ++frame) {
            loop.Step();
        }
        bool ok = InLevel(engine);
        if (ok) {
            for (int frame = 0; frame < SETTLE_FRAMES && loop.Step(); ++frame) {
            }
        }
        if (loop.Failed()) {
            ok = false;
            error = "the game stopped: " + loop.Failure();
        } else if (!ok) {
            error = "the Game scene did not reach level " + std::to_string(request.level);
        } else {
            ringfall::GameController& game = *ringfall::GameController::newinstance;
            engine::Camera* camera = engine::Camera::Main();
            if (camera == nullptr) {
                error = "the Game scene has no main camera";
                ok = false;
            } else {
                if (auto* follow = camera->Object().GetComponent<ringfall::CameraFollow>()) {
                    follow->SetEnabled(false);
                }
                HideInterface();
                FrameTower(*game.levelController, *camera);
                ok = WriteScreenshot(engine, request.outPath, error);
            }
        }
        app.Shutdown();
        engine.output = nullptr;
        return ok;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

} // namespace runner
