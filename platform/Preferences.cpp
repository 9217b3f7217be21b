/*
 * Forwards static preference calls to the store held by the current Services. The store is looked
 * up again on each call and nothing is cached here, so exchanging the current Services redirects
 * the very next call.
 */
#include "platform/Preferences.h"

#include <stdexcept>

#include "platform/Services.h"

namespace platform {
namespace {

// Turns a missing store into std::logic_error, so the forwarding calls below need no null check of
// their own.
PreferenceStore& Store() {
    PreferenceStore* current = Preferences::Current();
    if (current == nullptr) {
        throw std::logic_error(
            "Preferences: no preference store is set; call Preferences::SetCurrent before using preferences");
    }
    return *current;
}

} // namespace

void Preferences::SetCurrent(PreferenceStore* store) {
    // With no current services this throws even when store is nullptr, so clear the store while
    // its services are still current.
    Services::ForSetting("Preferences::SetCurrent").store = store;
}

PreferenceStore* Preferences::Current() {
    const Services* services = Services::Current();
    // Null covers two cases: no services are current, or they are but hold no store.
    return services != nullptr ? services->store : nullptr;
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) {
    Store().SetInt(key, value);
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}

void Preferences::SetFloat(std::string_view key, float value) {
    Store().SetFloat(key, value);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}

bool Preferences::HasKey(std::string_view key) {
    return Store().HasKey(key);
}

void Preferences::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}

void Preferences::DeleteAll() {
    Store().DeleteAll();
}

void Preferences::Save() {
    Store().Save();
}

} // namespace platform
