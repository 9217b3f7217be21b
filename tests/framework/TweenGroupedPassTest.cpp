// The pass advances tweens group by group ahead of their turn; these tests hold it to what stepping and
// writing each tween in slot order gives, bit for bit, and to the rules for tweens changed before their turn.
#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/AudioSource.h"
#include "engine/Image.h"
#include "engine/Time.h"
#include "framework/TweenExtensions.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using ringfall::Ease;
using ringfall::Tween;
using ringfall::TweenCase;
using ringfall::TweenHandle;

namespace frameworktest {
namespace {

std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// One copy of a small ring scene and its tweens: a rotated, scaled container, a ring under it whose scale is
// tweened after its segments' moves were registered (so their world writes depend on the order), segments
// flying off on every curve, and a float tween that reads what the tweens before it wrote and writes a
// rotation that a later rotate tween overwrites.
struct RingCopy {
    std::vector<Transform*> segments;
    std::vector<engine::Image*> images;
    std::vector<engine::AudioSource*> sources;
    std::vector<float> heard;
    std::vector<TweenHandle> handles;
};

struct Heard {
    RingCopy* copy;
    void operator()(float v) const {
        copy->heard.push_back(v);
        // Reads a value written earlier in the pass and writes one a later tween writes again.
        Transform& first = *copy->segments.front();
        copy->heard.push_back(first.Position().x);
        first.SetLocalRotation(Quaternion::Euler(v * 30.0f, 0, 0));
    }
};

void BuildRing(engine::Engine& engine, RingCopy& copy, const std::string& name) {
    Transform& container = engine.CreateObject(name + " container").GetTransform();
    container.SetLocalRotation(Quaternion::Euler(0, 37, 0));
    container.SetLocalScale({1.3f, 0.9f, 1.1f});
    Transform& ring = engine.CreateObject(name + " ring", &container).GetTransform();
    ring.SetLocalPosition({0.5f, 2.0f, -0.25f});
    copy.handles.push_back(Tween::DoFloat(0.0f, 2.0f, 0.4f, Heard{&copy}).SetEasing(Ease::Type::SineInOut));
    for (int c = 0; c < Ease::TYPE_COUNT; ++c) {
        auto ease = static_cast<Ease::Type>(c);
        float time = 0.1f + 0.013f * static_cast<float>(c);
        Transform& s = engine.CreateObject(name + " segment", &ring).GetTransform();
        s.SetLocalPosition({static_cast<float>(c) * 0.1f, 0.0f, 1.0f});
        s.SetLocalRotation(Quaternion::Euler(0, static_cast<float>(c) * 11.6f, 0));
        copy.segments.push_back(&s);
        copy.handles.push_back(ringfall::DOMoveX(s, 4.0f - static_cast<float>(c), time).SetEasing(ease));
        copy.handles.push_back(ringfall::DOMoveY(s, 7.0f, time * 1.5f).SetEasing(ease));
        copy.handles.push_back(
            ringfall::DOLocalRotate(s, Quaternion::Euler(10, 200, -30), time).SetEasing(ease));
        copy.handles.push_back(ringfall::DOScale(s, Vector3(0.2f, 1.7f, 0.9f), time).SetEasing(ease));
        auto& image = engine.CreateObject(name + " image").AddComponent<engine::Image>();
        copy.images.push_back(&image);
        copy.handles.push_back(ringfall::DOFade(image, 0.1f, time, true).SetEasing(ease));
        auto& source = engine.CreateObject(name + " source").AddComponent<engine::AudioSource>();
        copy.sources.push_back(&source);
        copy.handles.push_back(ringfall::DOVolume(source, 0.3f, time).SetEasing(ease));
        copy.handles.push_back(
            Tween::DoFloat(-1.0f, 3.0f, time, [](float) {}).SetEasing(ease).OnComplete([] {}));
    }
    copy.handles.push_back(ringfall::DOScale(ring, 1.25f, 0.3f).SetEasing(Ease::Type::BackIn));
    copy.handles.push_back(
        ringfall::DOLocalRotate(*copy.segments.front(), Quaternion::Euler(0, 0, 90), 0.25f));
}

// Resuming a running tween changes nothing in its step but makes the pass take it on the general path: the
// virtual step and write, in slot order, as a pass without groups does.
struct ResumeAll {
    std::vector<TweenHandle>* handles;
    void operator()(float) const {
        for (const TweenHandle& h : *handles) {
            h.Resume();
        }
    }
};

void ExpectSame(const RingCopy& grouped, const RingCopy& general, int frame) {
    for (std::size_t i = 0; i < grouped.segments.size(); ++i) {
        const Transform& a = *grouped.segments[i];
        const Transform& b = *general.segments[i];
        SCOPED_TRACE("frame " + std::to_string(frame) + ", segment " + std::to_string(i));
        EXPECT_EQ(Bits(a.LocalPosition().x), Bits(b.LocalPosition().x));
        EXPECT_EQ(Bits(a.LocalPosition().y), Bits(b.LocalPosition().y));
        EXPECT_EQ(Bits(a.LocalPosition().z), Bits(b.LocalPosition().z));
        Quaternion qa = a.LocalRotation();
        Quaternion qb = b.LocalRotation();
        EXPECT_EQ(Bits(qa.x), Bits(qb.x));
        EXPECT_EQ(Bits(qa.y), Bits(qb.y));
        EXPECT_EQ(Bits(qa.z), Bits(qb.z));
        EXPECT_EQ(Bits(qa.w), Bits(qb.w));
        EXPECT_EQ(Bits(a.LocalScale().x), Bits(b.LocalScale().x));
        EXPECT_EQ(Bits(a.LocalScale().y), Bits(b.LocalScale().y));
        EXPECT_EQ(Bits(grouped.images[i]->color.a), Bits(general.images[i]->color.a));
        EXPECT_EQ(Bits(grouped.sources[i]->volume), Bits(general.sources[i]->volume));
    }
    ASSERT_EQ(grouped.heard.size(), general.heard.size());
    for (std::size_t i = 0; i < grouped.heard.size(); ++i) {
        EXPECT_EQ(Bits(grouped.heard[i]), Bits(general.heard[i])) << "frame " << frame << ", value " << i;
    }
}

// Builds both copies, the second taken on the general path, and compares them after every frame; halfway
// the tweens still running are given a longer duration from outside the pass.
void RunBothCopies(engine::Engine& engine) {
    testsupport::FrameSteps frames(engine);
    RingCopy grouped;
    RingCopy general;
    BuildRing(engine, grouped, "grouped");
    Tween::DoFloat(0, 1, 100.0f, ResumeAll{&general.handles});
    BuildRing(engine, general, "general");
    for (int frame = 0; frame < 70; ++frame) {
        if (frame == 12) {
            for (RingCopy* copy : {&grouped, &general}) {
                for (const TweenHandle& h : copy->handles) {
                    if (h) {
                        h.SetTime(h.Get()->Delay() * 1.5f);
                    }
                }
            }
        }
        frames.Step();
        ExpectSame(grouped, general, frame);
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
    EXPECT_EQ(Tween::TweensCount(), 1); // only the resumer is left
}

using TweenGroupedPassTest = TweenTest;

TEST_F(TweenGroupedPassTest, WritesWhatTheSlotOrderPassWritesOnEveryKindAndCurve) {
    RunBothCopies(engine);
}

// A real clock's step changes from frame to frame.
class UnevenClock final : public engine::Clock {
public:
    double NextFrameDelta() override {
        ++frames;
        elapsed += STEPS[frames % 3];
        return STEPS[frames % 3];
    }
    double RealTime() const override { return elapsed; }

private:
    static constexpr double STEPS[] = {1.0 / 60.0, 1.0 / 57.0, 1.0 / 63.0};
    int frames = 0;
    double elapsed = 0.0;
};

TEST(TweenGroupedPassUnevenClockTest, WritesWhatTheSlotOrderPassWritesWhenTheStepChanges) {
    engine::Engine engine(std::make_unique<UnevenClock>());
    engine.log.echo = false;
    Tween::Init();
    RunBothCopies(engine);
}

// A tween registered first that acts from its step callback once armed, so that it runs before the tweens
// made after it in the same pass.
struct WhenArmed {
    bool* armed;
    void (*act)(void* context);
    void* context;
    void operator()(float) const {
        if (*armed) {
            *armed = false;
            act(context);
        }
    }
};

// Float tweens from 0 to 1 hand the eased progress to their callback: each curve's grouped form against the
// curve itself, for progress over 0..1 (short of the end, where the tween completes), at the pieces' seams,
// and for a NaN progress set from outside (which stays NaN and takes the curve's general form) among tweens
// of the same chunks.
TEST_F(TweenGroupedPassTest, EveryCurveGivesItsOwnValueOverTheWholeProgress) {
    constexpr int TWEENS = 900;
    const float seams[] = {0.0f,        0.5f,  0.36363637f,
                           0.72727275f, 0.9f,  0.25f,
                           0.75f,       0.99f, std::numeric_limits<float>::quiet_NaN()};
    std::vector<float> heard(TWEENS);
    std::vector<TweenHandle> handles(TWEENS);
    for (int c = 0; c < Ease::TYPE_COUNT; ++c) {
        auto ease = static_cast<Ease::Type>(c);
        SCOPED_TRACE("curve " + std::to_string(c));
        for (int i = 0; i < TWEENS; ++i) {
            float* into = &heard[static_cast<std::size_t>(i)];
            handles[static_cast<std::size_t>(i)] =
                Tween::DoFloat(0.0f, 1.0f, 1.0e6f, [into](float v) { *into = v; }).SetEasing(ease);
            float p = i < static_cast<int>(std::size(seams)) ? seams[i] : static_cast<float>(i) / TWEENS;
            handles[static_cast<std::size_t>(i)].Get()->SetState(p);
        }
        frames.Step();
        const ringfall::EaseFunction& curve = Ease::GetFunction(ease);
        for (int i = 0; i < TWEENS; ++i) {
            float state = handles[static_cast<std::size_t>(i)].Get()->State();
            ASSERT_EQ(Bits(heard[static_cast<std::size_t>(i)]), Bits(curve(state)))
                << "tween " << i << " at progress " << state;
        }
        Tween::RemoveAll();
        frames.Step();
    }
}

// Giving a tween the duration it has changes nothing in its step but, like ResumeAll, makes the pass take it
// on the general path; unlike resuming, it keeps paused tweens paused.
struct Retime {
    std::vector<TweenHandle>* handles;
    void operator()(float) const {
        for (const TweenHandle& h : *handles) {
            if (TweenCase* t = h.Get()) {
                t->SetTime(t->Delay());
            }
        }
    }
};

// Tweens that keep leaving and joining their groups (paused, resumed, re-eased, retimed, killed, made anew)
// against copies that the pass takes on the general path: the same values every frame, on a clock whose
// step changes.
TEST(TweenGroupedPassChurnTest, TweensThatKeepChangingGroupsWriteWhatTheSlotOrderPassWrites) {
    engine::Engine engine(std::make_unique<UnevenClock>());
    engine.log.echo = false;
    Tween::Init();
    testsupport::FrameSteps frames(engine);
    constexpr int PAIRS = 150;
    struct Copy {
        std::vector<TweenHandle> handles;
        std::vector<float> heard;
    };
    Copy grouped, general;
    auto make = [](Copy& copy, int i) {
        float* into = &copy.heard[static_cast<std::size_t>(i)];
        copy.handles[static_cast<std::size_t>(i)] =
            Tween::DoFloat(-1.0f, 2.0f, 0.5f + 0.01f * static_cast<float>(i), [into](float v) {
                *into = v;
            }).SetEasing(static_cast<Ease::Type>(i % Ease::TYPE_COUNT));
    };
    for (Copy* copy : {&grouped, &general}) {
        copy->handles.resize(PAIRS);
        copy->heard.assign(PAIRS, 0.0f);
    }
    for (int i = 0; i < PAIRS; ++i) {
        make(grouped, i);
    }
    Tween::DoFloat(0, 1, 100.0f, Retime{&general.handles});
    for (int i = 0; i < PAIRS; ++i) {
        make(general, i);
    }
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int frame = 0; frame < 80; ++frame) {
        for (int n = 0; n < 40; ++n) {
            auto i = static_cast<int>(next() % PAIRS);
            std::uint32_t action = next() % 6;
            for (Copy* copy : {&grouped, &general}) {
                TweenHandle h = copy->handles[static_cast<std::size_t>(i)];
                switch (action) {
                case 0:
                    h.Pause();
                    break;
                case 1:
                    h.Resume();
                    break;
                case 2:
                    h.SetEasing(static_cast<Ease::Type>((i + frame) % Ease::TYPE_COUNT));
                    break;
                case 3:
                    if (h) {
                        h.SetTime(h.Get()->Delay() * 0.9f);
                    }
                    break;
                case 4:
                    h.Kill();
                    break;
                default:
                    if (!h.IsActive()) {
                        make(*copy, i);
                    }
                    break;
                }
            }
        }
        frames.Step();
        for (int i = 0; i < PAIRS; ++i) {
            ASSERT_EQ(Bits(grouped.heard[static_cast<std::size_t>(i)]),
                      Bits(general.heard[static_cast<std::size_t>(i)]))
                << "frame " << frame << ", tween " << i;
        }
    }
}

TEST_F(TweenGroupedPassTest, ATweenChangedBeforeItsTurnStepsWithWhatItWasChangedTo) {
    struct Scene {
        TweenHandle a, b, c;
        std::vector<float> retimed, reEased, paused, seenState;
    } scene;
    bool armed = false;
    auto change = [](void* context) {
        auto& sc = *static_cast<Scene*>(context);
        // Read before its turn: the progress it had before this pass.
        sc.seenState.push_back(sc.a.Get()->State());
        sc.a.SetTime(0.5f);
        sc.b.SetEasing(Ease::Type::QuadIn);
        sc.c.Pause();
    };
    Tween::DoFloat(0, 1, 1000.0f, WhenArmed{&armed, change, &scene});
    scene.a = Tween::DoFloat(0, 1, 1.0f, [&scene](float v) { scene.retimed.push_back(v); });
    scene.b = Tween::DoFloat(0, 1, 1.0f, [&scene](float v) { scene.reEased.push_back(v); });
    scene.c = Tween::DoFloat(0, 1, 1.0f, [&scene](float v) { scene.paused.push_back(v); });
    frames.Run(3);
    armed = true;
    frames.Step();
    const float step = static_cast<float>(engine.time.delta);

    // On the linear curve from 0 to 1 the value heard is the progress.
    ASSERT_EQ(scene.retimed.size(), 4u);
    ASSERT_EQ(scene.seenState.size(), 1u);
    EXPECT_EQ(scene.seenState[0], scene.retimed[2]);
    EXPECT_EQ(scene.retimed[3], scene.retimed[2] + step / 0.5f);
    ASSERT_EQ(scene.reEased.size(), 4u);
    float p = scene.reEased[2] + step / 1.0f;
    EXPECT_EQ(scene.reEased[3], p * p);
    ASSERT_EQ(scene.paused.size(), 3u);
    EXPECT_EQ(scene.c.Get()->State(), scene.paused[2]);
}

TEST_F(TweenGroupedPassTest, ACallbackThatStopsTimeFreezesTheScaledTweensAfterIt) {
    bool armed = false;
    auto stopTime = [](void*) { engine::Time::SetTimeScale(0.0f); };
    Tween::DoFloat(0, 1, 1000.0f, WhenArmed{&armed, stopTime, nullptr});
    auto& frozen = MakeTransform("frozen");
    auto& moving = MakeTransform("moving");
    auto s = ringfall::DOMoveX(frozen, 10.0f, 1.0f);
    auto u = ringfall::DOMoveX(moving, 10.0f, 1.0f, true);
    frames.Step();
    float stateBefore = s.Get()->State();
    float xBefore = frozen.Position().x;
    float unscaledBefore = u.Get()->State();
    armed = true;
    frames.Step();
    EXPECT_EQ(s.Get()->State(), stateBefore);
    EXPECT_EQ(frozen.Position().x, xBefore);
    EXPECT_GT(u.Get()->State(), unscaledBefore);
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(TweenGroupedPassTest, TweensAfterOneWhoseCallbackThrowsAreNotAdvanced) {
    auto& t = MakeTransform();
    Tween::DelayedCall(0.0f, [] { throw std::runtime_error("callback failed"); });
    auto later = ringfall::DOScale(t, 3.0f, 1.0f);
    // What escapes the engine's own frame: the frame step would catch it.
    EXPECT_THROW(engine.Frame(), std::runtime_error);
    EXPECT_EQ(later.Get()->State(), 0.0f);
    EXPECT_EQ(t.LocalScale(), Vector3(1, 1, 1));
    frames.Step();
    EXPECT_EQ(later.Get()->State(), static_cast<float>(engine.time.delta) / 1.0f);
}

TEST_F(TweenGroupedPassTest, EachEngineHasARegistryOfItsOwn) {
    auto mine = LongTween();
    {
        engine::Engine other(std::make_unique<engine::FixedClock>(1.0 / 60.0));
        other.log.echo = false;
        EXPECT_EQ(Tween::TweensCount(), 0);
        Tween::Init();
        Tween::DelayedCall(1000.0f, [] {});
        Tween::DelayedCall(1000.0f, [] {});
        EXPECT_EQ(Tween::TweensCount(), 2);
        testsupport::FrameSteps otherFrames(other);
        otherFrames.Step();
        EXPECT_EQ(ringfall::TweenRegistry::Of(engine).TweensCount(), 1);
    }
    EXPECT_EQ(Tween::TweensCount(), 1);
    EXPECT_EQ(Tween::Tweens()[0], mine.Get());
    EXPECT_NO_THROW(Tween::NextFrame([] {})); // this engine's host is still there
}

TEST(TweenRegistryPerEngineTest, AFreshEngineInThePlaceOfAnOldOneStartsEmpty) {
    std::optional<engine::Engine> engine;
    engine.emplace(std::make_unique<engine::FixedClock>(1.0 / 60.0));
    engine->log.echo = false;
    Tween::DelayedCall(1000.0f, [] {}); // no host: the registry is there without one
    Tween::DelayedCall(1000.0f, [] {});
    engine::Engine* before = &*engine;
    engine.reset();
    engine.emplace(std::make_unique<engine::FixedClock>(1.0 / 60.0));
    ASSERT_EQ(&*engine, before);
    EXPECT_EQ(Tween::TweensCount(), 0);
    EXPECT_EQ(Tween::MaxActiveLookupID(), -1);
    Tween::Init();
    int calls = 0;
    Tween::DelayedCall(0.0f, [&calls] { ++calls; });
    testsupport::FrameSteps frames(*engine);
    frames.Step();
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace frameworktest
