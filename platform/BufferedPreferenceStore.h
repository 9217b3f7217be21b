// The part every preference backend shares: the values held in memory, the dirty flag and the rule for when a
// write is due. A backend only says how the whole table is written out.
#pragma once

#include "platform/PreferenceStore.h"
#include "platform/PreferenceValue.h"

namespace platform {

class BufferedPreferenceStore : public PreferenceStore {
public:
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    void Save() override;
    bool Dirty() const override { return dirty; }
    void Flush() override;

    const PreferenceMap& Values() const { return values; }

protected:
    // Writes the whole table; returns false when it could not (the backend has already reported why).
    virtual bool Persist(const PreferenceMap& table) = 0;
    // Installs what a backend loaded at start-up; the store is then clean.
    void ReplaceValues(PreferenceMap loaded);

private:
    template <typename T> const T* Find(std::string_view key) const;
    void MarkChanged();
    void Write();

    PreferenceMap values;
    bool dirty = false;
    // Set after a failed write so that a full or read-only disk is not retried every frame; cleared by the
    // next change.
    bool waitForChange = false;
};

} // namespace platform
