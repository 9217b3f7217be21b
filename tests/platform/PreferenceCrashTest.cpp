// Kills a process that keeps changing and flushing preferences at random moments, and checks after every kill
// that the file loads cleanly and holds every change up to the last flush the process reported.
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "CrashWriterSteps.h"
#include "TempFolder.h"
#include "platform/FilePreferenceStore.h"
#include "platform/MemoryPreferenceStore.h"

namespace platform {
namespace {

struct Writer {
    pid_t pid = -1;
    int output = -1;
};

Writer StartWriter(const std::string& folder) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(PREFS_CRASH_WRITER, PREFS_CRASH_WRITER, folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(126);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Reads what the writer prints until it has reported its first flush (or has ended).
void ReadFirstReport(int fd, std::string& text) {
    char buffer[256];
    while (text.find('\n') == std::string::npos) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
}

// Everything else the writer printed before it died; the pipe ends when it is gone.
void DrainOutput(int fd, std::string& text) {
    char buffer[4096];
    while (true) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
}

// The last step printed on a complete line, or fallback when there is none.
int LastReportedStep(const std::string& output, int fallback) {
    const std::size_t end = output.rfind('\n');
    if (end == std::string::npos) {
        return fallback;
    }
    const std::size_t start = output.rfind('\n', end - 1);
    return std::stoi(output.substr(start == std::string::npos ? 0 : start + 1, end));
}

TEST(PreferenceCrashTest, AKilledWriterLosesNoReportedFlush) {
    testing::TempFolder folder;
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicroseconds(0, 10000);
    constexpr int KILLS = 30;

    MemoryPreferenceStore expected; // the same steps replayed, up to expectedStep
    int expectedStep = 0;
    int lastStep = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const Writer writer = StartWriter(folder.path);
        ASSERT_GT(writer.pid, 0);
        // Waiting for the first report makes every kill land while the writer is at work, however slowly
        // it starts (under the sanitizers, say).
        std::string output;
        ReadFirstReport(writer.output, output);
        ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(writer.pid, SIGKILL);
        int status = 0;
        while (::waitpid(writer.pid, &status, 0) < 0 && errno == EINTR) {
        }
        DrainOutput(writer.output, output);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the writer stopped by itself with status " << WEXITSTATUS(status);

        const int reported = LastReportedStep(output, lastStep);
        ASSERT_GT(reported, lastStep) << "the writer was killed before its first flush";

        std::vector<std::string> errors;
        FilePreferenceStore store(folder.path,
                                  [&errors](const std::string& message) { errors.push_back(message); });
        ASSERT_TRUE(errors.empty()) << errors.front();
        const int step = store.GetInt("seq");
        // The step after the last report may have reached the disk before the kill, but nothing later.
        ASSERT_GE(step, reported);
        ASSERT_LE(step, reported + 1);
        for (; expectedStep < step; ++expectedStep) {
            testing::ApplyCrashWriterStep(expected, expectedStep + 1);
        }
        ASSERT_EQ(store.Values(), expected.Values());
        lastStep = step;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
}

} // namespace
} // namespace platform
