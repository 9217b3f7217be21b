/*
 * Owns the scene objects, keeps a flat list of their components, and drives both through their
 * lifecycle one frame at a time. Game code mostly leaves requests: destroying an object or
 * component sets a flag and queues it, and loading a scene records what to load. Frame carries
 * these out late, after updates, rendering and end-of-frame routines, with destroys ahead of the
 * scene switch. The component list is in creation order, which is also the order of starts and
 * updates; destroyed components leave null entries until ProcessDestroys closes the gaps.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/ui/Canvas.h"

namespace engine {

// Takes over as the current engine and installs its own platform services, remembering both
// predecessors so that engines can nest. A null clock means real time.
Engine::Engine(std::unique_ptr<Clock> c)
    : routines(time), clock(c ? std::move(c) : std::make_unique<RealClock>()), previous(current) {
    current = this;
    previousServices = platform::Services::Exchange(&services.platform);
    objects.reserve(256);
    components.reserve(512);
    pendingObjectDestroys.reserve(64);
    pendingComponentDestroys.reserve(16);
    scratch.reserve(64);
    registries.enabledCameras.reserve(8);
    registries.enabledCanvases.reserve(16);
    registries.liveAudioSources.reserve(64);
}

// Shutdown comes first because OnDestroy steps still use the routines, registries and services
// held here. The predecessors are put back only where this engine is still the installed one, so a
// newer engine's place is left alone.
Engine::~Engine() {
    Shutdown();
    if (current == this) {
        current = previous;
    }
    if (platform::Services::Current() == &services.platform) {
        platform::Services::Exchange(previousServices);
    }
}

void Engine::NoEngine() {
    throw std::logic_error("no engine is running");
}

// ---------------------------------------------------------------- objects

SceneObject& Engine::CreateObject(std::string name, Transform* parent, bool active) {
    objects.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& o = *objects.back();
    // While a scene builder runs, new objects belong to the scene being built; 0 means no builder
    // is running.
    o.scene = buildingScene != 0 ? buildingScene : activeScene.handle;
    o.activeSelf = active;
    if (parent != nullptr) {
        o.transform.parent = parent;
        parent->children.push_back(&o.transform);
    }
    // Set directly, without RefreshActivity, since a new object has no components yet whose
    // lifecycle steps could be due.
    o.activeInHierarchy = active && (parent == nullptr || parent->Object().ActiveInHierarchy());
    return o;
}

void Engine::Register(Component& c) {
    c.creationIndex = nextCreationIndex++;
    components.push_back(&c);
}

// Appends root and its descendants level by level: out doubles as the work queue, and the scan
// starts at the root just added, so earlier entries are left alone. Parents always precede their
// children, which RefreshActivity and DestroyNow rely on. Indexing is needed because push_back may
// move the storage.
void Engine::CollectHierarchy(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (std::size_t i = out.size() - 1; i < out.size(); ++i) {
        for (Transform* child : out[i]->transform.children) {
            out.push_back(&child->Object());
        }
    }
}

void Engine::ActivateComponent(Component& c) {
    if (c.destroyPending) {
        return;
    }
    if (!c.created) {
        // Set before the call, so that an OnCreate which leads back here does not run a second
        // time.
        c.created = true;
        c.OnCreate();
    }
    // OnCreate may have switched the object or the component off again.
    if (c.enabled && !c.enabledState && !c.destroyPending && c.object->activeInHierarchy) {
        c.enabledState = true;
        c.OnEnable();
    }
}

// Clears the flag before OnDisable, so a nested deactivation cannot run it twice. Routines are
// stopped even when the component was not enabled, since a disabled component may still have some.
void Engine::DeactivateComponent(Component& c) {
    if (c.enabledState) {
        c.enabledState = false;
        c.OnDisable();
    }
    routines.StopAllOf(&c);
}

// Brings activeInHierarchy of root and its descendants up to date and runs the lifecycle steps of every
// object whose state changed, parents before children.
void Engine::RefreshActivity(SceneObject& root) {
    // Lifecycle steps may activate other objects and come back here, so each level of nesting takes its
    // own scratch lists; they keep their capacity, and switching pooled objects on and off allocates nothing.
    if (scratchDepth == scratchLists.size()) {
        scratchLists.push_back(std::make_unique<ScratchLists>());
    }
    // The lists are held by pointer, so this reference stays valid when a nested call grows
    // scratchLists. Release gives the level back even if a lifecycle step throws.
    ScratchLists& lists = *scratchLists[scratchDepth++];
    struct Release {
        std::size_t& depth;
        ~Release() { --depth; }
    } release{scratchDepth};
    lists.hierarchy.clear();
    lists.activated.clear();
    lists.deactivated.clear();
    CollectHierarchy(root, lists.hierarchy);
    for (SceneObject* o : lists.hierarchy) {
        Transform* p = o->transform.parent;
        // The parent's flag is already up to date here because parents come first. Switching a
        // root off therefore turns its active child off in the same pass, while the child's
        // activeSelf stays true for when the root returns.
        bool now = o->activeSelf && (p == nullptr || p->Object().activeInHierarchy);
        if (now != o->activeInHierarchy) {
            o->activeInHierarchy = now;
            (now ? lists.activated : lists.deactivated).push_back(o);
        }
    }
    for (SceneObject* o : lists.deactivated) {
        // The size is read again each time round, as a lifecycle step may add components to the
        // object.
        for (std::size_t i = 0; i < o->components.size(); ++i) {
            DeactivateComponent(*o->components[i]);
        }
    }
    for (SceneObject* o : lists.activated) {
        // A step of an earlier object may have switched this one off again.
        for (std::size_t i = 0; i < o->components.size() && o->activeInHierarchy; ++i) {
            ActivateComponent(*o->components[i]);
        }
    }
}

// Only marks and queues: the object stays allocated until ProcessDestroys, and the flag keeps a
// repeated call from queueing it twice. Descendants are not marked until DestroyNow reaches them.
void Engine::Destroy(SceneObject& object) {
    if (object.destroyPending) {
        return;
    }
    object.destroyPending = true;
    pendingObjectDestroys.push_back(&object);
}

void Engine::Destroy(Component& component) {
    if (component.destroyPending) {
        return;
    }
    component.destroyPending = true;
    pendingComponentDestroys.push_back(&component);
}

void Engine::SurviveSceneLoads(SceneObject& object) {
    SceneObject& root = object.transform.Root().Object();
    if (&root != &object) {
        Log::Warning("only root objects can survive scene loads; '" + object.name + "' is a child", &object);
        return;
    }
    // SwitchScene passes over roots marked -1. It looks at roots only, so the descendants survive
    // along with this one whatever their own scene value is.
    root.scene = -1;
}

// A linear search in creation order; the first active match wins when names repeat.
SceneObject* Engine::Find(std::string_view name) const {
    for (const auto& o : objects) {
        if (o->activeInHierarchy && !o->destroyPending && o->name == name) {
            return o.get();
        }
    }
    return nullptr;
}

// Ends the component's lifecycle but does not free it; the caller does that. OnDestroy is skipped
// if OnCreate never ran, and routines are stopped again afterwards in case OnDestroy began one.
// The list entry is nulled rather than erased, so the other indices hold until the gaps are closed
// in one pass.
void Engine::DestroyComponentNow(Component& c) {
    DeactivateComponent(c);
    if (c.created) {
        c.OnDestroy();
    }
    routines.StopAllOf(&c);
    auto it = std::find(components.begin(), components.end(), &c);
    if (it != components.end()) {
        *it = nullptr;
        componentsHaveHoles = true;
    }
}

void Engine::DestroyNow(SceneObject& object) {
    std::vector<SceneObject*> hierarchy;
    CollectHierarchy(object, hierarchy);
    // Children first, so a parent's OnDestroy still finds nothing half-destroyed above it.
    for (auto it = hierarchy.rbegin(); it != hierarchy.rend(); ++it) {
        SceneObject* o = *it;
        o->destroyPending = true;
        for (auto& c : o->components) {
            // Marked before its lifecycle steps run, so a Destroy call on itself from OnDisable or
            // OnDestroy does not queue a component that is about to be freed.
            c->destroyPending = true;
            DestroyComponentNow(*c);
        }
    }
    if (Transform* p = object.transform.parent) {
        auto& sib = p->children;
        sib.erase(std::find(sib.begin(), sib.end(), &object.transform));
        object.transform.parent = nullptr;
        object.transform.Changed(); // its kept world placement was worked out under the old parent
    }
    for (SceneObject* o : hierarchy) {
        o->transform.children.clear();
    }
    // Sorted by address for the binary searches below, which gives up the parent-first order.
    // Listeners are told while the objects are still allocated, so they can drop their pointers
    // before the memory goes.
    std::sort(hierarchy.begin(), hierarchy.end());
    objectsDestroyed.Invoke(std::span<SceneObject* const>(hierarchy));
    std::erase_if(objects, [&](const std::unique_ptr<SceneObject>& o) {
        return std::binary_search(hierarchy.begin(), hierarchy.end(), o.get());
    });
}

void Engine::ProcessDestroys() {
    runningComponent = nullptr; // it may be among those freed here
    while (!pendingComponentDestroys.empty() || !pendingObjectDestroys.empty()) {
        // OnDestroy may destroy more; keep going until nothing is pending.
        while (!pendingComponentDestroys.empty()) {
            Component* c = pendingComponentDestroys.back();
            pendingComponentDestroys.pop_back();
            if (c->object->destroyPending) {
                continue; // goes with its object
            }
            SceneObject& o = *c->object;
            DestroyComponentNow(*c);
            std::erase_if(o.components, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        if (!pendingObjectDestroys.empty()) {
            // Works on a copy, because an OnDestroy may queue further objects while this batch is
            // being walked; those are taken on the next round.
            scratch.assign(pendingObjectDestroys.begin(), pendingObjectDestroys.end());
            pendingObjectDestroys.clear();
            for (SceneObject* o : scratch) {
                // An object whose ancestor is also being destroyed went with it already.
                bool alive = std::any_of(objects.begin(), objects.end(),
                                         [o](const std::unique_ptr<SceneObject>& p) { return p.get() == o; });
                // The pointer is compared but not followed until it is known to be live. If a
                // parent and its child are both queued, parent first, destroying the parent frees
                // the child, and the child's entry is then no longer found.
                if (alive) {
                    DestroyNow(*o);
                }
            }
            scratch.clear();
        }
    }
    if (componentsHaveHoles) {
        std::erase(components, nullptr);
        componentsHaveHoles = false;
    }
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    if (IndexOf(name) >= 0) {
        throw std::invalid_argument("scene '" + name + "' is registered twice");
    }
    // A scene's position in this list is its build index.
    sceneRegistry.push_back({std::move(name), std::move(builder)});
}

int Engine::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < sceneRegistry.size(); ++i) {
        if (sceneRegistry[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool Engine::HasScene(std::string_view name) const {
    return IndexOf(name) >= 0;
}

std::string Engine::SceneName(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        return {};
    }
    return sceneRegistry[static_cast<std::size_t>(buildIndex)].name;
}

// Checks the name at once but only records the index. The switch happens at the end of the frame,
// and the last request before then wins.
void Engine::LoadScene(std::string_view name) {
    int index = IndexOf(name);
    if (index < 0) {
        throw std::invalid_argument("no scene named '" + std::string(name) + "' is registered");
    }
    pendingLoad = index;
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        throw std::out_of_range("no scene has build index " + std::to_string(buildIndex));
    }
    pendingLoad = buildIndex;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name) {
    if (IndexOf(name) < 0) {
        throw std::invalid_argument("no scene named '" + std::string(name) + "' is registered");
    }
    pendingAsync = std::make_shared<AsyncOperation>();
    pendingAsync->sceneName = std::string(name);
    return pendingAsync;
}

// Unlike LoadScene, switches before returning: objects that do not survive are already freed when
// the caller goes on, so references to them must not be used.
void Engine::LoadSceneNow(std::string_view name) {
    int index = IndexOf(name);
    if (index < 0) {
        throw std::invalid_argument("no scene named '" + std::string(name) + "' is registered");
    }
    ProcessDestroys();
    SwitchScene(index);
}

void Engine::SwitchScene(int buildIndex) {
    // Everything that does not survive scene loads goes, with its full lifecycle.
    for (const auto& o : objects) {
        if (o->transform.parent == nullptr && o->scene != -1 && !o->destroyPending) {
            // Only queues, so the list being iterated does not change.
            Destroy(*o);
        }
    }
    ProcessDestroys();

    Scene old = activeScene;
    activeScene =
        Scene{sceneRegistry[static_cast<std::size_t>(buildIndex)].name, buildIndex, nextSceneHandle++};
    // If the builder throws, the old scene is already gone and activeScene names the new one, but
    // activeSceneChanged is not raised.
    buildingScene = activeScene.handle;
    try {
        sceneRegistry[static_cast<std::size_t>(buildIndex)].builder(*this);
    } catch (...) {
        buildingScene = 0;
        throw;
    }
    buildingScene = 0;
    activeSceneChanged.Invoke(old, activeScene);
}

void Engine::ProcessSceneLoad() {
    if (pendingAsync) {
        AsyncOperation& op = *pendingAsync;
        // Progress is simulated by counting frames. With asyncLoadFrames at 2 it reads 0.45, then
        // 0.9, and the third call switches scenes; without allowSceneActivation it waits at 0.9.
        if (op.progress < 0.9f) {
            ++op.framesLoaded;
            op.progress = std::min(0.9f, 0.9f * static_cast<float>(op.framesLoaded) /
                                             static_cast<float>(std::max(1, asyncLoadFrames)));
        } else if (op.allowSceneActivation) {
            // Moved out first, so that a load requested by the new scene's builder gets an empty
            // slot. A plain load pending at the same time is dropped, and done is set only once
            // the builder has succeeded.
            auto finished = std::move(pendingAsync);
            pendingLoad = -1;
            SwitchScene(IndexOf(finished->sceneName));
            finished->progress = 1.0f;
            finished->done = true;
            return;
        }
    }
    if (pendingLoad >= 0) {
        int index = pendingLoad;
        // Cleared before the switch, so a LoadScene call made by the builder is kept for the next
        // frame.
        pendingLoad = -1;
        SwitchScene(index);
    }
}

// ---------------------------------------------------------------- the frame

void Engine::AdvanceTime() {
    double raw = clock->NextFrameDelta();
    time.frameCount += 1;
    time.realTime = clock->RealTime();
    // A long stall or a negative delta is limited here, while realTime is left as the clock gives
    // it. A limited delta of 0.02 at timeScale 0.5 adds 0.02 to unscaledTime and 0.01 to
    // scaledTime.
    time.unscaledDelta = std::clamp(raw, 0.0, TimeState::MAXIMUM_DELTA);
    time.delta = time.unscaledDelta * time.timeScale;
    time.unscaledTime += time.unscaledDelta;
    time.scaledTime += time.delta;
}

void Engine::FixedSteps() {
    // Fixed steps catch up with scaled time; the tolerance keeps a step that lands exactly on a frame
    // boundary in that frame despite rounding.
    while (static_cast<double>(time.fixedStepCount + 1) * time.fixedDelta <= time.scaledTime + 1e-9) {
        time.fixedStepCount += 1;
        // Multiplied from the step count rather than summed, so rounding errors do not build up.
        // With a fixedDelta of 0.02 and scaledTime at 0.05, steps run at 0.02 and 0.04, and the
        // one at 0.06 waits.
        time.fixedTime = static_cast<double>(time.fixedStepCount) * time.fixedDelta;
        time.inFixedStep = true;
        // Components added during the step lie beyond n and wait for a later one.
        std::size_t n = components.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = components[i];
            if (c != nullptr && c->started && c->enabledState) {
                runningComponent = c;
                c->OnFixedUpdate();
                runningComponent = nullptr;
            }
        }
        physics.Integrate(static_cast<float>(time.fixedDelta));
        time.inFixedStep = false;
        routines.ResumeFixedStep();
    }
}

void Engine::StartAndUpdate() {
    // Components created by an OnStart are started in the same pass.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (c != nullptr && !c->started && c->enabledState) {
            // Set before the call, so OnStart is not repeated if it throws. A component started
            // here also gets its first OnUpdate in this frame, but its first OnFixedUpdate in a
            // later one, as fixed steps run earlier.
            c->started = true;
            runningComponent = c;
            c->OnStart();
            runningComponent = nullptr;
        }
    }
    // Components created during the updates wait for the next frame.
    std::size_t n = components.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components[i];
        if (c != nullptr && c->started && c->enabledState) {
            runningComponent = c;
            c->OnUpdate();
            runningComponent = nullptr;
        }
    }
}

// The order matters: input and screen size are fresh before game code runs, and destroyed objects
// stay allocated through rendering and end-of-frame routines. A newly loaded scene gets its first
// updates in the next frame.
void Engine::Frame() {
    runningComponent = nullptr; // left set by a callback that threw out of the last frame
    AdvanceTime();
    mainThread.Drain();
    pointer.Poll();
    ApplyScreen();
    FixedSteps();
    StartAndUpdate();
    routines.ResumeTimed();
    if (output != nullptr) {
        output->Render(*this);
    }
    routines.ResumeEndOfFrame();
    ProcessDestroys();
    ProcessSceneLoad();
    if (output != nullptr) {
        output->Present(*this);
    }
    frameFinished.Invoke();
}

void Engine::ApplyScreen() {
    for (Canvas* canvas : registries.enabledCanvases) {
        canvas->FollowScreen(screen);
    }
}

void Engine::RunFrames(int count) {
    // A quit request lets the current frame finish.
    for (int i = 0; i < count && !quitRequested; ++i) {
        Frame();
    }
}

void Engine::SetApplicationPaused(bool paused) {
    if (paused == applicationPaused) {
        return;
    }
    applicationPaused = paused;
    std::size_t n = components.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components[i];
        // Tests created rather than enabledState, so disabled components on active objects are
        // told as well.
        if (c != nullptr && c->created && !c->destroyPending && c->object->activeInHierarchy) {
            c->OnApplicationPause(paused);
        }
    }
    applicationPauseChanged.Invoke(paused);
}

// Runs once, whether called directly or by the destructor. This engine is made current for the
// duration, so that callbacks reach it and its services even when another engine is installed.
// Quitting is raised while all objects still exist; then every root goes, including those that
// survive scene loads.
void Engine::Shutdown() {
    if (shutDown) {
        return;
    }
    shutDown = true;
    Engine* saved = current;
    current = this;
    platform::Services* savedServices = platform::Services::Exchange(&services.platform);
    quitting.Invoke();
    for (const auto& o : objects) {
        if (o->transform.parent == nullptr) {
            Destroy(*o);
        }
    }
    ProcessDestroys();
    current = saved;
    platform::Services::Exchange(savedServices);
}

} // namespace engine
