// A fresh engine on the fixed clock with the tween host, an in-memory preference store, a fake device whose
// folders are a fresh temporary folder, and a frame output that reads back a known picture.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "../platform/TempFolder.h"
#include "engine/Engine.h"
#include "framework/Tween.h"
#include "platform/Device.h"
#include "platform/FakeDevice.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Preferences.h"
#include "tests/support/FrameSteps.h"

namespace uitest {

// Counts the frames it draws and reads back a picture in which every pixel tells where it is.
class FakeScreen final : public engine::FrameOutput {
public:
    static std::array<std::uint8_t, 3> Pattern(int x, int y) {
        return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                static_cast<std::uint8_t>(x * 3 + y * 5)};
    }

    void Render(engine::Engine& /*engine*/) override { ++renders; }

    bool ReadScreen(engine::Engine& /*engine*/, int x, int y, int w, int h,
                    std::vector<std::uint8_t>& rgb) override {
        rendersAtRead = renders;
        if (onRead) {
            onRead();
        }
        if (!readable) {
            return false;
        }
        rgb.clear();
        for (int row = 0; row < h; ++row) {
            for (int col = 0; col < w; ++col) {
                auto p = Pattern(x + col, y + row);
                rgb.insert(rgb.end(), p.begin(), p.end());
            }
        }
        return true;
    }

    bool readable = true;
    int renders = 0;
    int rendersAtRead = -1;
    std::function<void()> onRead;
};

class UiTest : public ::testing::Test {
protected:
    explicit UiTest(double frameSeconds = 1.0 / 60.0)
        : device(platform::Platform::Headless, folder / "data", folder / "cache"),
          engine(std::make_unique<engine::FixedClock>(frameSeconds)) {
        std::filesystem::create_directories(device.TemporaryCacheFolder());
        engine.log.echo = false;
        engine.output = &screen;
        ringfall::Tween::Init();
        platform::Preferences::SetCurrent(&prefs);
        platform::Device::SetCurrent(&device);
    }
    ~UiTest() override { engine.Shutdown(); }

    engine::SceneObject& Make(const std::string& name, engine::SceneObject* parent = nullptr,
                              bool active = true) {
        return engine.CreateObject(name, parent != nullptr ? &parent->GetTransform() : nullptr, active);
    }
    template <class T> T& MakeWidget(const std::string& name, engine::SceneObject* parent) {
        return Make(name, parent).AddComponent<T>();
    }

    bool LogHas(engine::LogLevel level, const std::string& message, const std::string& context) const {
        for (const auto& e : engine.log.Entries()) {
            if (e.level == level && e.message == message && e.context == context) {
                return true;
            }
        }
        return false;
    }

    // Declared before the engine so that they outlive the steps it runs while shutting down.
    platform::testing::TempFolder folder;
    platform::MemoryPreferenceStore prefs;
    platform::FakeDevice device;
    FakeScreen screen;
    engine::Engine engine;
    testsupport::FrameSteps frames{engine};
};

} // namespace uitest
