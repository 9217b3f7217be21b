/*
 * Answers reads from a table in memory and lets changes gather until Save or Flush hands the whole
 * table to the backend's Persist. Setters and deletions that alter the table end in MarkChanged,
 * which makes a write due. Write then clears that state on success, or holds Flush back after a
 * failure.
 */
#include "platform/BufferedPreferenceStore.h"

#include <bit>
#include <cstdint>
#include <utility>

namespace platform {

// Gives nullptr both for a missing key and for a value of another type, so GetInt on a key that
// holds a float returns the default.
template <typename T> const T* BufferedPreferenceStore::Find(std::string_view key) const {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

int BufferedPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const int* value = Find<int>(key);
    return value ? *value : defaultValue;
}

float BufferedPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* value = Find<float>(key);
    return value ? *value : defaultValue;
}

std::string BufferedPreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

void BufferedPreferenceStore::SetInt(std::string_view key, int value) {
    const auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), value);
    } else if (const int* old = std::get_if<int>(&it->second); old && *old == value) {
        // An equal value leaves the flags alone, so setting the same number every frame makes no
        // write due.
        return;
    } else {
        // Also reached when the key held another type; the int then replaces both value and type.
        it->second = value;
    }
    MarkChanged();
}

void BufferedPreferenceStore::SetFloat(std::string_view key, float value) {
    const auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), value);
    } else if (const float* old = std::get_if<float>(&it->second);
               old && std::bit_cast<std::uint32_t>(*old) == std::bit_cast<std::uint32_t>(value)) {
        // Compared bit for bit so that 0 and -0 count as different and an unchanged NaN as the same.
        return;
    } else {
        it->second = value;
    }
    MarkChanged();
}

void BufferedPreferenceStore::SetString(std::string_view key, std::string_view value) {
    const auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), std::string(value));
    } else if (std::string* old = std::get_if<std::string>(&it->second)) {
        if (*old == value) {
            return;
        }
        old->assign(value); // reuses the old capacity
    } else {
        it->second = std::string(value);
    }
    MarkChanged();
}

bool BufferedPreferenceStore::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

void BufferedPreferenceStore::DeleteKey(std::string_view key) {
    const auto it = values.find(key);
    if (it != values.end()) {
        values.erase(it);
        // Only a real removal counts as a change; deleting an absent key causes no write.
        MarkChanged();
    }
}

void BufferedPreferenceStore::DeleteAll() {
    if (!values.empty()) {
        values.clear();
        MarkChanged();
    }
}

void BufferedPreferenceStore::Save() {
    // Ignores waitForChange, so an explicit save tries again right after a failed write, where
    // Flush would hold back.
    if (dirty) {
        Write();
    }
}

void BufferedPreferenceStore::Flush() {
    if (dirty && !waitForChange) {
        Write();
    }
}

// Unsaved changes in the old table are dropped together with their dirty flag.
void BufferedPreferenceStore::ReplaceValues(PreferenceMap loaded) {
    values = std::move(loaded);
    dirty = false;
    waitForChange = false;
}

void BufferedPreferenceStore::MarkChanged() {
    dirty = true;
    waitForChange = false;
}

void BufferedPreferenceStore::Write() {
    if (Persist(values)) {
        dirty = false;
        waitForChange = false;
    } else {
        // The dirty flag stays set here, so the unsaved changes are still known and a later Save
        // can write them.
        waitForChange = true;
    }
}

} // namespace platform
