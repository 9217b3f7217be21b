// The store semantics every backend shares, seen through the in-memory test double, and the static front.
#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/MemoryPreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/Services.h"

namespace platform {
namespace {

enum class Type { Int, Float, String };

// Stores under the same key whatever the type, with values that differ from the defaults the
// readers pass, so a default coming back cannot be mistaken for the stored value.
void SetAs(PreferenceStore& store, Type type) {
    switch (type) {
    case Type::Int:
        store.SetInt("a", 7);
        break;
    case Type::Float:
        store.SetFloat("a", 2.5f);
        break;
    case Type::String:
        store.SetString("a", "seven");
        break;
    }
}

// A read of the wrong type gives the caller's default and never a conversion: 2.5f read as an int
// gives 5, not 2. HasKey ignores the type.
TEST(BufferedPreferenceStoreTest, EachTypeReadsBackOnlyAsItself) {
    for (const Type written : {Type::Int, Type::Float, Type::String}) {
        SCOPED_TRACE(static_cast<int>(written));
        MemoryPreferenceStore store;
        SetAs(store, written);
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("a", 5), written == Type::Int ? 7 : 5);
        EXPECT_EQ(store.GetFloat("a", 5.0f), written == Type::Float ? 2.5f : 5.0f);
        EXPECT_EQ(store.GetString("a", "five"), written == Type::String ? "seven" : "five");
    }
}

TEST(BufferedPreferenceStoreTest, MissingKeysReadAsTheDefault) {
    MemoryPreferenceStore store;
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a"), 0);
    EXPECT_EQ(store.GetInt("a", -3), -3);
    EXPECT_EQ(store.GetFloat("a"), 0.0f);
    EXPECT_EQ(store.GetString("a"), "");
    EXPECT_EQ(store.GetString("a", "x"), "x");
}

TEST(BufferedPreferenceStoreTest, SettingAnotherTypeReplacesValueAndType) {
    MemoryPreferenceStore store;
    store.SetString("a", "text");
    store.SetInt("a", 4);
    EXPECT_EQ(store.GetInt("a"), 4);
    EXPECT_EQ(store.GetString("a", "gone"), "gone");
    store.SetFloat("a", 0.25f);
    EXPECT_EQ(store.GetFloat("a"), 0.25f);
    EXPECT_EQ(store.GetInt("a", -1), -1);
    // Types do not have separate entries: after a string, an int and a float were set under one
    // key, a single value remains.
    EXPECT_EQ(store.Values().size(), 1u);
}

TEST(BufferedPreferenceStoreTest, DeleteKeyAndDeleteAll) {
    MemoryPreferenceStore store;
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.DeleteKey("a");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", 9), 9);
    EXPECT_TRUE(store.HasKey("b"));
    // Deleting a key that is not there is allowed and does nothing.
    store.DeleteKey("missing");
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_TRUE(store.Values().empty());
}

TEST(BufferedPreferenceStoreTest, FlushWritesOnlyWhenSomethingChanged) {
    MemoryPreferenceStore store;
    store.Flush();
    EXPECT_EQ(store.WriteCount(), 0u);

    store.SetInt("a", 1);
    store.SetString("b", "x");
    EXPECT_TRUE(store.Dirty());
    store.Flush();
    store.Flush();
    // FlushCount counts calls, three so far, while WriteCount counts actual writes: only the first
    // flush after the two changes had anything to write.
    EXPECT_EQ(store.FlushCount(), 3u);
    EXPECT_EQ(store.WriteCount(), 1u);
    EXPECT_FALSE(store.Dirty());
    EXPECT_EQ(store.Written().size(), 2u);

    // Writing back what is already there is no change.
    store.SetInt("a", 1);
    store.SetString("b", "x");
    store.DeleteKey("missing");
    EXPECT_FALSE(store.Dirty());

    // The order matters, as each change must differ from the state the one before left. Int 2 to
    // float 2 changes only the type, and -0.0f and 0.0f count as different although they compare
    // equal. The unary plus turns each lambda into a plain function pointer, so the list has one
    // element type.
    for (auto change :
         {+[](PreferenceStore& s) { s.SetInt("a", 2); }, +[](PreferenceStore& s) { s.SetFloat("a", 2.0f); },
          +[](PreferenceStore& s) { s.SetFloat("a", -0.0f); },
          +[](PreferenceStore& s) { s.SetFloat("a", 0.0f); },
          +[](PreferenceStore& s) { s.SetString("b", "y"); }, +[](PreferenceStore& s) { s.DeleteKey("b"); },
          +[](PreferenceStore& s) { s.DeleteAll(); }}) {
        const std::size_t before = store.WriteCount();
        change(store);
        EXPECT_TRUE(store.Dirty());
        store.Flush();
        EXPECT_EQ(store.WriteCount(), before + 1);
    }
    // The last change already emptied the store, so clearing it again is no change.
    store.DeleteAll();
    EXPECT_FALSE(store.Dirty());
}

TEST(BufferedPreferenceStoreTest, SaveWritesAtOnceAndOnlyWhenChanged) {
    MemoryPreferenceStore store;
    store.Save();
    EXPECT_EQ(store.WriteCount(), 0u);
    store.SetInt("a", 1);
    store.Save();
    EXPECT_EQ(store.WriteCount(), 1u);
    // Written() shows what the last write put out, as opposed to Values(), which holds the current
    // contents.
    EXPECT_EQ(std::get<int>(store.Written().at("a")), 1);
    store.Save();
    EXPECT_EQ(store.WriteCount(), 1u);
}

TEST(BufferedPreferenceStoreTest, AFailedWriteWaitsForTheNextChangeOrSave) {
    // A failed write leaves the store dirty but makes Flush hold back until another change
    // arrives, so a lasting failure does not cost a write attempt per frame. Save ignores that
    // hold.
    MemoryPreferenceStore store;
    store.failWrites = true;
    store.SetInt("a", 1);
    store.Flush();
    EXPECT_TRUE(store.Dirty());

    store.failWrites = false;
    store.Flush(); // no change since the failure: no retry every frame
    // Failed attempts are not counted, so this stays 0 until a write succeeds.
    EXPECT_EQ(store.WriteCount(), 0u);
    EXPECT_TRUE(store.Dirty());

    store.SetInt("b", 2);
    store.Flush();
    EXPECT_EQ(store.WriteCount(), 1u);
    EXPECT_EQ(store.Written().size(), 2u); // the earlier change went out with the later one

    store.failWrites = true;
    store.SetInt("c", 3);
    store.Flush();
    store.failWrites = false;
    store.Save(); // an explicit save tries again
    EXPECT_EQ(store.WriteCount(), 2u);
    EXPECT_FALSE(store.Dirty());
}

TEST(BufferedPreferenceStoreTest, StartsCleanWithInitialValues) {
    MemoryPreferenceStore store({{"lives", 3}, {"name", std::string("x")}});
    EXPECT_EQ(store.GetInt("lives"), 3);
    // Initial values count as already written, so a store that has just been loaded has nothing to
    // flush.
    EXPECT_FALSE(store.Dirty());
    EXPECT_EQ(store.Written().size(), 2u);
}

TEST(PreferencesTest, ThrowsWithoutACurrentStore) {
    // Current() answers nullptr both without a scope and with an empty one, so it can be used to
    // ask; the calls that need a store throw instead.
    EXPECT_EQ(Preferences::Current(), nullptr);
    platform::ServicesScope services;
    EXPECT_EQ(Preferences::Current(), nullptr);
    // Caught by hand because the message is checked too: it must name SetCurrent, the call that
    // mends the situation.
    try {
        Preferences::GetInt("a");
        FAIL() << "expected std::logic_error";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("SetCurrent"), std::string::npos) << e.what();
    }
    EXPECT_THROW(Preferences::SetInt("a", 1), std::logic_error);
    EXPECT_THROW(Preferences::Save(), std::logic_error);
}

TEST(PreferencesTest, ForwardsToTheCurrentStore) {
    MemoryPreferenceStore store;
    platform::ServicesScope services;
    // The front keeps a pointer to this very store, as the next line shows, so the caller owns the
    // store and must keep it alive while it is in use.
    Preferences::SetCurrent(&store);
    EXPECT_EQ(Preferences::Current(), &store);
    Preferences::SetInt("i", 3);
    Preferences::SetFloat("f", 1.5f);
    Preferences::SetString("s", "t");
    EXPECT_EQ(store.GetInt("i"), 3);
    EXPECT_EQ(Preferences::GetInt("i"), 3);
    EXPECT_EQ(Preferences::GetFloat("f"), 1.5f);
    EXPECT_EQ(Preferences::GetString("s"), "t");
    // The type rule holds through the front as well: "f" holds a float, so the int read gives the
    // default 8.
    EXPECT_EQ(Preferences::GetInt("f", 8), 8);
    EXPECT_TRUE(Preferences::HasKey("s"));
    Preferences::DeleteKey("s");
    EXPECT_FALSE(store.HasKey("s"));
    Preferences::Save();
    // The sets and the delete were all held in memory until Save, which puts them out in a single
    // write.
    EXPECT_EQ(store.WriteCount(), 1u);
    Preferences::DeleteAll();
    EXPECT_TRUE(store.Values().empty());
}

} // namespace
} // namespace platform
