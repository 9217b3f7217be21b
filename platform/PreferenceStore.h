// The persistent key-value store of ints, floats and strings that every saved value of the game lives in.
// Changes are kept in memory and written out by Save or Flush; the engine flushes at the end of each frame.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // A key that is missing, or that holds a value of another type, reads as the default.
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;
    // Setting a key replaces both its value and its type.
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // Writes now if anything changed since the last successful write.
    virtual void Save() = 0;
    // True while the contents differ from what was last written.
    virtual bool Dirty() const = 0;
    // Called every frame: writes when something changed, and otherwise costs nothing (no I/O, no allocation).
    // After a failed write it waits for the next change (or Save) before trying again.
    virtual void Flush() = 0;
};

} // namespace platform
