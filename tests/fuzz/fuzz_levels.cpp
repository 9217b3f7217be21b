// Level content files: the loader either refuses a file with LevelDataError or hands the game a database
// whose every level binds to its ring type.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/LevelDatabase.h"
#include "game/LevelLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ringfall::LevelDatabase database;
    try {
        ringfall::LevelLoader::LoadText(text, "levels.json", database);
    } catch (const ringfall::LevelDataError&) {
        return 0;
    }
    // What the loader accepts, the game goes on to use: a throw past this point is a finding.
    database.Init();
    return 0;
}
