// The changes the crash writer makes, one numbered step at a time. The crash test replays the same steps in
// memory to know exactly what the file must hold after any step.
#pragma once

#include <string>

#include "platform/PreferenceStore.h"

namespace platform::testing {

inline void ApplyCrashWriterStep(PreferenceStore& store, int step) {
    const std::string key = "text " + std::to_string(step % 7);
    store.SetInt("seq", step);
    store.SetString(key, "line\nnext = \"" + std::to_string(step) + "\" \xc3\xbc\x01");
    store.SetFloat("ratio", static_cast<float>(step) / 3.0f);
    if (step % 5 == 0) {
        store.DeleteKey("text " + std::to_string((step + 3) % 7));
    }
    if (step % 11 == 0) {
        store.SetInt(key, step);
    }
}

} // namespace platform::testing
