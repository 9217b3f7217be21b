/*
 * Takes the place of the disk: each successful write copies the whole table into memory.
 */
#include "platform/MemoryPreferenceStore.h"

#include <utility>

namespace platform {

// written must take its copy before the body moves initial away.
MemoryPreferenceStore::MemoryPreferenceStore(PreferenceMap initial) : written(initial) {
    ReplaceValues(std::move(initial));
}

void MemoryPreferenceStore::Flush() {
    ++flushes;
    BufferedPreferenceStore::Flush();
}

bool MemoryPreferenceStore::Persist(const PreferenceMap& table) {
    if (failWrites) {
        return false;
    }
    ++writes;
    written = table;
    return true;
}

} // namespace platform
