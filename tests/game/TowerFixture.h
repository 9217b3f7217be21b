// A fresh engine on the fixed clock with the tween host, an in-memory preference store, recorded analytics
// and a fake device, plus small ring templates and levels built in code.
#pragma once

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "app/AudioController.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "framework/Tween.h"
#include "game/LevelDatabase.h"
#include "game/Platform.h"
#include "platform/Analytics.h"
#include "platform/Device.h"
#include "platform/FakeDevice.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/RecordingAnalytics.h"
#include "tests/support/FrameSteps.h"

namespace gametest {

class TowerTest : public ::testing::Test {
protected:
    TowerTest() : engine(std::make_unique<engine::FixedClock>(1.0 / 60.0)) {
        engine.log.echo = false;
        ringfall::Tween::Init();
        platform::Preferences::SetCurrent(&prefs);
        platform::Analytics::SetCurrent(&analytics);
        platform::Device::SetCurrent(&device);
        engine.CreateObject("AudioController").AddComponent<ringfall::AudioController>();
    }
    ~TowerTest() override { engine.Shutdown(); }

    // A ring of `segments` segments of equal sweep around +y, segment i starting at i * 360/segments degrees
    // (from +x towards +z); each segment sits at its centroid, its +x pointing outwards.
    static engine::Template RingTemplate(int segments) {
        return engine::Template("Ring", [segments](engine::Engine& e, engine::SceneObject& root) {
            auto& ring = root.AddComponent<ringfall::Platform>();
            float sweep = 360.0f / static_cast<float>(segments);
            for (int i = 0; i < segments; ++i) {
                auto& seg = e.CreateObject("Segment" + std::to_string(i), &root.GetTransform());
                float mid = sweep * (static_cast<float>(i) + 0.5f);
                seg.GetTransform().SetLocalPosition(
                    {std::cos(mid * engine::DEG2RAD), 0, std::sin(mid * engine::DEG2RAD)});
                seg.GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, -mid, 0));
                auto& c = seg.AddComponent<engine::RingSegmentCollider>();
                c.axisCenter = {-1, 0, 0};
                c.innerRadius = 0.5f;
                c.outerRadius = 1.5f;
                c.startAngle = -sweep / 2;
                c.sweepAngle = sweep;
                seg.AddComponent<engine::MeshRenderer>();
                ring.platformParts.push_back(&seg.GetTransform());
            }
        });
    }

    // A database of `levelCount` levels of `rings` rings each (every ring: an obstacle in segment 1 only).
    std::unique_ptr<ringfall::LevelDatabase> Database(int levelCount, int rings, int segments = 8) {
        auto db = std::make_unique<ringfall::LevelDatabase>();
        ringfall::LevelPlatformType type;
        type.name = "ring";
        type.elementsAmount = segments;
        type.templateId = "ring";
        type.ringTemplate = RingTemplate(segments);
        db->levelPlatformTypes.push_back(std::move(type));
        auto preset = std::make_shared<ringfall::LevelColorPreset>();
        preset->endColor = engine::Color(0.2f, 0.4f, 0.6f, 1);
        preset->startColor = engine::Color(1, 0.8f, 0.0f, 1);
        db->levelColorPresets.push_back(preset);
        for (int l = 0; l < levelCount; ++l) {
            ringfall::Level level;
            for (int r = 0; r < rings; ++r) {
                ringfall::LevelBytes bytes;
                bytes.data.assign(static_cast<std::size_t>(segments), 0);
                bytes.data[1] = 1;
                level.levelPlatformsData.push_back(bytes);
            }
            db->levels.push_back(std::move(level));
        }
        db->Init();
        return db;
    }

    platform::MemoryPreferenceStore prefs;
    platform::RecordingAnalytics analytics;
    platform::FakeDevice device{platform::Platform::Headless, "/nonexistent/data", "/nonexistent/cache"};
    engine::Material defaultMaterial{"Default"};
    engine::Material obstacleMaterial{"Obstacle", engine::Color(0.1f, 0.1f, 0.1f)};
    engine::Engine engine;
    testsupport::FrameSteps frames{engine};
};

} // namespace gametest
