// Reads the level content file into a LevelDatabase and refuses a broken one, so that the code that plays a
// level may rely on every ring type index, byte and colour being valid.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace ringfall {

class LevelDatabase;

// A refused content file. The message names the file and the place in it (ring type, preset, level, ring,
// byte, field), with indices counted from 0 as the game counts them, e.g.
// "content/levels.json: level 12, ring 3: byte 7 is 'x', expected a digit 0 to 9".
class LevelDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A ring the game plays as written but that is most likely a slip of the designer: one with no normal
// segment, or with a segment byte the ring leaves untouched. The file is accepted; the warning says where.
struct LevelDataWarning {
    std::string file;
    int level = 0; // counted from 0, as the game counts them
    int ring = 0;
    std::string what;

    // "content/levels.json: level 12, ring 3: byte 7 is 2: the segment keeps what it showed before".
    std::string Text() const;
};

class LevelLoader {
public:
    LevelLoader() = delete;

    // What a file may hold at most; more is refused rather than built (the shipped levels stay far below).
    static constexpr int MAX_SEGMENTS_PER_RING = 64;
    static constexpr int MAX_RINGS_PER_LEVEL = 1000;
    static constexpr int MAX_LEVELS_PER_FILE = 10000;

    // Replaces the stored fields of `database` with the file's content and returns the warnings about it, in
    // file order; or throws LevelDataError and leaves `database` as it was. The run-time references are left
    // to LevelDatabase::Init and GetLevel, and the ring templates to LevelDatabase::BindTemplates.
    // A file named on the command line (`source` Named) may be a pipe; one found in the content folder must
    // be a regular file. Either is read up to platform::MAX_FILE_BYTES.
    static std::vector<LevelDataWarning> LoadFile(const std::string& path, LevelDatabase& database,
                                                  platform::FileSource source = platform::FileSource::Found);

    // The same for text already read; `sourceName` names it in messages.
    static std::vector<LevelDataWarning> LoadText(std::string_view text, const std::string& sourceName,
                                                  LevelDatabase& database);
};

// LoadFile in two parts, for a start spread over short steps: the file read and parsed, then its levels read
// into a database. Each throws LevelDataError as LoadFile does, in the same order.
class LevelFileParts {
public:
    explicit LevelFileParts(const std::string& path,
                            platform::FileSource source = platform::FileSource::Found);
    ~LevelFileParts();
    LevelFileParts(const LevelFileParts&) = delete;
    LevelFileParts& operator=(const LevelFileParts&) = delete;

    // Once: the parsed text is used up.
    std::vector<LevelDataWarning> Read(LevelDatabase& database);

private:
    struct Parsed;
    std::string path;
    std::unique_ptr<Parsed> parsed;
};

} // namespace ringfall
