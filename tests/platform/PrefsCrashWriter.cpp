// Helper of the crash test: opens the preference file in the folder given, then keeps applying numbered
// changes and flushing, printing each step's number once its flush has returned. It runs until it is killed
// (or its output pipe closes).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "CrashWriterSteps.h"
#include "platform/FilePreferenceStore.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: prefs_crash_writer <folder>\n");
        return 2;
    }
    bool failed = false;
    platform::FilePreferenceStore store(argv[1], [&failed](const std::string& message) {
        std::fprintf(stderr, "prefs_crash_writer: %s\n", message.c_str());
        failed = true;
    });
    if (failed) {
        return 3;
    }
    constexpr int MAX_STEPS = 1000000;
    for (int step = store.GetInt("seq") + 1; step < MAX_STEPS; ++step) {
        platform::testing::ApplyCrashWriterStep(store, step);
        store.Flush();
        if (failed || store.Dirty()) {
            return 4;
        }
        const std::string line = std::to_string(step) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return 5;
        }
    }
    return 0;
}
