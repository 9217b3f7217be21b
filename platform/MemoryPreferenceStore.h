// The preference store's test double: keeps everything in memory and counts flushes and writes so that tests
// can check when the game persists. It can also be told to fail its writes.
#pragma once

#include <cstddef>

#include "platform/BufferedPreferenceStore.h"

namespace platform {

class MemoryPreferenceStore final : public BufferedPreferenceStore {
public:
    MemoryPreferenceStore() = default;
    // Starts with these values, as if they had been loaded from disk.
    explicit MemoryPreferenceStore(PreferenceMap initial);

    void Flush() override;

    // Calls of Flush, whether or not they wrote.
    std::size_t FlushCount() const { return flushes; }
    // Writes that happened (through Flush or Save).
    std::size_t WriteCount() const { return writes; }
    // The table as of the last successful write: what would be on disk.
    const PreferenceMap& Written() const { return written; }

    // While set, writes fail as a full disk would.
    bool failWrites = false;

private:
    bool Persist(const PreferenceMap& table) override;

    std::size_t flushes = 0;
    std::size_t writes = 0;
    PreferenceMap written;
};

} // namespace platform
