// Scenes: registered by name with a builder that creates their objects, loaded one at a time.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Engine;

struct Scene {
    std::string name;
    int buildIndex = -1; // order of registration; -1: no scene
    int handle = 0;      // distinct for every load, so a reload is a new scene

    bool IsValid() const { return buildIndex >= 0; }
};

using SceneBuilder = std::function<void(Engine&)>;

// A background load. Progress runs from 0 to 0.9 over a few frames and holds there until activation is
// allowed; the switch then happens at the end of that frame and the operation is done.
class AsyncOperation {
public:
    float Progress() const { return progress; }
    bool IsDone() const { return done; }
    bool allowSceneActivation = true;

private:
    friend class Engine;
    std::string sceneName;
    float progress = 0;
    int framesLoaded = 0;
    bool done = false;
};

} // namespace engine
