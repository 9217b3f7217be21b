// What the game does with files it did not make itself: a link planted where it writes, a data folder that is
// not the user's own, and something other than a file (a pipe, a device, a folder, a socket, a huge file)
// where it reads. Each is refused in one line naming the path; nothing hangs, nothing outside is touched.
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "ProgramRun.h"
#include "apps/host/Recording.h"
#include "apps/host/Script.h"
#include "engine/audio/WavClip.h"
#include "engine/ui/Font.h"
#include "game/LevelDatabase.h"
#include "game/LevelLoader.h"
#include "game/ProjectData.h"
#include "platform/FilePreferenceStore.h"
#include "platform/Files.h"
#include "scenes/GameContent.h"

namespace fs = std::filesystem;

namespace {

const std::string CONSENTED = " --set-pref isconsentapproved=int:1 --ads never ";

// Every run is bounded, so that a read that blocks fails the test instead of stopping the suite.
apptest::RunResult RunGame(const std::string& args, const std::string& environment = "") {
    return apptest::RunCommand(environment + "timeout 60 " + std::string(RINGFALL_BINARY) + " " + args +
                               " 2>&1");
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

unsigned ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class FileSafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = apptest::FreshTestFolder("ringfall-files-");
        FreshDataFolder();
    }
    void TearDown() override { fs::remove_all(dir); }

    // As the game makes them: private to the user.
    void FreshDataFolder() {
        fs::remove_all(Data());
        fs::create_directories(Data() / "cache");
        fs::permissions(Data(), fs::perms::owner_all, fs::perm_options::replace);
        fs::permissions(Data() / "cache", fs::perms::owner_all, fs::perm_options::replace);
    }

    fs::path Data() const { return dir / "data"; }

    fs::path dir;
};

// Each file the game creates or rewrites in its data and cache folders, with a link planted in its place that
// points at a private file outside: the run refuses the link by name and the file outside keeps its bytes.
TEST_F(FileSafetyTest, ALinkPlantedAtAnyFileTheGameWritesIsRefusedByNameAndItsTargetKept) {
    struct Case {
        std::string link; // in the data folder
        std::string args;
    };
    const std::string share = (dir / "share.txt").string();
    WriteText(share, "75 tap CloseShopButton\n90 tap SettingsButton\n100 tap ShareButton\n");
    const Case cases[] = {
        {"preferences.txt.tmp", ""},
        {"analytics.jsonl", ""},
        {"ringfall.lock", ""},
        {"state.json", "--state-out " + (Data() / "state.json").string()},
        {"session.rec", "--record " + (Data() / "session.rec").string()},
        {"cache/brindlemox.png.tmp", "--script " + share},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // A fresh folder each time, so that no file an earlier run wrote stands where the link goes.
        FreshDataFolder();
        const fs::path target = dir / "precious";
        WriteText(target, "precious\n");
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
        const fs::path link = Data() / c.link;
        fs::create_symlink(target, link);

        const apptest::RunResult run =
            RunGame("--headless --frames 110" + CONSENTED + "--data " + Data().string() + " " + c.args,
                    "ASAN_OPTIONS=detect_leaks=0 ");
        if (c.link.starts_with("cache/") &&
            (run.output.find("EGL") != std::string::npos ||
             run.output.find("cannot read the screen") != std::string::npos)) {
            std::cout << "skipping the screenshot: no offscreen GL here\n";
        } else {
            EXPECT_NE(run.output.find(link.string() + ": is a symbolic link; refusing to write through it"),
                      std::string::npos)
                << run.output;
        }
        EXPECT_EQ(ReadText(target), "precious\n");
        EXPECT_EQ(ModeOf(target), 0600u);
        EXPECT_TRUE(fs::is_symlink(link));
        fs::remove(link);
        fs::remove(target);
    }
}

// As ssh refuses a key file others can read: a data folder someone else can write to is not used at all, and
// the run says which folder and why.
TEST_F(FileSafetyTest, ADataFolderOthersCanWriteIsRefusedNamingItAndLeftEmpty) {
    struct Case {
        fs::perms mode;
        std::string why;
    };
    const Case cases[] = {
        {fs::perms::all, "others can write to it (mode 0777)"},
        {fs::perms::owner_all | fs::perms::group_all, "its group can write to it (mode 0770)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const fs::path data = dir / "shared";
        fs::create_directories(data);
        fs::permissions(data, c.mode, fs::perm_options::replace);
        const apptest::RunResult run =
            RunGame("--headless --frames 5" + CONSENTED + "--data " + data.string());
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("refusing the folder " + data.string() + ": " + c.why), std::string::npos)
            << run.output;
        EXPECT_TRUE(fs::is_empty(data)) << "the game wrote into a folder it refused";
        fs::remove_all(data);
    }
}

// CI runs as root, which owns whatever it makes: the folder is handed to another user to stand for someone
// else's. Without root a test cannot make a folder it does not own, so it skips.
TEST_F(FileSafetyTest, ADataFolderOfAnotherUserIsRefusedNamingIt) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a folder to another user";
    }
    const fs::path data = dir / "theirs";
    fs::create_directories(data);
    fs::permissions(data, fs::perms::owner_all, fs::perm_options::replace);
    ASSERT_EQ(::chown(data.c_str(), 4242, 4242), 0);
    const apptest::RunResult run = RunGame("--headless --frames 5" + CONSENTED + "--data " + data.string());
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("refusing the folder " + data.string() + ": it belongs to user 4242"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(fs::is_empty(data));
}

// The files a person names are theirs to read, but what they hold is the whole store: created 0600.
TEST_F(FileSafetyTest, StateFilesAndRecordingsAreCreatedPrivate) {
    const fs::path state = dir / "state.json";
    const fs::path recording = dir / "session.rec";
    const apptest::RunResult run =
        RunGame("--headless --frames 5" + CONSENTED + "--data " + Data().string() + " --state-out " +
                state.string() + " --record " + recording.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ModeOf(state), 0600u);
    EXPECT_EQ(ModeOf(recording), 0600u);
    EXPECT_EQ(ModeOf(Data() / "preferences.txt"), 0600u);
    EXPECT_EQ(ModeOf(Data() / "analytics.jsonl"), 0600u);
}

// A program the game starts (the URL opener) must not inherit the recording it is writing.
TEST_F(FileSafetyTest, TheRecordingIsNotHandedToProgramsTheGameStarts) {
    const fs::path recording = dir / "session.rec";
    host::SessionRecorder recorder(recording.string());
    int found = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (fs::read_symlink(entry.path(), ec) == recording) {
            const int fd = std::stoi(entry.path().filename().string());
            EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
            ++found;
        }
    }
    EXPECT_EQ(found, 1);
}

// Something other than a file where a reader expects one. Each case makes its thing at a path and says what
// the refusal calls it.
struct BadInput {
    const char* name;
    std::function<std::string(const fs::path& folder)> make; // returns the path to read
    std::string reason;
};

std::vector<BadInput> BadInputs(bool pipeInFolder) {
    std::vector<BadInput> inputs = {
        {"/dev/zero", [](const fs::path&) { return std::string("/dev/zero"); }, ": is a device, not a file"},
        {"a folder",
         [](const fs::path& folder) {
             fs::create_directories(folder / "thing");
             return (folder / "thing").string();
         },
         ": is a folder, not a file"},
        {"a file over the limit",
         [](const fs::path& folder) {
             // Sparse: no disk is spent on it.
             const fs::path big = folder / "thing";
             WriteText(big, "");
             fs::resize_file(big, platform::MAX_FILE_BYTES + 1);
             return big.string();
         },
         ": is larger than the limit of 16777216 bytes"},
        {"a socket",
         [](const fs::path& folder) {
             const fs::path path = folder / "thing";
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
             EXPECT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
             ::close(s);
             return path.string();
         },
         ": is a socket, not a file"},
    };
    if (pipeInFolder) {
        // No writer ever comes: an open that waited for one would never return.
        inputs.push_back({"a pipe",
                          [](const fs::path& folder) {
                              const fs::path path = folder / "thing";
                              EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
                              return path.string();
                          },
                          ": is a pipe, not a file"});
    }
    return inputs;
}

// Runs a reader on a path and returns what it threw, or "" when it read the path.
using Reader = std::function<void(const std::string& path)>;

std::string Refusal(const Reader& read, const std::string& path) {
    try {
        read(path);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST_F(FileSafetyTest, EveryReaderRefusesWhatIsNotAFileInOneLineNamingIt) {
    struct Case {
        const char* reader;
        Reader read;
        bool named; // given on the command line, where a pipe is read to its end
    };
    const Case readers[] = {
        {"levels.json",
         [](const std::string& p) {
             ringfall::LevelDatabase database;
             ringfall::LevelLoader::LoadFile(p, database);
         },
         false},
        {"project.json", [](const std::string& p) { ringfall::LoadProjectData(p); }, false},
        {"config.json", [](const std::string& p) { ringfall::LoadGameConfig(p); }, false},
        {"the font", [](const std::string& p) { engine::Font::Load(p); }, false},
        {"a sound", [](const std::string& p) { engine::LoadWavClip(p); }, false},
        {"--level-file",
         [](const std::string& p) {
             ringfall::LevelDatabase database;
             ringfall::LevelLoader::LoadFile(p, database, platform::FileSource::Named);
         },
         true},
        {"--script", [](const std::string& p) { host::LoadScript(p); }, true},
        {"--replay", [](const std::string& p) { host::LoadRecording(p); }, true},
    };
    for (const Case& r : readers) {
        for (const BadInput& input : BadInputs(!r.named)) {
            SCOPED_TRACE(std::string(r.reader) + " given " + input.name);
            const fs::path folder = dir / "content";
            fs::create_directories(folder);
            const std::string path = input.make(folder);
            const std::string refusal = Refusal(r.read, path);
            EXPECT_NE(refusal.find(path + input.reason), std::string::npos) << refusal;
            EXPECT_EQ(refusal.find('\n'), std::string::npos) << refusal;
            fs::remove_all(folder);
        }
    }
}

TEST_F(FileSafetyTest, TheStoreMovesAsideWhatIsNotAFileAndStartsEmpty) {
    for (const BadInput& input : BadInputs(true)) {
        if (std::string(input.name) == "/dev/zero") {
            continue; // only a link could put it in the folder, and links are refused as links
        }
        SCOPED_TRACE(input.name);
        const fs::path data = dir / "store";
        fs::create_directories(data);
        fs::permissions(data, fs::perms::owner_all, fs::perm_options::replace);
        const fs::path made = input.make(data);
        fs::rename(made, data / platform::FilePreferenceStore::FILE_NAME);
        std::vector<std::string> reports;
        platform::FilePreferenceStore store(data.string(),
                                            [&reports](const std::string& m) { reports.push_back(m); });
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find((data / platform::FilePreferenceStore::FILE_NAME).string() + input.reason),
                  std::string::npos)
            << reports[0];
        EXPECT_TRUE(store.Persistent()) << reports[0];
        fs::remove_all(data);
    }
}

// The same through the program: a pipe at the store or in the content folder, and /dev/zero as a level file
// for the game and the level tools, each end the run at once with one line.
TEST_F(FileSafetyTest, TheProgramEndsAtOnceOnAPipeOrADeviceWhereAFileBelongs) {
    ASSERT_EQ(::mkfifo((Data() / "preferences.txt").c_str(), 0600), 0);
    apptest::RunResult run = RunGame("--headless --frames 5" + CONSENTED + "--data " + Data().string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find((Data() / "preferences.txt").string() + ": is a pipe, not a file"),
              std::string::npos)
        << run.output;

    const fs::path content = dir / "content";
    fs::copy(RINGFALL_CONTENT_DIR, content, fs::copy_options::recursive);
    fs::remove(content / "project.json");
    ASSERT_EQ(::mkfifo((content / "project.json").c_str(), 0600), 0);
    run = RunGame("--headless --frames 5" + CONSENTED + "--data " + Data().string(),
                  "RINGFALL_CONTENT_DIR=" + content.string() + " ");
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find((content / "project.json").string() + ": is a pipe, not a file"),
              std::string::npos)
        << run.output;

    for (const std::string& args :
         {"--headless --frames 5 --level-file /dev/zero" + CONSENTED + "--data " + Data().string(),
          std::string("levels validate /dev/zero"), std::string("levels stats /dev/zero")}) {
        SCOPED_TRACE(args);
        run = RunGame(args);
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("/dev/zero: is a device, not a file"), std::string::npos) << run.output;
    }
}

// A script given as the shell's process substitution is a pipe the person named: it is read to its end.
TEST_F(FileSafetyTest, AScriptThroughAProcessSubstitutionRuns) {
    const fs::path state = dir / "state.json";
    const std::string command = "bash -c '" + std::string(RINGFALL_BINARY) + " --headless --frames 600" +
                                CONSENTED + "--data " + Data().string() + " --state-out " + state.string() +
                                " --script <(printf \"10 quit\\n\")' 2>&1";
    const apptest::RunResult run = apptest::RunCommand(command);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The script's quit ends the run long before the 600 frames asked for.
    EXPECT_LT(nlohmann::json::parse(ReadText(state)).at("frame").get<int>(), 600);
}

} // namespace
