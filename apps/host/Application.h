// What every front door sets up the same way: the engine, the device services, the preference store in the
// data folder (held by this game alone; flushed at the end of each frame that changed it, on pause and at
// exit), the analytics log,
// the game's content (from --level-file for the levels, when given), the simulated ad networks and push
// client (pumped at the end of every frame), the log wiring and the scenes. A front door then only drives
// frames and feeds input.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/host/ContentReload.h"
#include "apps/host/Options.h"
#include "engine/Engine.h"
#include "engine/audio/AudioOutput.h"
#include "platform/AnalyticsLogger.h"
#include "platform/BufferedPreferenceStore.h"
#include "platform/Device.h"
#include "platform/FilePreferenceStore.h"
#include "platform/JsonLinesAnalytics.h"
#include "platform/ads/SimulatedAds.h"
#include "scenes/GameContent.h"

namespace host {

// Where the time from the program's start to its first frame goes, for --print-startup. One record per
// process; it keeps nothing until enabled, and nothing once the line is out.
class StartupTimes {
public:
    static StartupTimes& Process();

    // Milliseconds since the program's first static initialiser ran.
    static double Now();
    void Enable() { enabled = true; }
    bool Enabled() const { return enabled; }
    // The time since the previous mark (the first: since the program started) counts to `phase`; a phase
    // marked twice adds up.
    void Mark(std::string_view phase);
    // "startup: 84.2 ms to MILESTONE (window 12.0, gl 20.1, ...)": the total, then each phase in the order
    // first marked, in milliseconds.
    std::string Line(std::string_view milestone) const;
    // Marks the last phase, returns the line and stops recording.
    std::string Finish(std::string_view lastPhase, std::string_view milestone);

private:
    std::vector<std::pair<std::string, double>> phases;
    double last = 0;
    bool enabled = false;
};

class Application {
public:
    Application(const Options& options, std::unique_ptr<engine::Clock> clock, platform::Platform platform,
                std::unique_ptr<engine::AudioBackend> audioBackend);
    // The same on content loaded beforehand (GameContent::Load, or its parts), for a door that spreads its
    // start over several tasks of its own.
    Application(const Options& options, std::unique_ptr<engine::Clock> clock, platform::Platform platform,
                std::unique_ptr<engine::AudioBackend> audioBackend,
                std::unique_ptr<ringfall::GameContent> loadedContent);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Bakes the glyph atlas every text is drawn with, once per process, ahead of the rest of the content. A
    // font that cannot be baked is left to the content load, which refuses it in its turn. A front door may
    // call this on another thread while no application exists yet.
    static void BakeFontAhead() noexcept;

    // Throws for broken content (naming the file and the place) before anything else is set up, and when
    // another Ringfall is using the data folder (unless options.memoryStore), before anything there is read
    // or written.
    // Writes the --set-pref values to the preference store, then loads the first scene.
    void Start();
    // Ends the engine (every object with its full lifecycle) and writes the preference store.
    void Shutdown();

    engine::Engine& GetEngine() { return *engine; }
    platform::BufferedPreferenceStore& Preferences() { return *preferences; }
    platform::Device& GetDevice() { return *device; }
    const std::string& DataFolder() const { return dataFolder; }
    ringfall::GameContent& Content() { return *content; }
    // The ad networks and the push client the game talks to; null once shut down.
    platform::ads::SimulatedAds* Ads() { return ads.get(); }

private:
    // The content an application on `options` plays (the font baked first, so that it is timed apart):
    // throws for broken content, naming the file and the place.
    static std::unique_ptr<ringfall::GameContent> LoadContent(const Options& options);
    void FlushPreferences() { preferences->Flush(); }
    void OnPauseChanged(bool paused);
    void PrintStartup();
    // On real time, so that ads load and play on while the game is paused.
    void PumpAds() {
        if (ads != nullptr) {
            ads->Pump(engine->time.realTime);
        }
    }

    std::unique_ptr<platform::Device> device;
    std::string dataFolder;
    // Before the engine, so that the components holding its ads go first.
    std::unique_ptr<platform::ads::SimulatedAds> ads;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<platform::BufferedPreferenceStore> preferences;
    std::unique_ptr<platform::AnalyticsLogger> analytics;
    std::unique_ptr<ringfall::GameContent> content;
    // Debug builds in a window: content edited on disk is taken at the next scene load. Before the content
    // and the engine in destruction.
    std::unique_ptr<ContentReload> contentReload;
    std::unique_ptr<engine::AudioOutput> audio;
    std::vector<PreferenceSetting> preferenceSettings;
    bool headless = false;
    bool shutDown = false;
};

} // namespace host
