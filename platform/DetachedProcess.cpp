#include "platform/DetachedProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

void ReportAndExit(int fd, int errorNumber) {
    [[maybe_unused]] const ssize_t ignored = ::write(fd, &errorNumber, sizeof errorNumber);
    ::_exit(127);
}

} // namespace

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                   std::string& error) {
    // Everything the child needs is prepared before the fork: between fork and exec only
    // async-signal-safe calls are made, as other threads (ad SDK workers) may hold locks.
    std::vector<std::string> storage;
    storage.reserve(arguments.size() + 1);
    storage.push_back(program);
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(storage.size() + 1);
    for (std::string& argument : storage) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    // The grandchild reports a failed exec through this pipe; a successful exec closes it (close-on-exec),
    // which is how the parent learns that the program is running.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = "cannot start " + program + ": " + std::generic_category().message(errno);
        return false;
    }

    const pid_t child = ::fork();
    if (child < 0) {
        const int forkError = errno;
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        error = "cannot start " + program + ": " + std::generic_category().message(forkError);
        return false;
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        // Fork again and let the middle process exit at once: the program becomes a child of init, which
        // reaps it, so the game neither waits for it nor collects a zombie.
        const pid_t grandchild = ::fork();
        if (grandchild < 0) {
            ReportAndExit(pipeFds[1], errno);
        }
        if (grandchild > 0) {
            ::_exit(0);
        }
        ::execvp(argv[0], argv.data());
        ReportAndExit(pipeFds[1], errno);
    }

    ::close(pipeFds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    int childError = 0;
    ssize_t count;
    do {
        count = ::read(pipeFds[0], &childError, sizeof childError);
    } while (count < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    if (count > 0) {
        error = "cannot start " + program + ": " + std::generic_category().message(childError);
        return false;
    }
    return true;
}

} // namespace platform
