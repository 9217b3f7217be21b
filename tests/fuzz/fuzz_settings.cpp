// The stored texts of the user settings: any text reads as a value of the asked type or as nothing, and a
// value's stored form reads back to a value whose stored form is the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/GameSettingsPrefs.h"

using ringfall::GameSettingsPrefs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const GameSettingsPrefs::Value like :
         {GameSettingsPrefs::Value(0.5f), GameSettingsPrefs::Value(true)}) {
        const auto value = GameSettingsPrefs::Parse(text, like);
        if (!value) {
            continue;
        }
        if (value->index() != like.index()) {
            std::abort();
        }
        const std::string stored = GameSettingsPrefs::ToText(*value);
        const auto reread = GameSettingsPrefs::Parse(stored, like);
        if (!reread || GameSettingsPrefs::ToText(*reread) != stored) {
            std::abort();
        }
    }
    return 0;
}
