/*
 * Checks the game settings against an in-memory preference store and the engine's log. A setting
 * named by a short key is kept as text under "settings_" plus that key; the first use loads the
 * values, and later reads come from what was loaded. Set writes its text through at once, so tests
 * inspect the store directly, then call Restart to force a new load from it. The log tells the
 * outcomes apart: silence for missing or readable text, a warning for unreadable text, an error
 * for an unknown key.
 */
#include "app/GameSettingsPrefs.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Preferences.h"

using ringfall::GameSettingsPrefs;

namespace {

// A fresh preference store and a fresh load of the settings for each test; the engine is there for its log.
class GameSettingsPrefsTest : public ::testing::Test {
protected:
    GameSettingsPrefsTest() : engine(std::make_unique<engine::FixedClock>()) {
        engine.log.echo = false;
        platform::Preferences::SetCurrent(&store);
    }

    // What the next run sees: the values loaded again from what is stored now.
    void Restart() { GameSettingsPrefs::Reset(); }

    // Counts exact matches at Error level, so a warning with the same text does not count.
    std::size_t Errors(std::string_view message) const {
        std::size_t n = 0;
        for (const auto& entry : engine.log.Entries()) {
            n += entry.level == engine::LogLevel::Error && entry.message == message ? 1 : 0;
        }
        return n;
    }

    platform::MemoryPreferenceStore store;
    engine::Engine engine;
};

// A missing entry is not treated as unreadable text: the defaults come back with no log entry, and
// reading them neither adds values to the store nor marks it dirty.
TEST_F(GameSettingsPrefsTest, FirstRunGivesTheDefaultsAndWritesNothing) {
    EXPECT_EQ(GameSettingsPrefs::Get<float>("music"), 1.0f);
    EXPECT_EQ(GameSettingsPrefs::Get<float>("sound"), 1.0f);
    EXPECT_FALSE(GameSettingsPrefs::Get<bool>("no_ads"));
    EXPECT_TRUE(store.Values().empty());
    EXPECT_FALSE(store.Dirty());
    EXPECT_TRUE(engine.log.Entries().empty());
}

TEST_F(GameSettingsPrefsTest, StoreIsReadOnceOnFirstUse) {
    store.SetString("settings_music", "0.5");
    EXPECT_EQ(GameSettingsPrefs::Get<float>("music"), 0.5f);
    // This write goes around GameSettingsPrefs, so the loaded 0.5 must stand; a read of the store
    // on each Get would give 0.75.
    store.SetString("settings_music", "0.75");
    EXPECT_EQ(GameSettingsPrefs::Get<float>("music"), 0.5f);
}

TEST_F(GameSettingsPrefsTest, SetWritesTheTextAtOnceAndTheNextRunReadsItBack) {
    struct Case {
        const char* key;
        GameSettingsPrefs::Value value;
        const char* text;
    };
    // Seven digits are used where they read back as the same float, more where they do not. The
    // float just above 1e28f is about 1.00000006e28; seven digits would give 1E+28, which reads
    // back as 1e28f itself, so an eighth digit is written. Likewise 12345678 cut to seven digits
    // would come back as 12345680.
    const Case cases[] = {
        {"music", 0.25f, "0.25"},
        {"music", 1.0f, "1"},
        {"sound", 0.5f, "0.5"},
        {"sound", 0.1f, "0.1"},
        {"sound", 0.0f, "0"},
        {"music", 123456.7f, "123456.7"},
        {"music", 1e-5f, "1E-05"},
        {"no_ads", true, "True"},
        {"no_ads", false, "False"},
        // Values that seven digits would write as another value's text take the digits they need.
        {"music", 1.0f / 3.0f, "0.33333334"},
        {"music", 12345678.0f, "12345678"},
        {"music", std::nextafter(1e28f, 2e28f), "1.0000001E+28"},
        {"music", 1e28f, "9.999999E+27"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GameSettingsPrefs::Set(c.key, c.value);
        // Checked before Restart, which shows that Set itself stores the text and no later save
        // step is needed.
        EXPECT_EQ(store.GetString(std::string("settings_") + c.key), c.text);
        Restart();
        const auto expected = GameSettingsPrefs::Parse(c.text, c.value);
        // Must stop the test on failure, because the optional is dereferenced below.
        ASSERT_TRUE(expected.has_value());
        // The variant holds either type, and std::get<float> on a bool row would throw.
        if (std::holds_alternative<bool>(c.value)) {
            EXPECT_EQ(GameSettingsPrefs::Get<bool>(c.key), std::get<bool>(c.value));
        } else {
            EXPECT_EQ(GameSettingsPrefs::Get<float>(c.key), std::get<float>(*expected));
            EXPECT_EQ(GameSettingsPrefs::Get<float>(c.key), std::get<float>(c.value)); // nothing lost
        }
    }
    EXPECT_TRUE(engine.log.Entries().empty());
}

TEST_F(GameSettingsPrefsTest, SetTakesPlainNumbersAndBools) {
    // A double and an int both reach float settings here. 0.25 has an exact binary form, so the
    // exact comparison below holds after the conversion.
    GameSettingsPrefs::Set("music", 0.25);
    GameSettingsPrefs::Set("sound", 0);
    GameSettingsPrefs::Set("no_ads", true);
    EXPECT_EQ(GameSettingsPrefs::Get<float>("music"), 0.25f);
    EXPECT_EQ(GameSettingsPrefs::Get<float>("sound"), 0.0f);
    EXPECT_TRUE(GameSettingsPrefs::Get<bool>("no_ads"));
    EXPECT_EQ(store.GetString("settings_sound"), "0");
}

TEST_F(GameSettingsPrefsTest, TextsOfEarlierRunsReadWhateverTheirNumberFormat) {
    struct Case {
        const char* text;
        float music;
    };
    // Either a comma or a dot may be the decimal separator; surrounding spaces, a leading plus, an
    // exponent and a missing leading zero are accepted too.
    const Case cases[] = {
        {"0,5", 0.5f},    {"0.5", 0.5f},       {"1", 1.0f},     {" 0.75 ", 0.75f}, {"+0,25", 0.25f},
        {"1E-05", 1e-5f}, {"1,5E-02", 0.015f}, {"-0,5", -0.5f}, {".5", 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        store.SetString("settings_music", c.text);
        Restart();
        // Compares within a few units in the last place, unlike the exact round trip of text that
        // Set wrote.
        EXPECT_FLOAT_EQ(GameSettingsPrefs::Get<float>("music"), c.music);
    }
    const std::pair<const char*, bool> flags[] = {
        {"False", false}, {"true", true}, {"TRUE", true}, {"fAlSe", false}};
    for (const auto& [text, value] : flags) {
        SCOPED_TRACE(text);
        store.SetString("settings_no_ads", text);
        Restart();
        EXPECT_EQ(GameSettingsPrefs::Get<bool>("no_ads"), value);
    }
    EXPECT_TRUE(engine.log.Entries().empty());
}

TEST_F(GameSettingsPrefsTest, UnreadableStoredTextIsLoggedWithItsKeyAndTheDefaultIsUsed) {
    // Two separators are refused in any mix, and 1e50 is refused because a float ends near 3.4e38.
    // The type of the setting decides as well: "True" is no number, and "1" is no bool, though it
    // would be a good volume for "music".
    const std::pair<const char*, const char*> cases[] = {
        {"music", "abc"}, {"music", "0.5x"}, {"sound", "1,000,5"}, {"sound", "1.000,5"}, {"music", "1e50"},
        {"music", "+-1"}, {"music", "True"}, {"no_ads", "yes"},    {"no_ads", "1"},      {"no_ads", "0.5"},
    };
    for (const auto& [key, text] : cases) {
        SCOPED_TRACE(text);
        engine.log.Clear();
        // Removes the previous row's bad text, which would otherwise raise a second warning and
        // break the count of one below.
        store.DeleteAll();
        store.SetString(std::string("settings_") + key, text);
        Restart();
        EXPECT_EQ(GameSettingsPrefs::Get<float>("music"), 1.0f);
        EXPECT_EQ(GameSettingsPrefs::Get<float>("sound"), 1.0f);
        EXPECT_FALSE(GameSettingsPrefs::Get<bool>("no_ads"));
        // Three reads but one entry: the warning belongs to the load, not to each Get. The
        // assertion also guards front(), which needs a non-empty list.
        ASSERT_EQ(engine.log.Entries().size(), 1u);
        const auto& entry = engine.log.Entries().front();
        EXPECT_EQ(entry.level, engine::LogLevel::Warning);
        EXPECT_NE(entry.message.find(std::string("\"") + key + "\""), std::string::npos) << entry.message;
        EXPECT_NE(entry.message.find(text), std::string::npos) << entry.message;
        // The bad text stays until the player changes the setting; nothing is written behind their back.
        EXPECT_EQ(store.GetString(std::string("settings_") + key), text);
    }
}

TEST_F(GameSettingsPrefsTest, UnknownKeyLogsTheErrorAndChangesNothing) {
    GameSettingsPrefs::Set("volume", 1.0);
    EXPECT_EQ(Errors("[GameSettings]: Unknown setting key!"), 1u);
    EXPECT_TRUE(store.Values().empty());

    // An unknown key yields the zero value of the requested type, not the 1.0 that known volumes
    // default to. The full stored name "settings_music" is unknown too, since callers pass the key
    // without its prefix.
    EXPECT_EQ(GameSettingsPrefs::Get<float>("missing"), 0.0f);
    EXPECT_FALSE(GameSettingsPrefs::Get<bool>("missing"));
    EXPECT_EQ(GameSettingsPrefs::Get<float>("settings_music"), 0.0f);
    // One error from Set plus one from each of the three reads.
    EXPECT_EQ(Errors("[GameSettings]: Unknown setting key!"), 4u);
    EXPECT_EQ(engine.log.Entries().size(), 4u);
}

TEST_F(GameSettingsPrefsTest, AskingForTheWrongTypeIsAProgrammingError) {
    // The key is known here, so the mismatch throws instead of logging and returning zero.
    EXPECT_THROW(GameSettingsPrefs::Get<bool>("music"), std::logic_error);
    EXPECT_THROW(GameSettingsPrefs::Get<float>("no_ads"), std::logic_error);
}

TEST_F(GameSettingsPrefsTest, NoStoreAtFirstUseThrowsAndTheNextUseLoadsAgain) {
    store.SetString("settings_sound", "0.5");
    platform::Preferences::SetCurrent(nullptr);
    EXPECT_THROW(GameSettingsPrefs::Get<float>("sound"), std::logic_error);
    platform::Preferences::SetCurrent(&store);
    // No Restart comes before this read: the failed load must not count as done, or the stored 0.5
    // would never be seen.
    EXPECT_EQ(GameSettingsPrefs::Get<float>("sound"), 0.5f);
}

} // namespace
