// The game killed (SIGKILL) at random moments while the bot plays, earns coins and advances levels: after
// every kill the preference file loads as it is, and holds every change flushed before the kill. Bounded
// here; RINGFALL_KILLS=5000 runs thousands, RINGFALL_KILL_SEED=N repeats a failing run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "ChildGame.h"
#include "app/PreferenceKeys.h"
#include "platform/FilePreferenceStore.h"
#include "platform/Files.h"
#include "platform/PreferenceFileFormat.h"
#include "platform/PreferenceValue.h"

namespace fs = std::filesystem;
using apps_testing::ChildGame;

namespace {

constexpr int DEFAULT_KILLS = 200;
// Kills land anywhere from the start-up (the first load and write) to a few levels into play.
constexpr int MAX_LIFE_MS = 300;
// Sent back before the last level, so that the stored level only ever moves forward while the bot plays.
constexpr int REWIND_FROM_LEVEL = 90;

int EnvironmentNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

int IntOf(const platform::PreferenceMap& table, const char* key) {
    auto found = table.find(key);
    if (found == table.end()) {
        return 0;
    }
    const int* value = std::get_if<int>(&found->second);
    return value != nullptr ? *value : 0;
}

// The highest level whose win the run's log shows was flushed: a win ("Level K complete") writes lastLevel K
// at the end of its frame, and the next level's start comes frames later.
int LastFlushedWin(const std::string& log) {
    static const std::regex line(R"(\[info\] Level (\d+) (complete|started))");
    int pending = 0;
    int flushed = 0;
    for (std::sregex_iterator i(log.begin(), log.end(), line), end; i != end; ++i) {
        if ((*i)[2] == "complete") {
            pending = std::stoi((*i)[1]);
        } else if (pending > 0) {
            flushed = std::max(flushed, pending);
            pending = 0;
        }
    }
    return flushed;
}

TEST(KillTest, TheStoreSurvivesKillsAtRandomMomentsOfPlay) {
    const int kills = EnvironmentNumber("RINGFALL_KILLS", DEFAULT_KILLS);
    const unsigned seed = static_cast<unsigned>(
        EnvironmentNumber("RINGFALL_KILL_SEED", static_cast<int>(std::random_device{}())));
    SCOPED_TRACE("RINGFALL_KILL_SEED=" + std::to_string(seed) + " repeats this run");
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> lifeMs(0, MAX_LIFE_MS);

    const fs::path dir = fs::temp_directory_path() / ("ringfall-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string data = (dir / "data").string();
    fs::create_directories(data);
    const fs::path file = dir / "data" / platform::FilePreferenceStore::FILE_NAME;

    int level = 0;
    int coins = 0;
    int levelsGained = 0;
    int coinsGained = 0;
    // A long run says how far it is every 30 s; a failure stops it at once, so none is found while it goes
    // on.
    auto lastReport = std::chrono::steady_clock::now();
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        if (std::chrono::steady_clock::now() - lastReport >= std::chrono::seconds(30)) {
            lastReport = std::chrono::steady_clock::now();
            std::printf(
                "kill test: %d of %d kills done, %d to do; %d levels and %d coins kept, no loss found "
                "(RINGFALL_KILL_SEED=%u)\n",
                kill, kills, kills - kill, levelsGained, coinsGained, seed);
            std::fflush(stdout);
        }
        std::vector<std::string> args{"--headless", "--autoplay", "--ads",  "never",
                                      "--data",     data,         "--seed", std::to_string(kill + 1)};
        if (kill == 0) {
            args.insert(args.end(), {"--set-pref", "isconsentapproved=int:1", "--set-pref",
                                     std::string(ringfall::keys::COINS) + "=int:100"});
        }
        ChildGame game(args, (dir / "game").string());
        // Half the kills are timed from the start, to meet the load and the first writes, and half from the
        // first level's start, so that a slow (sanitised) build still dies in play.
        if (kill % 2 == 1) {
            for (int wait = 0; wait < 5000 && game.Errors().find("started") == std::string::npos; ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(lifeMs(random)));
        const int status = game.Kill();
        const std::string log = game.Errors();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the game ended before it was killed\n"
            << game.Output() << log;
        ASSERT_EQ(log.find("cannot be loaded"), std::string::npos) << log;
        ASSERT_EQ(log.find("preferences:"), std::string::npos) << log;
        for (const auto& entry : fs::directory_iterator(dir / "data")) {
            ASSERT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
        }

        std::string text;
        std::string reason;
        ASSERT_NE(platform::ReadWholeFile(file.string(), text, reason), platform::ReadResult::Failed)
            << reason;
        platform::PreferenceMap table;
        if (!text.empty()) {
            const auto error = platform::ParsePreferenceText(text, table);
            ASSERT_FALSE(error) << "line " << error->line << ": " << error->message << "\n" << text;
        }
        const int storedLevel = IntOf(table, ringfall::keys::LAST_LEVEL);
        const int storedCoins = IntOf(table, ringfall::keys::COINS);
        EXPECT_GE(storedLevel, level) << "the stored level went back\n" << text;
        EXPECT_GE(storedLevel, LastFlushedWin(log)) << "a flushed win was lost\n" << text << log;
        EXPECT_GE(storedCoins, coins) << "coins went down while the bot only earns\n" << text;
        if (::testing::Test::HasFailure()) {
            break;
        }
        levelsGained += storedLevel - level;
        coinsGained += storedCoins - coins;
        level = storedLevel;
        coins = storedCoins;

        if (level >= REWIND_FROM_LEVEL) {
            // Between runs the folder is free; the store itself takes it to send the player back.
            platform::FilePreferenceStore rewind(data);
            ASSERT_FALSE(rewind.FolderInUse());
            rewind.SetInt(ringfall::keys::LAST_LEVEL, 0);
            rewind.Save();
            level = 0;
        }
    }
    // The kills must have met a game that was getting somewhere. How far it gets depends on the machine's
    // speed (a sanitised build on a busy machine wins about one level in twenty lives, a plain one more), so
    // the floor is that it got anywhere at all; the kills timed from the first level's start meet it in play.
    EXPECT_GT(levelsGained, 0);
    EXPECT_GT(coinsGained, 0);
    fs::remove_all(dir);
}

} // namespace
