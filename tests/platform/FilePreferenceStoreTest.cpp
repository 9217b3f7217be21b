// The file backend of the preference store: what it writes, when it writes, and how it survives broken files
// and folders it cannot use.
#include "platform/FilePreferenceStore.h"

#include <cmath>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "TempFolder.h"
#include "platform/PreferenceFileFormat.h"

namespace platform {
namespace {

using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

// The returned sink captures this, so a Reports must stay where it is and outlive the store that
// uses it. The tests declare it before the store because locals are destroyed in reverse order.
struct Reports {
    ErrorSink Sink() {
        return [this](const std::string& message) { messages.push_back(message); };
    }
    std::vector<std::string> messages;
};

bool Contains(const std::string& text, const std::string& fragment) {
    return text.find(fragment) != std::string::npos;
}

// The writing store lives in an inner block because a folder is held by one store at a time: it
// must be destroyed before the second store can open the same folder and read the file back.
TEST(FilePreferenceStoreTest, AwkwardKeysAndValuesSurviveAReload) {
    TempFolder folder;
    // The explicit length 3 keeps the zero byte inside "nul", where a plain literal would end
    // after the "a". The bytes of "high" are not valid UTF-8, so strings must survive as bytes and
    // not just as well-formed text.
    const std::pair<std::string, std::string> strings[] = {
        {"with space", "a b  c "},
        {"new\nline", "one\ntwo\r\n"},
        {"a=b", "=="},
        {"\"quoted\"", "\\\"\\"},
        {"\xc3\xbc\xe2\x82\xac\xf0\x9f\x8e\xb2", "\xe6\x97\xa5\xe6\x9c\xac"},
        {"", ""},
        {"empty", ""},
        {"nul", std::string("a\0b", 3)},
        {"high", "\xff\xfe\x80"},
    };
    Reports reports;
    {
        FilePreferenceStore store(folder.path, reports.Sink());
        for (const auto& [key, value] : strings) {
            store.SetString(key, value);
        }
        // The minimum is written as a subtraction because 2147483648 does not fit an int and so
        // cannot be negated as an int literal.
        store.SetInt("int min", -2147483647 - 1);
        store.SetInt("int", 42);
        store.SetFloat("float", 0.1f);
        store.SetFloat("negative zero", -0.0f);
        store.Save();
        EXPECT_FALSE(store.Dirty());
    }
    FilePreferenceStore reloaded(folder.path, reports.Sink());
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(reports.messages.empty()) << reports.messages.front();
    // The fallback "missing" tells a lost key from one stored with an empty value.
    for (const auto& [key, value] : strings) {
        EXPECT_EQ(reloaded.GetString(key, "missing"), value) << key;
    }
    EXPECT_EQ(reloaded.GetInt("int min"), -2147483647 - 1);
    EXPECT_EQ(reloaded.GetInt("int"), 42);
    EXPECT_EQ(reloaded.GetFloat("float"), 0.1f);
    // -0.0f compares equal to 0.0f, so only the sign bit shows whether the minus survived. The
    // fallback 1.0f has a clear sign bit, so a lost key fails here too.
    EXPECT_TRUE(std::signbit(reloaded.GetFloat("negative zero", 1.0f)));
    // Asking for an int entry as a float gives the fallback 5.0f, not a converted 42.0f.
    EXPECT_EQ(reloaded.GetFloat("int", 5.0f), 5.0f);
    // Loading does not count as a change, so a freshly opened store has nothing to write.
    EXPECT_FALSE(reloaded.Dirty());
}

TEST(FilePreferenceStoreTest, DeletionsPersist) {
    TempFolder folder;
    {
        FilePreferenceStore store(folder.path);
        store.SetInt("keep", 1);
        store.SetInt("drop", 2);
        // This flush puts "drop" on disk, so the next one has to take it out of an existing file.
        // With one flush at the end the key would never have been written at all.
        store.Flush();
        store.DeleteKey("drop");
        store.Flush();
    }
    FilePreferenceStore reloaded(folder.path);
    EXPECT_TRUE(reloaded.HasKey("keep"));
    EXPECT_FALSE(reloaded.HasKey("drop"));
}

TEST(FilePreferenceStoreTest, FlushTouchesTheDiskOnlyWhenSomethingChanged) {
    TempFolder folder;
    FilePreferenceStore store(folder.path);
    const std::string file = store.FilePath();
    store.Flush();
    EXPECT_FALSE(std::filesystem::exists(file)) << "a clean store wrote";

    store.SetInt("a", 1);
    store.Flush();
    ASSERT_TRUE(std::filesystem::exists(file));
    // A finished flush leaves no temporary file behind.
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

    // Once written, a clean store leaves the disk alone: a removed file stays removed.
    std::filesystem::remove(file);
    // Setting the value already held is not a change, so neither Flush nor Save has a reason to
    // bring the file back. The different value 2 further down does.
    store.SetInt("a", 1);
    store.Flush();
    store.Save();
    EXPECT_FALSE(std::filesystem::exists(file));

    store.SetInt("a", 2);
    store.Flush();
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(FilePreferenceStoreTest, CreatesMissingFoldersPrivately) {
    TempFolder folder;
    // The trailing slash is deliberate: the path expected from FilePath() below has a single
    // separator before the file name.
    const std::string nested = folder / "a/b/c/";
    Reports reports;
    FilePreferenceStore store(nested, reports.Sink());
    EXPECT_TRUE(reports.messages.empty());
    EXPECT_EQ(store.FilePath(), folder / "a/b/c/preferences.txt");
    store.SetInt("a", 1);
    store.Save();
    EXPECT_TRUE(std::filesystem::exists(store.FilePath()));
    struct stat info {};
    // Looks at a folder in the middle of the new chain, since the private mode must hold for every
    // level made and not just the last. The mask 0777 drops the file type bits that st_mode also
    // carries.
    ASSERT_EQ(::stat((folder / "a/b").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(store.FilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(FilePreferenceStoreTest, AFolderThatCannotBeMadeLeavesAStoreInMemory) {
    TempFolder folder;
    // A regular file in the middle of the path stops the folder from being made, whatever rights
    // the user has.
    WriteFileBytes(folder / "file", "x");
    const std::string blocked = folder / "file/prefs";
    Reports reports;
    FilePreferenceStore store(blocked, reports.Sink());
    ASSERT_EQ(reports.messages.size(), 1u);
    EXPECT_TRUE(Contains(reports.messages[0], folder / "file")) << reports.messages[0];
    EXPECT_FALSE(store.Persistent());

    store.SetInt("a", 3);
    store.Flush();
    store.Save();
    EXPECT_EQ(store.GetInt("a"), 3);
    // Flush and Save on a store without a usable folder do nothing and stay silent, so the one
    // message from opening is still the only one.
    EXPECT_EQ(reports.messages.size(), 1u);
}

TEST(FilePreferenceStoreTest, AFailingWriteIsReportedOnceAndRetriedOnTheNextChange) {
    TempFolder folder;
    {
        Reports reports;
        FilePreferenceStore store(folder.path, reports.Sink());
        // A folder where the temporary file goes makes every write fail, even for a privileged user.
        std::filesystem::create_directory(store.FilePath() + ".tmp");

        store.SetInt("a", 1);
        store.Flush();
        ASSERT_EQ(reports.messages.size(), 1u);
        EXPECT_TRUE(Contains(reports.messages[0], store.FilePath() + ".tmp")) << reports.messages[0];
        // The change is not on disk yet, so the store has to stay dirty after the failed write.
        EXPECT_TRUE(store.Dirty());
        store.SetInt("b", 2);
        store.Flush();
        EXPECT_EQ(reports.messages.size(), 1u) << "a failing disk is reported on every frame";

        std::filesystem::remove(store.FilePath() + ".tmp");
        store.Flush(); // nothing changed since the last failure
        // Dirty alone does not trigger another attempt: the obstacle is gone, yet the flush above
        // wrote nothing. Only the change to "c" below does.
        EXPECT_FALSE(std::filesystem::exists(store.FilePath()));
        store.SetInt("c", 3);
        store.Flush();
        EXPECT_FALSE(store.Dirty());
    }

    // The retry writes the whole table, so "a" and "b", whose own flushes failed, are in the file
    // along with "c".
    FilePreferenceStore reloaded(folder.path);
    EXPECT_EQ(reloaded.GetInt("a"), 1);
    EXPECT_EQ(reloaded.GetInt("b"), 2);
    EXPECT_EQ(reloaded.GetInt("c"), 3);
}

// Gives a valid file of five lines: the header, three entries and the end line. The line numbers
// expected of the cut files below depend on that count.
std::string GoodFile() {
    PreferenceMap table{{"lastLevel", 12}, {"music", 0.75f}, {"settings_sound", std::string("1")}};
    std::string text;
    AppendPreferenceText(text, table);
    return text;
}

TEST(FilePreferenceStoreTest, BrokenFilesAreMovedAsideReportedAndTheStoreStartsEmpty) {
    const std::string good = GoodFile();
    const std::size_t endLine = good.rfind("end");
    const struct {
        std::string name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"empty", "", "line 1"},
        {"cut in the header", good.substr(0, 10), "line 1"},
        {"cut after the header", good.substr(0, good.find('\n') + 1), "line 2"},
        {"cut inside an entry", good.substr(0, good.find('\n') + 12), "line 2"},
        {"cut before the end line", good.substr(0, endLine), "line 5"},
        {"cut inside the end line", good.substr(0, endLine + 4), "line 5"},
        {"cut before the last newline", good.substr(0, good.size() - 1), "line 5"},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11), "line 1"},
        {"wrong header", "[settings]\nmusic=1\n", "line 1"},
        {"bad line", "ringfall-preferences 1\nint \"a\" 1\nmusic = 0.5\nend 2\n", "line 3"},
        {"count too small", "ringfall-preferences 1\nint \"a\" 1\nint \"b\" 2\nend 1\n", "line 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the first copy's number at 1.
        TempFolder folder;
        const std::string file = folder / FilePreferenceStore::FILE_NAME;
        WriteFileBytes(file, c.bytes);

        {
            Reports reports;
            FilePreferenceStore store(folder.path, reports.Sink());
            EXPECT_TRUE(store.Values().empty());
            ASSERT_EQ(reports.messages.size(), 1u);
            const std::string& message = reports.messages[0];
            EXPECT_TRUE(Contains(message, file)) << message;
            EXPECT_TRUE(Contains(message, c.reason)) << message;
            EXPECT_TRUE(Contains(message, file + ".corrupt-1")) << message;

            EXPECT_FALSE(std::filesystem::exists(file));
            EXPECT_EQ(ReadFileBytes(file + ".corrupt-1"), c.bytes);

            // The game goes on with defaults and its next save makes a good file.
            store.SetInt("lastLevel", 1);
            store.Flush();
        }
        // The first store is gone by now, so this one can hold the folder. It must find the new
        // file good and leave the copy of the broken one as it was.
        Reports again;
        FilePreferenceStore reloaded(folder.path, again.Sink());
        EXPECT_TRUE(again.messages.empty());
        EXPECT_EQ(reloaded.GetInt("lastLevel"), 1);
        EXPECT_EQ(ReadFileBytes(file + ".corrupt-1"), c.bytes);
    }
}

TEST(FilePreferenceStoreTest, EarlierCopiesOfBrokenFilesAreNeverReplaced) {
    TempFolder folder;
    const std::string file = folder / FilePreferenceStore::FILE_NAME;
    WriteFileBytes(file + ".corrupt-1", "first");
    WriteFileBytes(file + ".corrupt-2", "second");
    WriteFileBytes(file, "third");
    Reports reports;
    // The names ending in 1 and 2 are taken, so the broken file gets the first free number, 3.
    FilePreferenceStore store(folder.path, reports.Sink());
    ASSERT_EQ(reports.messages.size(), 1u);
    EXPECT_TRUE(Contains(reports.messages[0], file + ".corrupt-3")) << reports.messages[0];
    EXPECT_EQ(ReadFileBytes(file + ".corrupt-1"), "first");
    EXPECT_EQ(ReadFileBytes(file + ".corrupt-2"), "second");
    EXPECT_EQ(ReadFileBytes(file + ".corrupt-3"), "third");
}

TEST(FilePreferenceStoreTest, AnUnreadableEntryIsMovedAsideToo) {
    TempFolder folder;
    const std::string file = folder / FilePreferenceStore::FILE_NAME;
    std::filesystem::create_directory(file);
    // A file inside shows that the folder is moved as a whole, with its contents, and not deleted
    // to make room.
    WriteFileBytes(file + "/inside", "kept");
    Reports reports;
    FilePreferenceStore store(folder.path, reports.Sink());
    ASSERT_EQ(reports.messages.size(), 1u);
    EXPECT_TRUE(Contains(reports.messages[0], "is a folder, not a file")) << reports.messages[0];
    EXPECT_EQ(ReadFileBytes(file + ".corrupt-1/inside"), "kept");
    store.SetInt("a", 1);
    store.Save();
    // Checks for a regular file because exists() would also be true of the old folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

TEST(FilePreferenceStoreTest, ABrokenFileThatCannotBeMovedIsLeftAloneAndNotOverwritten) {
    TempFolder folder;
    const std::string file = folder / FilePreferenceStore::FILE_NAME;
    WriteFileBytes(file, "broken");
    // In a read-only folder the file can be neither moved aside nor replaced.
    std::filesystem::permissions(folder.path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::geteuid() == 0) {
        std::filesystem::permissions(folder.path, std::filesystem::perms::owner_all);
        GTEST_SKIP() << "a privileged user can write into a read-only folder";
    }
    Reports reports;
    FilePreferenceStore store(folder.path, reports.Sink());
    // Write access comes back before the first ASSERT, which may leave the test early. It also
    // means that Save below could replace the file, so the unchanged bytes show that the store
    // itself holds back.
    std::filesystem::permissions(folder.path, std::filesystem::perms::owner_all);
    ASSERT_EQ(reports.messages.size(), 1u);
    EXPECT_TRUE(Contains(reports.messages[0], "in memory only")) << reports.messages[0];
    EXPECT_FALSE(store.Persistent());
    store.SetInt("a", 1);
    store.Save();
    EXPECT_EQ(ReadFileBytes(file), "broken");
}

// A second store on a folder that is held gets nothing from it and writes nothing to it: not a stale copy to
// play on, not its own table over the holder's.
void ExpectRefused(const std::string& folder, const std::string& fileBefore) {
    Reports reports;
    FilePreferenceStore second(folder, reports.Sink());
    EXPECT_TRUE(second.FolderInUse());
    EXPECT_FALSE(second.Persistent());
    EXPECT_TRUE(second.Values().empty());
    // Being refused is not sent to the sink; the caller has to ask FolderInUse().
    EXPECT_TRUE(reports.messages.empty()) << reports.messages.front();
    // The value 0 differs from what the holders store, 7 and 42, so writing this table over theirs
    // would change the bytes compared below.
    second.SetInt("lastLevel", 0);
    second.Flush();
    second.Save();
    EXPECT_EQ(ReadFileBytes(folder + "/" + FilePreferenceStore::FILE_NAME), fileBefore);
}

TEST(FilePreferenceStoreTest, OneStoreAtATimeHoldsAFolderInOneProcess) {
    TempFolder folder;
    {
        FilePreferenceStore first(folder.path);
        EXPECT_FALSE(first.FolderInUse());
        first.SetInt("lastLevel", 7);
        first.Save();
        ExpectRefused(folder.path, ReadFileBytes(first.FilePath()));
        // The holder carries on writing as before.
        first.SetInt("lastLevel", 8);
        first.Save();
    }
    FilePreferenceStore next(folder.path);
    EXPECT_FALSE(next.FolderInUse());
    // An 8 shows that the holder's save after the refused store reached the disk; 7 would mean
    // that it was lost.
    EXPECT_EQ(next.GetInt("lastLevel"), 8);
}

TEST(FilePreferenceStoreTest, AnotherProcessHoldsTheFolderUntilItIsKilled) {
    TempFolder folder;
    // The pipe is the handshake: the parent waits on it until the child has opened its store and
    // saved.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not leave this block, or it would run the parent's checks as a second copy of
    // the test. It sleeps until it is killed.
    if (child == 0) {
        ::close(ready[0]);
        FilePreferenceStore holder(folder.path);
        holder.SetInt("lastLevel", 42);
        holder.Save();
        const char byte = holder.FolderInUse() ? 'n' : 'y';
        (void)!::write(ready[1], &byte, 1);
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its own write end, so if the child dies early this read returns 0 and
    // the test fails instead of waiting forever.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(byte, 'y');

    ExpectRefused(folder.path, ReadFileBytes(folder / FilePreferenceStore::FILE_NAME));

    // No shutdown, no unlock: the kernel drops the lock with the process.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    // kill() only sends the signal. Waiting for the child makes sure that it has ended, and its
    // lock with it, before the next store opens the folder.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    Reports reports;
    FilePreferenceStore after(folder.path, reports.Sink());
    EXPECT_FALSE(after.FolderInUse());
    EXPECT_TRUE(after.Persistent());
    EXPECT_TRUE(reports.messages.empty()) << reports.messages.front();
    EXPECT_EQ(after.GetInt("lastLevel"), 42);
}

} // namespace
} // namespace platform
