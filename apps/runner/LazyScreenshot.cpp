// Screenshot.h for the program that runs headless without EGL and OpenGL ES linked in: the offscreen output
// loads OffscreenPlugin.h's library at the first read-back and hands everything to the output it makes.
#include <cstdint>
#include <dlfcn.h>
#include <string>
#include <vector>

#include "apps/host/ProgramFolder.h"
#include "apps/runner/OffscreenPlugin.h"
#include "apps/runner/Screenshot.h"
#include "apps/runner/ScreenshotFile.h"
#include "engine/Engine.h"

namespace runner {

namespace {

// LoadPlugin hands this out only with all three pointers set, so its users call them without
// checking.
struct Plugin {
    OffscreenMakeFn make = nullptr;
    OffscreenFreeFn free = nullptr;
    OffscreenCaptureFn capture = nullptr;
};

// Loaded once per process, beside the program or where the build put it; null with `error` set when neither
// loads.
const Plugin* LoadPlugin(std::string& error) {
    // These keep the outcome of the single attempt: a later call returns the same plugin, or the
    // same failure text, without opening the library again.
    static Plugin plugin;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        void* library = nullptr;
        for (const std::string& path : {host::ProgramFolder() + "/" + OFFSCREEN_PLUGIN_FILE,
                                        std::string(RINGFALL_OFFSCREEN_PLUGIN_PATH)}) {
            // RTLD_NOW resolves the library's symbols here, so one that cannot be satisfied fails
            // with a message now instead of at a later call.
            library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (library != nullptr) {
                break;
            }
            // dlerror reports the latest failure and is read before the next dlopen. With both
            // paths failing, the text becomes "first; second".
            failure += (failure.empty() ? "" : "; ") + std::string(dlerror());
        }
        if (library != nullptr) {
            // The library is never closed, as these pointers stay in use until the process ends.
            plugin.make = reinterpret_cast<OffscreenMakeFn>(dlsym(library, "RingfallOffscreenMake"));
            plugin.free = reinterpret_cast<OffscreenFreeFn>(dlsym(library, "RingfallOffscreenFree"));
            plugin.capture = reinterpret_cast<OffscreenCaptureFn>(dlsym(library, "RingfallOffscreenCapture"));
            if (plugin.make == nullptr || plugin.free == nullptr || plugin.capture == nullptr) {
                failure = std::string(OFFSCREEN_PLUGIN_FILE) + " lacks the offscreen functions";
            } else {
                // The first path may have failed before the second loaded. Text left in failure
                // means "not loaded" below, so it has to go.
                failure.clear();
            }
        }
        if (!failure.empty()) {
            failure = "offscreen pictures need " + std::string(OFFSCREEN_PLUGIN_FILE) + " (EGL): " + failure;
        }
    }
    if (!failure.empty()) {
        error = failure;
        return nullptr;
    }
    return &plugin;
}

// Stands in as the engine's output until a picture is wanted. While real is null nothing has been
// made; once it is set, plugin is set too, which the destructor and both read-back methods rely
// on.
class LazyOffscreenOutput final : public engine::FrameOutput {
public:
    ~LazyOffscreenOutput() override {
        if (real != nullptr) {
            // What the library made goes back through its own free function, not through delete
            // here.
            plugin->free(real);
        }
    }

    bool ReadScreen(engine::Engine& engine, int x, int y, int w, int h,
                    std::vector<std::uint8_t>& rgb) override {
        std::string error;
        if (!Load(error)) {
            // The game may ask again and again; the warning is logged once per output, while every
            // failed call still returns false.
            if (!reported) {
                reported = true;
                engine.log.Write(engine::LogLevel::Warning, "cannot read the screen back: " + error, {});
            }
            return false;
        }
        return real->ReadScreen(engine, x, y, w, h, rgb);
    }

    // Unlike ReadScreen, this hands the error to the caller each time instead of logging it. Load
    // comes first in the condition because it sets the plugin and real used after it.
    bool Capture(engine::Engine& engine, int width, int height, std::vector<std::uint8_t>& rgb,
                 std::string& error) {
        return Load(error) && plugin->capture(real, engine, width, height, rgb, error);
    }

private:
    // Makes the real output at the first successful call and keeps it for later ones. After a
    // failure the next call asks LoadPlugin again, which only repeats its stored error.
    bool Load(std::string& error) {
        if (real == nullptr) {
            plugin = LoadPlugin(error);
            if (plugin == nullptr) {
                return false;
            }
            real = plugin->make();
        }
        return true;
    }

    const Plugin* plugin = nullptr;
    engine::FrameOutput* real = nullptr;
    bool reported = false;
};

} // namespace

// Cheap for a run that takes no picture: the library is not opened until the first ReadScreen or
// Capture.
std::unique_ptr<engine::FrameOutput> MakeOffscreenOutput() {
    return std::make_unique<LazyOffscreenOutput>();
}

bool WriteScreenshot(engine::Engine& engine, const std::string& path, std::string& error,
                     const std::vector<std::string>& ownFolders) {
    return WriteScreenshotThrough<LazyOffscreenOutput>(engine, path, error, ownFolders);
}

} // namespace runner
