#include <cstring>
#include <gtest/gtest.h>
#include <random>

#include "EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, WorldPlacementComposesParentPositionRotationAndScale) {
    auto& parent = Make("p");
    parent.GetTransform().SetPosition({1, 2, 3});
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    auto& child = Make("c", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({1, 0, 0});
    // Turning 90 degrees about y takes +x to -z.
    ExpectNear(child.GetTransform().Position(), {1, 2, 1});
    child.GetTransform().SetPosition({1, 5, 3});
    ExpectNear(child.GetTransform().LocalPosition(), {0, 1.5f, 0});
    ExpectNear(child.GetTransform().LossyScale(), {2, 2, 2});
}

TEST_F(TransformTest, SetParentKeepsWorldPlacementOrLocalValues) {
    auto& parent = Make("p");
    parent.GetTransform().SetPosition({0, 10, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 45, 0});
    auto& a = Make("a");
    a.GetTransform().SetPosition({3, 0, 0});
    a.GetTransform().SetParent(&parent.GetTransform(), true);
    ExpectNear(a.GetTransform().Position(), {3, 0, 0});
    EXPECT_NEAR(Quaternion::Angle(a.GetTransform().Rotation(), Quaternion::Identity()), 0, 1e-2f);

    auto& b = Make("b");
    b.GetTransform().SetPosition({3, 0, 0});
    b.GetTransform().SetParent(&parent.GetTransform(), false);
    ExpectNear(b.GetTransform().LocalPosition(), {3, 0, 0});
    EXPECT_NEAR(b.GetTransform().Position().y, 10, 1e-4f);
    EXPECT_THROW(parent.GetTransform().SetParent(&b.GetTransform()), std::invalid_argument);
}

TEST_F(TransformTest, EulerAnglesRoundTripThroughQuaternions) {
    const Vector3 cases[] = {{0, 0, 0},   {10, 20, 30}, {0, 50, 0},    {350, 180, 5},
                             {89, 10, 0}, {270, 0, 0},  {45, 300, 120}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        Quaternion back = Quaternion::Euler(q.EulerAngles());
        EXPECT_NEAR(Quaternion::Angle(q, back), 0, 0.05f) << e.x << "," << e.y << "," << e.z;
    }
    ExpectNear(Quaternion::Euler(0, 50, 0).EulerAngles(), {0, 50, 0});
    // Applied about z, then x, then y.
    Quaternion q = Quaternion::Euler(90, 90, 0);
    ExpectNear(q * Vector3{0, 0, 1},
               Quaternion::Euler(0, 90, 0) * (Quaternion::Euler(90, 0, 0) * Vector3{0, 0, 1}));
}

TEST_F(TransformTest, RotateTurnsAboutLocalAxes) {
    auto& o = Make("o");
    for (int i = 0; i < 6; ++i) {
        o.GetTransform().Rotate({0, 10, 0});
    }
    EXPECT_NEAR(o.GetTransform().EulerAngles().y, 60, 1e-3f);
}

// The world placement as a walk up the hierarchy computes it on every read, with nothing kept.
struct Walked {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

Walked Walk(const Transform& t) {
    if (t.Parent() == nullptr) {
        return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    }
    Walked p = Walk(*t.Parent());
    return {p.rotation * Vector3::Scale(p.scale, t.LocalPosition()) + p.position,
            (p.rotation * t.LocalRotation()).Normalized(), Vector3::Scale(p.scale, t.LocalScale())};
}

template <class T> bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Kept placements must be the walked ones bit for bit, or the game would drift from its recorded runs.
::testing::AssertionResult MatchesWalk(const Transform& t) {
    Walked w = Walk(t);
    if (SameBits(t.Position(), w.position) && SameBits(t.Rotation(), w.rotation) &&
        SameBits(t.LossyScale(), w.scale)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "kept placement of '" << t.Object().name << "' is stale";
}

// A tower four levels deep (tower, container, ring, segments), changed at every level in turn while only
// some of the transforms have been read since the last change: a change must reach every kept placement
// below it, including those under a transform that nobody has read.
TEST_F(TransformTest, KeptWorldPlacementFollowsEveryKindOfChangeAtEveryLevel) {
    auto& tower = Make("tower");
    auto& container = Make("container", &tower.GetTransform());
    auto& ring = Make("ring", &container.GetTransform());
    auto& a = Make("a", &ring.GetTransform());
    auto& b = Make("b", &ring.GetTransform());
    auto& other = Make("other");
    other.GetTransform().SetPosition({4, -1, 2});
    other.GetTransform().SetLocalEulerAngles({10, 20, 30});
    std::vector<Transform*> all{&tower.GetTransform(), &container.GetTransform(), &ring.GetTransform(),
                                &a.GetTransform(),     &b.GetTransform(),         &other.GetTransform()};
    tower.GetTransform().SetPosition({0, 1, 0});
    container.GetTransform().SetLocalScale({1.5f, 1, 1.5f});
    ring.GetTransform().SetLocalPosition({0, 3.5f, 0});
    a.GetTransform().SetLocalPosition({-1.075f, 0, 0.2f});
    b.GetTransform().SetLocalPosition({0.3f, 0, -1.075f});

    using Change = void (*)(Transform&, Transform&);
    const Change changes[] = {
        [](Transform& t, Transform&) {
            t.SetLocalPosition(t.LocalPosition() + Vector3{0.25f, -0.5f, 1});
        },
        [](Transform& t, Transform&) {
            t.SetLocalRotation(Quaternion::Euler(5, 33, -7) * t.LocalRotation());
        },
        [](Transform& t, Transform&) {
            t.SetLocalEulerAngles({0, 71, 12});
        },
        [](Transform& t, Transform&) {
            t.SetLocalScale({0.5f, 2, 1.25f});
        },
        [](Transform& t, Transform&) {
            t.Rotate({0, 1.2f, 0});
        },
        [](Transform& t, Transform&) {
            t.Rotate({3, 0, 4}, true);
        },
        [](Transform& t, Transform&) {
            t.SetPosition({1, 2, 3});
        },
        [](Transform& t, Transform&) { t.SetRotation(Quaternion::Euler(20, 40, 60)); },
        [](Transform& t, Transform& o) { t.SetParent(&o, true); },
        [](Transform& t, Transform& o) { t.SetParent(&o, false); },
    };
    std::mt19937 pick(12);
    for (int round = 0; round < 400; ++round) {
        // Read a random few, so that clean and stale placements sit side by side when the change comes.
        for (Transform* t : all) {
            if (pick() % 2 == 0) {
                (void)t->Position();
            }
        }
        Transform& target = *all[pick() % 5];
        Transform* to = nullptr;
        for (Transform* t : all) {
            // A new parent anywhere that is not below the target (or nowhere, as a root).
            if (t != &target && !t->IsChildOf(target) && pick() % 3 == 0) {
                to = t;
            }
        }
        std::size_t c = pick() % std::size(changes);
        if (to == nullptr && c >= 8) {
            target.SetParent(nullptr, c == 8);
        } else {
            changes[c](target, to != nullptr ? *to : other.GetTransform());
        }
        for (Transform* t : all) {
            ASSERT_TRUE(MatchesWalk(*t)) << "round " << round << ", change " << c;
        }
    }
}

// Objects the engine makes under a parent whose placement has been read, and a parent read before its child.
TEST_F(TransformTest, ChildrenMadeUnderAReadParentStartFromItsPlacement) {
    auto& p = Make("p");
    p.GetTransform().SetPosition({0, 5, 0});
    p.GetTransform().SetLocalEulerAngles({0, 90, 0});
    auto& mid = Make("mid", &p.GetTransform());
    mid.GetTransform().SetLocalPosition({1, 0, 0});
    ExpectNear(mid.GetTransform().Position(), {0, 5, -1});
    auto& leaf = Make("leaf", &mid.GetTransform());
    leaf.GetTransform().SetLocalPosition({0, 1, 0});
    EXPECT_TRUE(MatchesWalk(leaf.GetTransform()));
    p.GetTransform().SetPosition({0, 6, 0});
    EXPECT_TRUE(MatchesWalk(leaf.GetTransform()));
    ExpectNear(leaf.GetTransform().Position(), {0, 7, -1});
}

} // namespace
