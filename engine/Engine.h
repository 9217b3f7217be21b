// The engine: owns the scene objects, runs the frame, and holds the time, the pointer, the log, the random
// generator, the main-thread queue, the routine scheduler, the lists its components keep and the services
// the game runs on. One engine runs at a time; static fronts (Time, Log, Random, Input, Camera::Main,
// Canvas::Enabled, Preferences, Font::Default, ...) reach it through Engine::Current().
//
// The frame, in order:
//   0. advance the clock: the frame's scaled and unscaled delta (clamped to 0.333 s), time and frame count
//   1. drain the main-thread queue, apply pointer events
//   2. fixed steps of 0.02 s as scaled time has accumulated: OnFixedUpdate, physics, fixed-step routines
//   3. OnStart for components that have not started, then OnUpdate in creation order
//   4. routines whose waits ended (frame, scaled seconds, real seconds, conditions)
//   5. render
//   6. end-of-frame routines
//   7. deferred destroys, then a requested scene load
//   8. present; the frame-finished event (the preference store flushes here)
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/RoutineScheduler.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "platform/Services.h"

namespace engine {

class AudioSource;
class Camera;
class Canvas;
class EventSystem;
class Font;

// What components keep of their kind across objects, one set per engine: each component puts itself in and
// takes itself out (a camera when it is enabled and disabled, ...); the static fronts of those components
// read them from the current engine.
struct Registries {
    std::vector<Camera*> enabledCameras;        // in the order they were enabled
    std::vector<Canvas*> enabledCanvases;       // in the order they were enabled
    std::vector<AudioSource*> liveAudioSources; // OnCreate ran, not destroyed yet; in creation order
    Multicast<AudioSource&> audioSourceDestroyed;
    EventSystem* eventSystem = nullptr; // the one enabled last, while it stays enabled
    float listenerVolume = 1.0f;
};

// What a layer above the engine keeps for each engine (the tween registry of the tween engine): made there on
// first use and held here, destroyed with the engine once its objects are gone.
class EngineAttachment {
public:
    virtual ~EngineAttachment() = default;
};

// The infrastructure one engine runs on, beside its registries: the platform's services, which the static
// fronts (Preferences, Analytics, Device::Current, the ad networks' Current, ...) read while this engine is
// current; the font texts use when they name none; and what the layers above keep per engine (the settings
// cache, the vibration state, the ad relay), made on first use and found by its type. Two engines share none
// of it. Main thread only.
class Services {
public:
    platform::Services platform;
    std::shared_ptr<const Font> defaultFont;

    // The one T of this engine, made on first use. T is an EngineAttachment with a default constructor.
    template <class T> T& Get() {
        const void* key = &Key<T>::key;
        for (const auto& [k, attachment] : attached) {
            if (k == key) {
                return static_cast<T&>(*attachment);
            }
        }
        attached.emplace_back(key, std::make_unique<T>());
        return static_cast<T&>(*attached.back().second);
    }

private:
    // One address per type across the whole program: the key of its attachment.
    template <class T> struct Key { static constexpr char key = 0; };
    std::vector<std::pair<const void*, std::unique_ptr<EngineAttachment>>> attached;
};

// What a front door draws and presents; the engine calls it at steps 5 and 8.
class FrameOutput {
public:
    virtual ~FrameOutput() = default;
    virtual void Render(Engine& /*engine*/) {}
    virtual void Present(Engine& /*engine*/) {}
    // The pixels of the rectangle (x, y, w, h) of the frame just drawn, origin bottom left, as RGB bytes row
    // by row from the bottom. False when this output cannot read its screen back.
    virtual bool ReadScreen(Engine& /*engine*/, int /*x*/, int /*y*/, int /*w*/, int /*h*/,
                            std::vector<std::uint8_t>& /*rgb*/) {
        return false;
    }
};

// How far the parts of a screen that a notch, a rounded corner or a system bar may cover reach in from each
// edge, in pixels.
struct ScreenInsets {
    float top = 0, right = 0, bottom = 0, left = 0;
    constexpr bool operator==(const ScreenInsets&) const = default;
};

// The screen the front door draws on: its size in pixels (what screen read-back and screenshots see, what the
// pointer's positions and the UI's rectangles are measured in), its density (pixels per density-independent
// pixel: a finger's size in pixels) and the insets of its safe area. Every canvas follows it.
struct ScreenState {
    int width = 1080;
    int height = 1920;
    float density = 1.0f;
    ScreenInsets safeArea{};
};

class Engine {
public:
    explicit Engine(std::unique_ptr<Clock> clock = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine made last; when it goes, the one made before it. Inline: the static fronts reach it every
    // frame.
    static Engine& Current() {
        if (current == nullptr) [[unlikely]] {
            NoEngine();
        }
        return *current;
    }
    static Engine* CurrentOrNull() { return current; }

    // --- objects
    // Creates an object in the active scene, under `parent` when given. An object created inactive gets its
    // components' OnCreate on its first activation.
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr, bool active = true);
    // Deferred to the end of the frame; children go with their parent.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    void SurviveSceneLoads(SceneObject& object);
    // Raised with the objects of one destroyed hierarchy, sorted by address, after their OnDestroy has run
    // and just before they are freed: for whatever holds plain pointers into them beyond their scene (the
    // tween registry).
    Multicast<std::span<SceneObject* const>> objectsDestroyed;
    // The first object active in the hierarchy with this name, in creation order.
    SceneObject* Find(std::string_view name) const;
    template <class T> T* FindComponent() const {
        for (Component* c : components) {
            if (c != nullptr && c->IsActiveAndEnabled()) {
                if (auto* t = dynamic_cast<T*>(c)) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    std::size_t ObjectCount() const { return objects.size(); }
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects; }

    // --- scenes
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // Replaces the open scene at the end of the frame. Throws for an unknown name.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // Builds a scene at once, outside the frame: for start-up and tests.
    void LoadSceneNow(std::string_view name);
    const Scene& ActiveScene() const { return activeScene; }
    std::string SceneName(int buildIndex) const;
    int SceneCount() const { return static_cast<int>(sceneRegistry.size()); }
    // Raised after every switch with the old and the new scene.
    Multicast<const Scene&, const Scene&> activeSceneChanged;
    int asyncLoadFrames = 5;

    // --- the frame
    void Frame();
    void RunFrames(int count);
    // Gives every enabled canvas the current screen, its density and its safe area; the frame does it at its
    // start, after the door's input, and a canvas does it when enabled.
    void ApplyScreen();
    // OnApplicationPause on every created component of an active object, then the pause event.
    void SetApplicationPaused(bool paused);
    bool ApplicationPaused() const { return applicationPaused; }
    Multicast<bool> applicationPauseChanged;
    Multicast<> frameFinished;
    // The component whose OnFixedUpdate, OnStart or OnUpdate is running in this frame, or null: what a caller
    // that catches an exception escaping Frame() names as its source. It stays set when the callback throws,
    // and is cleared when the next frame starts.
    const Component* RunningComponent() const { return runningComponent; }
    void Quit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }
    // Destroys every object with its full lifecycle and raises `quitting`; the destructor does it too.
    void Shutdown();
    Multicast<> quitting;

    Clock& GetClock() { return *clock; }
    FrameOutput* output = nullptr;
    ScreenState screen;
    // What the game asks of the display and input: a target frame rate (-1: the platform's own), frames per
    // vertical sync (0: off) and whether more than one touch is reported. A front door applies what it can.
    struct {
        int targetFrameRate = -1;
        int vSyncCount = 1;
        bool multiTouchEnabled = true;
    } settings;

    TimeState time;
    LogSink log;
    RandomGenerator random;
    MainThreadQueue mainThread;
    PointerState pointer;
    PhysicsWorld physics;
    Registries registries;
    // Current with the engine: made current when it is made, and the ones before it again when it goes.
    Services services;
    std::unique_ptr<EngineAttachment> tweenRegistry;
    // Before the scheduler, so that it outlives the frames the scheduler destroys.
    FramePool routineFrames;
    RoutineScheduler routines;

private:
    friend class SceneObject;
    friend class Component;

    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };

    void AdvanceTime();
    void FixedSteps();
    void StartAndUpdate();
    void ProcessDestroys();
    void ProcessSceneLoad();
    void SwitchScene(int buildIndex);
    int IndexOf(std::string_view name) const;

    void Register(Component& c);
    void RefreshActivity(SceneObject& root);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& c);
    void CollectHierarchy(SceneObject& root, std::vector<SceneObject*>& out);

    std::unique_ptr<Clock> clock;
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::vector<Component*> components; // creation order; null where one was destroyed
    bool componentsHaveHoles = false;
    std::vector<SceneObject*> pendingObjectDestroys;
    std::vector<Component*> pendingComponentDestroys;
    std::vector<SceneObject*> scratch;
    struct ScratchLists {
        std::vector<SceneObject*> hierarchy, activated, deactivated;
    };
    std::vector<std::unique_ptr<ScratchLists>> scratchLists;
    std::size_t scratchDepth = 0;
    std::uint64_t nextCreationIndex = 0;

    std::vector<SceneEntry> sceneRegistry;
    Scene activeScene;
    int nextSceneHandle = 1;
    int buildingScene = 0;
    int pendingLoad = -1;
    std::shared_ptr<AsyncOperation> pendingAsync;

    [[noreturn]] static void NoEngine();
    inline static Engine* current = nullptr;
    Engine* previous = nullptr;
    platform::Services* previousServices = nullptr;
    bool applicationPaused = false;
    const Component* runningComponent = nullptr;
    bool quitRequested = false;
    bool shutDown = false;
};

} // namespace engine
