// The level content file is one JSON object with three lists:
//
//   {
//     "levelPlatformTypes": [ {"name": "Eight", "elementsAmount": 8, "templateId": "ring8"}, ... ],
//     "levelColorPresets": [ {"name": "Sunrise", "startColor": [1, 0.45, 0.4, 1], "endColor": [...],
//                             "cameraStartColor": [...], "cameraEndColor": [...]}, ... ],
//     "levels": [ {"levelPlatformTypeID": 0, "levelPlatformsData": ["00000000", "00111000", ...]}, ... ]
//   }
//
// A ring is written as a string with one digit per segment, in the order of the ring template's segments:
// "0" for a normal segment, "1" for an obstacle, and "2" to "9" for a segment the ring leaves as it is (it
// keeps the material and tag of the template on first use, of the ring it last showed otherwise). A level
// lists its rings from the bottom ring to the top ring (the last one is where the ball starts). Colours are
// [r, g, b, a] with every component in 0..1. Keys other than these are ignored.
//
// Two things the game plays as written are accepted with a warning, since shipped content has no use for
// them: a segment byte other than 0 and 1 (a reused ring object shows whatever its previous ring left there),
// and a ring with no normal byte (only the combo gets the ball past it). Everything else that is wrong
// refuses the file.
//
// Limits, so that a slip of a digit cannot make the game build a tower that exhausts memory or time:
//   segments per ring (a ring type's "elementsAmount"): 2 to MAX_SEGMENTS_PER_RING (64);
//   rings per level ("levelPlatformsData"): 1 to MAX_RINGS_PER_LEVEL (1000);
//   levels per file ("levels"): 1 to MAX_LEVELS_PER_FILE (10000).
// Every number in the file must also fit a double (1e400 does not); the message then gives line and column.
#include "game/LevelLoader.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ios>
#include <iterator>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/ContentJson.h"
#include "game/LevelDatabase.h"
#include "platform/Files.h"

namespace ringfall {

namespace {

using Json = nlohmann::json;

// Where in the file a value sits, for messages: "content/levels.json: level 12, ring 3".
// Where in the file a value sits ("level 3, ring 7"): a chain of places, the file at its root, spelled out
// only when a message needs it, since a file holds thousands of rings and nearly all of them are fine.
class Place {
public:
    explicit Place(const std::string& file) : file(file) {}

    // `what` (a literal) and its index, within this place; the place must outlive it.
    Place Within(const char* what, std::size_t index) const { return Place(*this, what, index); }

    [[noreturn]] void Fail(const std::string& what) const {
        const std::string path = Path();
        throw LevelDataError(file + ": " + (path.empty() ? "" : path + ": ") + what);
    }

    const std::string& File() const { return file; }

private:
    Place(const Place& outer, const char* what, std::size_t index)
        : file(outer.file), outer(&outer), what(what), index(index) {}

    std::string Path() const {
        if (what == nullptr) {
            return "";
        }
        std::string path = outer->Path();
        return (path.empty() ? path : path + ", ") + what + " " + std::to_string(index);
    }

    const std::string& file;
    const Place* outer = nullptr;
    const char* what = nullptr;
    std::size_t index = 0;
};

std::string Quoted(const std::string& key) {
    return "\"" + key + "\"";
}

const Json& Field(const Json& object, const std::string& key, const Place& place) {
    auto found = object.find(key);
    if (found == object.end()) {
        place.Fail("field " + Quoted(key) + " is missing");
    }
    return *found;
}

const Json& TypedField(const Json& object, const std::string& key, Json::value_t type, const char* expected,
                       const Place& place) {
    const Json& value = Field(object, key, place);
    bool matches = type == Json::value_t::number_integer ? value.is_number_integer() : value.type() == type;
    if (!matches) {
        place.Fail("field " + Quoted(key) + " must be " + expected + ", found " + value.type_name());
    }
    return value;
}

const Json& ObjectAt(const Json& value, const Place& place) {
    if (!value.is_object()) {
        place.Fail(std::string("must be an object, found ") + value.type_name());
    }
    return value;
}

const Json& ListField(const Json& object, const std::string& key, const char* what, const Place& place,
                      std::size_t limit = std::numeric_limits<std::size_t>::max()) {
    const Json& list = TypedField(object, key, Json::value_t::array, "an array", place);
    if (list.empty()) {
        place.Fail("field " + Quoted(key) + " is empty: at least one " + what + " is needed");
    }
    if (list.size() > limit) {
        place.Fail("field " + Quoted(key) + " has " + std::to_string(list.size()) + " entries, at most " +
                   std::to_string(limit) + " are allowed");
    }
    return list;
}

// Integers beyond 64 bits signed are clamped: they are out of every range checked below anyway.
std::int64_t IntegerOf(const Json& value) {
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(u);
    }
    return value.get<std::int64_t>();
}

std::string NumberText(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

engine::Color ReadColor(const Json& preset, const std::string& key, const Place& place) {
    const Json& list =
        TypedField(preset, key, Json::value_t::array, "an array of 4 numbers (r, g, b, a)", place);
    if (list.size() != 4) {
        place.Fail("field " + Quoted(key) + " must have 4 components (r, g, b, a), found " +
                   std::to_string(list.size()));
    }
    float components[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const Json& c = list[i];
        if (!c.is_number()) {
            place.Fail(key + " component " + std::to_string(i) + " must be a number, found " + c.type_name());
        }
        double v = c.get<double>();
        if (!(v >= 0.0 && v <= 1.0)) {
            place.Fail(key + " component " + std::to_string(i) + " is " + NumberText(v) +
                       ", expected 0 to 1");
        }
        components[i] = static_cast<float>(v);
    }
    return {components[0], components[1], components[2], components[3]};
}

LevelPlatformType ReadPlatformType(const Json& value, const Place& place) {
    const Json& object = ObjectAt(value, place);
    LevelPlatformType type;
    type.name = TypedField(object, "name", Json::value_t::string, "a string", place).get<std::string>();
    std::int64_t segments =
        IntegerOf(TypedField(object, "elementsAmount", Json::value_t::number_integer, "an integer", place));
    if (segments < 2 || segments > LevelLoader::MAX_SEGMENTS_PER_RING) {
        place.Fail("field \"elementsAmount\" is " + std::to_string(segments) + ", expected 2 to " +
                   std::to_string(LevelLoader::MAX_SEGMENTS_PER_RING));
    }
    type.elementsAmount = static_cast<int>(segments);
    type.templateId =
        TypedField(object, "templateId", Json::value_t::string, "a string", place).get<std::string>();
    if (type.templateId.empty()) {
        place.Fail("field \"templateId\" is empty");
    }
    return type;
}

std::shared_ptr<LevelColorPreset> ReadPreset(const Json& value, const Place& place) {
    const Json& object = ObjectAt(value, place);
    auto preset = std::make_shared<LevelColorPreset>();
    preset->name = TypedField(object, "name", Json::value_t::string, "a string", place).get<std::string>();
    preset->startColor = ReadColor(object, "startColor", place);
    preset->endColor = ReadColor(object, "endColor", place);
    preset->cameraStartColor = ReadColor(object, "cameraStartColor", place);
    preset->cameraEndColor = ReadColor(object, "cameraEndColor", place);
    return preset;
}

std::string ByteText(char c) {
    auto u = static_cast<unsigned char>(c);
    if (c >= '0' && c <= '9') {
        return std::string(1, c);
    }
    if (u >= 0x20 && u < 0x7f) {
        return std::string("'") + c + "'";
    }
    return "character code " + std::to_string(u);
}

// Where a ring sits, for the warnings about it.
struct RingSite {
    const Place& place;
    int level;
    int ring;
    std::vector<LevelDataWarning>& warnings;

    void Warn(std::string what) const { warnings.push_back({place.File(), level, ring, std::move(what)}); }
};

LevelBytes ReadRing(const Json& value, const LevelPlatformType& type, int typeIndex, const RingSite& site) {
    const Place& place = site.place;
    if (!value.is_string()) {
        place.Fail(std::string("must be a string of digits, one per segment, found ") + value.type_name());
    }
    const auto& text = value.get_ref<const std::string&>();
    if (text.empty()) {
        place.Fail("has no bytes, expected 1 to " + std::to_string(type.elementsAmount));
    }
    if (text.size() > static_cast<std::size_t>(type.elementsAmount)) {
        place.Fail(std::to_string(text.size()) + " bytes, but ring type " + std::to_string(typeIndex) + " (" +
                   Quoted(type.name) + ") has " + std::to_string(type.elementsAmount) + " segments");
    }
    LevelBytes ring;
    ring.data.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') {
            place.Fail("byte " + std::to_string(i) + " is " + ByteText(c) + ", expected a digit 0 to 9");
        }
        ring.data.push_back(static_cast<std::uint8_t>(c - '0'));
    }
    // Checked first so that the warnings of a ring read from its worst problem down.
    bool anyNormal = text.find('0') != std::string::npos;
    if (!anyNormal) {
        bool allObstacles = text.find_first_not_of('1') == std::string::npos;
        site.Warn(std::string(allObstacles ? "every byte is 1" : "no byte is 0") +
                  ": the ring has no normal segment, so only the combo gets the ball past it");
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '0' && text[i] != '1') {
            site.Warn("byte " + std::to_string(i) + " is " + text[i] +
                      ": the segment keeps what it showed before");
        }
    }
    return ring;
}

Level ReadLevel(const Json& value, const std::vector<LevelPlatformType>& types, int levelIndex,
                std::vector<LevelDataWarning>& warnings, const Place& place) {
    const Json& object = ObjectAt(value, place);
    Level level;
    std::int64_t typeIndex = IntegerOf(
        TypedField(object, "levelPlatformTypeID", Json::value_t::number_integer, "an integer", place));
    if (typeIndex < 0 || typeIndex >= static_cast<std::int64_t>(types.size())) {
        place.Fail("field \"levelPlatformTypeID\" is " + std::to_string(typeIndex) + ", expected 0 to " +
                   std::to_string(types.size() - 1));
    }
    level.levelPlatformTypeID = static_cast<int>(typeIndex);
    const LevelPlatformType& type = types[static_cast<std::size_t>(typeIndex)];
    const Json& rings =
        ListField(object, "levelPlatformsData", "ring", place, LevelLoader::MAX_RINGS_PER_LEVEL);
    level.levelPlatformsData.reserve(rings.size());
    for (std::size_t i = 0; i < rings.size(); ++i) {
        Place ringPlace = place.Within("ring", i);
        RingSite site{ringPlace, levelIndex, static_cast<int>(i), warnings};
        level.levelPlatformsData.push_back(ReadRing(rings[i], type, level.levelPlatformTypeID, site));
    }
    return level;
}

} // namespace

std::string LevelDataWarning::Text() const {
    return file + ": level " + std::to_string(level) + ", ring " + std::to_string(ring) + ": " + what;
}

namespace {

std::string ReadLevelFile(const std::string& path, platform::FileSource source) {
    std::string text;
    std::string error;
    switch (platform::ReadWholeFile(path, text, error, source)) {
    case platform::ReadResult::Read:
        break;
    case platform::ReadResult::Missing:
        throw LevelDataError(path + ": cannot read the file (" + std::strerror(ENOENT) + ")");
    case platform::ReadResult::Failed:
        throw LevelDataError(error);
    }
    return text;
}

Json ParseLevels(std::string_view text, const std::string& sourceName) {
    Json root;
    if (std::string error; !ParseContentJson(text, root, error)) {
        throw LevelDataError(sourceName + ": " + error);
    }
    return root;
}

std::vector<LevelDataWarning> ReadLevels(const Json& root, const std::string& sourceName,
                                         LevelDatabase& database);

} // namespace

struct LevelFileParts::Parsed {
    Json root;
};

LevelFileParts::LevelFileParts(const std::string& file, platform::FileSource source)
    : path(file), parsed(std::make_unique<Parsed>(Parsed{ParseLevels(ReadLevelFile(file, source), file)})) {}

LevelFileParts::~LevelFileParts() = default;

std::vector<LevelDataWarning> LevelFileParts::Read(LevelDatabase& database) {
    if (parsed == nullptr) {
        throw std::logic_error("the level file " + path + " has been read already");
    }
    const std::unique_ptr<Parsed> used = std::move(parsed);
    return ReadLevels(used->root, path, database);
}

std::vector<LevelDataWarning> LevelLoader::LoadFile(const std::string& path, LevelDatabase& database,
                                                    platform::FileSource source) {
    return LoadText(ReadLevelFile(path, source), path, database);
}

std::vector<LevelDataWarning> LevelLoader::LoadText(std::string_view text, const std::string& sourceName,
                                                    LevelDatabase& database) {
    return ReadLevels(ParseLevels(text, sourceName), sourceName, database);
}

namespace {

std::vector<LevelDataWarning> ReadLevels(const Json& root, const std::string& sourceName,
                                         LevelDatabase& database) {
    Place file(sourceName);
    if (!root.is_object()) {
        file.Fail(std::string("the top level must be an object, found ") + root.type_name());
    }

    LevelDatabase loaded;
    std::vector<LevelDataWarning> warnings;
    const Json& types = ListField(root, "levelPlatformTypes", "ring type", file);
    for (std::size_t i = 0; i < types.size(); ++i) {
        loaded.levelPlatformTypes.push_back(ReadPlatformType(types[i], file.Within("ring type", i)));
    }
    const Json& presets = ListField(root, "levelColorPresets", "colour preset", file);
    for (std::size_t i = 0; i < presets.size(); ++i) {
        loaded.levelColorPresets.push_back(ReadPreset(presets[i], file.Within("preset", i)));
    }
    const Json& levels = ListField(root, "levels", "level", file, LevelLoader::MAX_LEVELS_PER_FILE);
    loaded.levels.reserve(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        loaded.levels.push_back(ReadLevel(levels[i], loaded.levelPlatformTypes, static_cast<int>(i), warnings,
                                          file.Within("level", i)));
    }
    database = std::move(loaded);
    return warnings;
}

} // namespace

} // namespace ringfall
