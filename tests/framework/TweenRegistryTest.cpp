/*
 * Checks the bookkeeping of the fixed-size slot table that holds registered tweens. Killing only
 * queues a tween; the end of the next pass empties its slot, and the gap is closed at the start of
 * the following pass or by the next registration, whichever comes first. In between, the tween
 * count is lower than the highest used slot suggests, so loops over the table must skip empty
 * slots and go up to the top mark rather than the count. Capacity is tested at its limit, where
 * killed tweens still take up room.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

#include "TweenFixture.h"
#include "framework/TweenExtensions.h"

using ringfall::Tween;
using ringfall::TweenCase;
using ringfall::TweenHandle;

namespace frameworktest {
namespace {

class TweenRegistryTest : public TweenTest {
protected:
    // Returns the handles in creation order, so on an empty registry the index of a handle is also
    // the slot of its tween.
    std::vector<TweenHandle> MakeLong(int n) {
        std::vector<TweenHandle> made;
        for (int i = 0; i < n; ++i) {
            made.push_back(LongTween());
        }
        return made;
    }
    // Slots 0..count-1 hold exactly `expected`, in order, each knowing its slot; nothing above them.
    static void ExpectCompact(const std::vector<TweenCase*>& expected) {
        const auto& slots = Tween::Tweens();
        ASSERT_EQ(Tween::TweensCount(), static_cast<int>(expected.size()));
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (i < expected.size()) {
                EXPECT_EQ(slots[i], expected[i]) << "slot " << i;
                EXPECT_EQ(slots[i]->activeId, static_cast<int>(i)) << "slot " << i;
            } else {
                EXPECT_EQ(slots[i], nullptr) << "slot " << i;
            }
        }
        // The marks of a closed-up table: the top is the last used slot, or -1 when there is none,
        // and a reorganize mark of -1 means there is no gap.
        EXPECT_EQ(Tween::MaxActiveLookupID(), static_cast<int>(expected.size()) - 1);
        EXPECT_EQ(Tween::ReorganizeFromID(), -1);
        EXPECT_FALSE(Tween::RequiresActiveReorganization());
    }
};

TEST_F(TweenRegistryTest, RegistrationFillsSlotsInOrder) {
    EXPECT_FALSE(Tween::HasActiveTweens());
    EXPECT_EQ(Tween::MaxActiveLookupID(), -1);
    auto made = MakeLong(3);
    ExpectCompact({made[0].Get(), made[1].Get(), made[2].Get()});
    EXPECT_TRUE(Tween::HasActiveTweens());
    for (const auto& h : made) {
        EXPECT_TRUE(h.Get()->isActive);
        EXPECT_FALSE(h.Get()->isPaused);
        EXPECT_FALSE(h.Get()->isUnscaled);
        EXPECT_EQ(h.Get()->State(), 0.0f);
    }
}

TEST_F(TweenRegistryTest, RemovalEmptiesSlotsAndTheNextPassClosesThemUp) {
    auto made = MakeLong(8);
    std::vector<TweenCase*> survivors;
    // Leaves out 2 and 5, the two killed below; the survivors must keep their relative order when
    // they move down.
    for (int i : {0, 1, 3, 4, 6, 7}) {
        survivors.push_back(made[static_cast<std::size_t>(i)].Get());
    }
    frames.Step();
    // Killed with the higher slot first, yet the mark must end at 2, the lowest gap, since
    // compaction starts there and a mark at 5 would leave slot 2 empty.
    made[5].Kill();
    made[2].Kill();
    frames.Step(); // removal at the end of this pass
    EXPECT_EQ(Tween::TweensCount(), 6);
    EXPECT_EQ(Tween::Tweens()[2], nullptr);
    EXPECT_EQ(Tween::Tweens()[5], nullptr);
    EXPECT_TRUE(Tween::RequiresActiveReorganization());
    EXPECT_EQ(Tween::ReorganizeFromID(), 2);
    // The top stays at 7 although six tweens remain, because nothing has moved yet.
    EXPECT_EQ(Tween::MaxActiveLookupID(), 7);
    EXPECT_TRUE(Tween::KillingTweens().empty());

    frames.Step(); // compaction at the start of this pass
    ExpectCompact(survivors);
}

TEST_F(TweenRegistryTest, EmptyingOnlyTheHighestSlotLowersTheTopByOne) {
    auto made = MakeLong(4);
    made[3].Kill();
    frames.Step();
    // A gap at the very top is marked too, although no tween has to move down; the next pass only
    // lowers the top from 3 to 2.
    EXPECT_EQ(Tween::ReorganizeFromID(), 3);
    frames.Step();
    ExpectCompact({made[0].Get(), made[1].Get(), made[2].Get()});
}

TEST_F(TweenRegistryTest, EmptyingEverySlotResetsTheMarks) {
    MakeLong(3);
    Tween::RemoveAll();
    frames.Step();
    EXPECT_FALSE(Tween::HasActiveTweens());
    auto next = LongTween(); // registration compacts first
    ExpectCompact({next.Get()});
}

TEST_F(TweenRegistryTest, RegistrationAfterARemovalTakesTheSlotAfterTheSurvivors) {
    auto made = MakeLong(5);
    made[1].Kill();
    frames.Step();
    // The gap in slot 1 is not reused directly: the four survivors close up into slots 0 to 3 and
    // the new tween gets slot 4, so slot order stays creation order.
    auto next = LongTween();
    ExpectCompact({made[0].Get(), made[2].Get(), made[3].Get(), made[4].Get(), next.Get()});
}

TEST_F(TweenRegistryTest, BulkOperationsReachTweensAboveEmptiedSlots) {
    auto made = MakeLong(4);
    made[1].Kill();
    frames.Step();
    // Three registered tweens, one of them still in slot 3 until the registry is closed up.
    Tween::PauseAll();
    for (int i : {0, 2, 3}) {
        EXPECT_TRUE(made[static_cast<std::size_t>(i)].Get()->isPaused) << i;
    }
    // Gives ResumeAll a mix of running and paused tweens. The one in slot 3 is the telling case,
    // as a loop bounded by the count of 3 would stop at slot 2.
    made[2].Resume();
    made[3].Pause();
    Tween::ResumeAll();
    for (int i : {0, 2, 3}) {
        EXPECT_FALSE(made[static_cast<std::size_t>(i)].Get()->isPaused) << i;
    }
}

TEST_F(TweenRegistryTest, RemoveAllOnlyKillsAndTheTweensLeaveOnTheNextPass) {
    int calls = 0;
    Tween::DelayedCall(0.0f, [&calls] { ++calls; });
    auto paused = LongTween().Pause();
    Tween::RemoveAll();
    // Both tweens are still counted but already inactive, so the zero-duration call does not fire
    // in the pass that removes it.
    EXPECT_EQ(Tween::TweensCount(), 2);
    EXPECT_FALSE(paused.Get()->isActive);
    EXPECT_EQ(Tween::KillingTweens().size(), 2u);
    frames.Step();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Tween::TweensCount(), 0);
}

TEST_F(TweenRegistryTest, KillingTwiceQueuesTheTweenOnce) {
    auto made = MakeLong(2);
    made[0].Kill();
    made[0].Kill();
    EXPECT_EQ(Tween::KillingTweens().size(), 1u);
    frames.Step();
    EXPECT_EQ(Tween::TweensCount(), 1);
    // Still in slot 1, as removal alone moves nothing. A second queue entry would have had the
    // same tween removed twice.
    EXPECT_EQ(Tween::Tweens()[1], made[1].Get());
}

TEST_F(TweenRegistryTest, TheTweenBeyondCapacityFailsAndTheOthersRunOn) {
    int fired = 0;
    std::vector<TweenHandle> made;
    // Fills every slot, so the next creation has nowhere to go.
    for (int i = 0; i < Tween::DEFAULT_MAX_TWEENS; ++i) {
        made.push_back(Tween::DelayedCall(0.05f, [&fired] { ++fired; }));
    }
    auto& target = MakeTransform();
    target.SetPosition({1, 2, 3});
    EXPECT_THROW(Tween::DelayedCall(0.05f, [] {}), std::out_of_range);
    // A failed creation must not leave a half-made tween behind: the count stays at the maximum,
    // and the target is still at (1, 2, 3) after the frames in which the move would have run.
    EXPECT_THROW(ringfall::DOMoveX(target, 10.0f, 0.05f), std::out_of_range);
    EXPECT_EQ(Tween::TweensCount(), Tween::DEFAULT_MAX_TWEENS);
    EXPECT_EQ(Tween::MaxActiveLookupID(), Tween::DEFAULT_MAX_TWEENS - 1);
    EXPECT_EQ(Tween::Tweens().back(), made.back().Get());

    frames.Run(3);
    EXPECT_EQ(fired, Tween::DEFAULT_MAX_TWEENS);
    EXPECT_EQ(target.Position(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(Tween::TweensCount(), 0);
    EXPECT_NO_THROW(Tween::DelayedCall(0.05f, [] {}));
}

TEST_F(TweenRegistryTest, KilledTweensCountTowardsCapacityUntilRemoved) {
    for (int i = 0; i < Tween::DEFAULT_MAX_TWEENS; ++i) {
        LongTween();
    }
    Tween::RemoveAll();
    // The kills free no slot until a pass has removed the tweens, so code that replaces all tweens
    // at full capacity has to let a frame go by first.
    EXPECT_THROW(LongTween(), std::out_of_range);
    frames.Step();
    EXPECT_NO_THROW(LongTween());
}

} // namespace
} // namespace frameworktest
