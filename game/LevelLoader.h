// Reads the level content file into a LevelDatabase and refuses a broken one, so that the code that plays a
// level may rely on every ring type index, byte and colour being valid.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace ringfall {

class LevelDatabase;

// A refused content file. The message names the file and the place in it (ring type, preset, level, ring,
// byte, field), with indices counted from 0 as the game counts them, e.g.
// "content/levels.json: level 12, ring 3: byte 7 is 4, expected 0 or 1".
class LevelDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LevelLoader {
public:
    LevelLoader() = delete;

    // Replaces the stored fields of `database` with the file's content, or throws LevelDataError and leaves
    // `database` as it was. The run-time references are left to LevelDatabase::Init and GetLevel, and the
    // ring templates to LevelDatabase::BindTemplates.
    static void LoadFile(const std::string& path, LevelDatabase& database);

    // The same for text already read; `sourceName` names it in messages.
    static void LoadText(std::string_view text, const std::string& sourceName, LevelDatabase& database);
};

} // namespace ringfall
