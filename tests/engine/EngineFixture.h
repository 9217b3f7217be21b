// A fresh engine on the fixed clock (60 frames per second) for each test, with a log that stays quiet.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : engine(std::make_unique<engine::FixedClock>(1.0 / 60.0)) { engine.log.echo = false; }

    engine::SceneObject& Make(const std::string& name, engine::Transform* parent = nullptr,
                              bool active = true) {
        return engine.CreateObject(name, parent, active);
    }

    // Declared before the engine so that it outlives the steps the engine runs while shutting down.
    std::vector<std::string> journal;
    engine::Engine engine;
};

// Records lifecycle steps as "name:Step" into a shared journal.
class Recorder : public engine::Component {
public:
    Recorder(std::vector<std::string>& journal, std::string label)
        : journal(&journal), label(std::move(label)) {}

    std::vector<std::string>* journal;
    std::string label;

protected:
    void Note(const char* step) { journal->push_back(label + ":" + step); }
    void OnCreate() override { Note("Create"); }
    void OnEnable() override { Note("Enable"); }
    void OnStart() override { Note("Start"); }
    void OnUpdate() override { Note("Update"); }
    void OnFixedUpdate() override { Note("Fixed"); }
    void OnDisable() override { Note("Disable"); }
    void OnDestroy() override { Note("Destroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
};

} // namespace enginetest
