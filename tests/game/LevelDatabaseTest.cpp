/*
 * Checks how the level database hands out levels and ties each to its ring type. Init turns the
 * type index of every level into a pointer to an entry of the database's own type list, and
 * BindTemplates fills those entries with ring templates. GetLevel returns the stored record
 * itself, after writing a randomly drawn colour preset into it, so a later fetch changes what
 * earlier callers see.
 */
#include "game/LevelDatabase.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "engine/Random.h"

using ringfall::Level;
using ringfall::LevelBytes;
using ringfall::LevelColorPreset;
using ringfall::LevelDatabase;
using ringfall::LevelPlatformType;

namespace {

class LevelDatabaseTest : public ::testing::Test {
protected:
    LevelDatabaseTest() : engine(std::make_unique<engine::FixedClock>()) {
        engine.log.echo = false;
        // Two types are shared by three levels in the order 1, 0, 1, so binding a level by its own
        // position instead of its type index would show.
        database.levelPlatformTypes = {{"Eight", 8, "ring8", {}}, {"Twelve", 12, "ring12", {}}};
        for (int typeId : {1, 0, 1}) {
            Level level;
            level.levelPlatformTypeID = typeId;
            level.levelPlatformsData = {LevelBytes{{0, 1, 0}}, LevelBytes{{0, 0}}};
            database.levels.push_back(level);
        }
        for (const char* name : {"a", "b", "c"}) {
            auto preset = std::make_shared<LevelColorPreset>();
            preset->name = name;
            database.levelColorPresets.push_back(preset);
        }
    }

    engine::Engine engine;
    LevelDatabase database;
};

TEST_F(LevelDatabaseTest, GetLevelFindsTheLastLevelAndNothingOutsideTheList) {
    EXPECT_EQ(database.GetLevel(2), &database.levels[2]);
    EXPECT_EQ(database.GetLevel(0), &database.levels[0]);
    EXPECT_EQ(database.GetLevel(3), nullptr);
    // A damaged stored level number must not read before the list either.
    EXPECT_EQ(database.GetLevel(-1), nullptr);
}

TEST_F(LevelDatabaseTest, EveryFetchDrawsAPresetUniformlyAndTheRecordKeepsTheLatest) {
    const std::uint64_t seed = 99;
    engine::Random::InitState(seed);
    // A second generator with the same seed foretells the draws. This holds only while a fetch
    // makes exactly one draw over the range 0 to 2, so another draw inside GetLevel would break
    // the sequence.
    engine::RandomGenerator mirror(seed);
    std::set<const LevelColorPreset*> seen;
    for (int i = 0; i < 60; ++i) {
        Level* level = database.GetLevel(1);
        const auto& expected = database.levelColorPresets[static_cast<std::size_t>(mirror.Range(0, 3))];
        ASSERT_EQ(level->levelColorPreset, expected) << "fetch " << i;
        seen.insert(level->levelColorPreset.get());
    }
    EXPECT_EQ(seen.size(), 3u);
    // Only the fetched level is touched; the others keep what they had.
    EXPECT_EQ(database.levels[0].levelColorPreset, nullptr);
}

TEST_F(LevelDatabaseTest, TwoFetchesMayDifferAndTheCallerReadsTheRecord) {
    engine::Random::InitState(1);
    bool differed = false;
    for (int i = 0; i < 50 && !differed; ++i) {
        Level* first = database.GetLevel(0);
        // The preset is kept apart because the second fetch overwrites it in the shared record.
        std::shared_ptr<LevelColorPreset> firstPreset = first->levelColorPreset;
        Level* second = database.GetLevel(0);
        EXPECT_EQ(first, second);
        // Two draws from three presets often agree, so the pair is tried up to 50 times. The fixed
        // seed makes the outcome the same on every run.
        differed = second->levelColorPreset != firstPreset;
        // The record shows the latest draw, not the one the first caller saw.
        EXPECT_EQ(first->levelColorPreset, second->levelColorPreset);
    }
    EXPECT_TRUE(differed);
}

// Level 0 exists, so it is the empty preset list that must cause the throw.
TEST_F(LevelDatabaseTest, GetLevelWithoutPresetsIsRefused) {
    database.levelColorPresets.clear();
    EXPECT_THROW(database.GetLevel(0), std::out_of_range);
}

TEST_F(LevelDatabaseTest, InitBindsEveryLevelsRingTypeAndRefusesAnUnknownIndex) {
    database.Init();
    for (const Level& level : database.levels) {
        EXPECT_EQ(level.levelPlatformType,
                  &database.levelPlatformTypes[static_cast<std::size_t>(level.levelPlatformTypeID)]);
    }
    // Binding survives a move of the database, which the loader relies on.
    LevelDatabase moved = std::move(database);
    // Moving the list keeps its entries where they are, so the pointers bound by Init stay good. A
    // copy would leave them aimed at the old database.
    EXPECT_EQ(moved.levels[0].levelPlatformType, &moved.levelPlatformTypes[1]);

    // With two types, 2 is the first index past the end, and the message has to say which level
    // holds it.
    moved.levels[2].levelPlatformTypeID = 2;
    try {
        moved.Init();
        FAIL() << "an unknown ring type index was bound";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("level 2"), std::string::npos) << e.what();
    }
}

// The callback gets each type and returns a template named after its id. The levels see the result
// through the pointers set by Init, which shows that the templates were stored in the database's
// own entries.
TEST_F(LevelDatabaseTest, BindTemplatesFillsEveryRingTypeFromItsTemplateId) {
    std::set<std::string> asked;
    database.BindTemplates([&](const LevelPlatformType& type) {
        asked.insert(type.templateId);
        return engine::Template(type.templateId, [](engine::Engine&, engine::SceneObject&) {});
    });
    EXPECT_EQ(asked, (std::set<std::string>{"ring8", "ring12"}));
    database.Init();
    for (const Level& level : database.levels) {
        ASSERT_TRUE(level.levelPlatformType->ringTemplate);
        EXPECT_EQ(level.levelPlatformType->ringTemplate.Name(), level.levelPlatformType->templateId);
    }
}

} // namespace
