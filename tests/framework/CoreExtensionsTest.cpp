/*
 * Exercises small helpers for containers, random choice, vectors and colours with fixed inputs and
 * exact expected values. Only the random draw is checked by its set of outcomes.
 */
#include "framework/CoreExtensions.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "engine/Engine.h"

using engine::Color;
using engine::Vector3;
using ringfall::CoreExtensions;

namespace frameworktest {
namespace {

TEST(CoreExtensionsTest, IsNullOrEmpty) {
    const std::vector<int>* absent = nullptr;
    std::vector<int> empty;
    std::vector<int> one{7};
    EXPECT_TRUE(CoreExtensions::IsNullOrEmpty(absent));
    EXPECT_TRUE(CoreExtensions::IsNullOrEmpty(&empty));
    EXPECT_TRUE(CoreExtensions::IsNullOrEmpty(empty));
    EXPECT_FALSE(CoreExtensions::IsNullOrEmpty(&one));
    EXPECT_FALSE(CoreExtensions::IsNullOrEmpty(one));
}

TEST(CoreExtensionsTest, GetRandomItemDrawsEveryElementAndRefusesAnEmptyArray) {
    engine::Engine e(std::make_unique<engine::FixedClock>());
    std::array<int, 1> single{42};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(CoreExtensions::GetRandomItem(single), 42);
    }
    std::vector<int> three{1, 2, 3};
    std::set<int> drawn;
    // With even odds, the chance that 200 draws miss one of three elements is about 3 * (2/3)^200,
    // far too small to make the test flicker.
    for (int i = 0; i < 200; ++i) {
        drawn.insert(CoreExtensions::GetRandomItem(three));
    }
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 3}));
    // An empty container has no element to return, so the draw throws.
    EXPECT_THROW(CoreExtensions::GetRandomItem(std::vector<int>{}), std::out_of_range);
}

TEST(CoreExtensionsTest, ComponentReplacements) {
    EXPECT_EQ(CoreExtensions::SetY({1, 2, 3}, 5), Vector3(1, 5, 3));
    EXPECT_EQ(CoreExtensions::SetZ({1, 2, 3}, 5), Vector3(1, 2, 5));
    struct Case {
        int aValue;
        float alpha;
    };
    const Color base{0.1f, 0.2f, 0.3f, 0.9f};
    // Alpha is given as 0 to 255 and stored as value / 255, so 128 becomes about 0.502. It
    // replaces the base's 0.9 and does not multiply it, and the other channels stay as they were.
    for (Case c : {Case{0, 0.0f}, Case{255, 1.0f}, Case{128, 128.0f / 255.0f}}) {
        Color out = CoreExtensions::SetAlpha(base, c.aValue);
        EXPECT_EQ(out, Color(0.1f, 0.2f, 0.3f, c.alpha)) << c.aValue;
    }
    EXPECT_NEAR(CoreExtensions::SetAlpha(base, 128).a, 0.502f, 0.001f);
}

} // namespace
} // namespace frameworktest
