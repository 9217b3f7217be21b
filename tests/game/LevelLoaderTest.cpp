/*
 * Checks the level content shipped with the game, the generator behind it, and the loader that
 * turns JSON text into a LevelDatabase. The first tests load the shipped file, compare it byte for
 * byte with the generator's output, and run the generator's own rule checks over loaded and
 * freshly generated levels. The later ones start from a small valid document, damage or stretch
 * it, write it to a temporary file and load that, comparing the exact error or warning text.
 * Loading and binding are separate steps: LoadFile fills the database, and Init must follow before
 * a level's ring type pointer can be used.
 */
#include "game/LevelLoader.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/LevelDatabase.h"
#include "tests/platform/TempFolder.h"
#include "tools/levelgen/LevelGenerator.h"

using nlohmann::json;
using platform::testing::ReadFileBytes;
using platform::testing::TempFolder;
using platform::testing::WriteFileBytes;
using ringfall::LevelDatabase;
using ringfall::LevelDataError;
using ringfall::LevelLoader;

namespace {

// The macro is wrapped in std::string first, so that the path is joined at run time whatever form
// of string the build passes in.
const std::string SHIPPED = std::string(RINGFALL_CONTENT_DIR) + "/levels.json";

// Turns loaded byte values back into the digit text that the levelgen checks take, so {0, 1, 1}
// becomes "011". This works for values 0 to 9, and the loader refuses other characters.
std::string RingText(const ringfall::LevelBytes& ring) {
    std::string text;
    for (std::uint8_t b : ring.data) {
        text += static_cast<char>('0' + b);
    }
    return text;
}

// Rough perceived brightness of an sRGB colour, 0..1.
float Luma(engine::Color c) {
    // The weights add up to 1, so white gives 1 and black 0, and alpha plays no part. They are
    // applied to the stored channel values without undoing the sRGB curve, which is why the result
    // is rough. Pure green gives 0.7152 and would pass the 0.4 limit used below, while pure red
    // gives 0.2126 and would not.
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// A warning does not stop a load, so the shipped file is held to a stricter standard here: one
// warning is enough to fail the test. Init has to run before the loop over the levels, because
// that loop reads the segment count through levelPlatformType, which the loader leaves null.
TEST(LevelLoaderTest, ShippedContentLoadsAndKeepsTheGeneratorsRules) {
    LevelDatabase database;
    std::vector<ringfall::LevelDataWarning> warnings = LevelLoader::LoadFile(SHIPPED, database);
    database.Init();
    for (const auto& warning : warnings) {
        ADD_FAILURE() << warning.Text();
    }

    // An ASSERT, because front() and back() further down are undefined on an empty list.
    ASSERT_EQ(database.levels.size(), 99u);
    EXPECT_GE(database.levelColorPresets.size(), 8u);
    // A set drops duplicates, so several ring types may share a template; what fails is an id
    // outside the three named or one of the three that no type uses.
    std::set<std::string> templateIds;
    for (const auto& type : database.levelPlatformTypes) {
        templateIds.insert(type.templateId);
    }
    EXPECT_EQ(templateIds, (std::set<std::string>{"ring8", "ring10", "ring12"}));
    // Rings are tinted and obstacles drawn dark: every ring colour must stay light enough to tell them apart.
    for (const auto& preset : database.levelColorPresets) {
        EXPECT_GE(Luma(preset->startColor), 0.4f) << preset->name;
        EXPECT_GE(Luma(preset->endColor), 0.4f) << preset->name;
    }

    // Pins the growth in length from the first level to the last: at most 20 rings at the start,
    // at least 100 at the end.
    EXPECT_LE(database.levels.front().levelPlatformsData.size(), 20u);
    EXPECT_GE(database.levels.back().levelPlatformsData.size(), 100u);
    for (std::size_t i = 0; i < database.levels.size(); ++i) {
        const ringfall::Level& level = database.levels[i];
        const int segments = level.levelPlatformType->elementsAmount;
        levelgen::GeneratedLevel rings;
        for (const auto& ring : level.levelPlatformsData) {
            // A ring may have fewer bytes than its type has segments, but never more.
            EXPECT_LE(ring.data.size(), static_cast<std::size_t>(segments)) << "level " << i;
            // A ring without a 0 would load with a warning; here it is reported together with its
            // level.
            EXPECT_NE(RingText(ring).find('0'), std::string::npos)
                << "level " << i << ": an all-obstacle ring";
            rings.rings.push_back(RingText(ring));
        }
        // CheckLevel answers with an empty string when the rules hold and with a description
        // otherwise, so comparing with "" prints the broken rule when the test fails.
        EXPECT_EQ(levelgen::CheckLevel(rings, segments), "") << "level " << i;
    }
}

TEST(LevelLoaderTest, ShippedContentIsTheGeneratorsOutputForTheDefaultSeed) {
    // Fails when content/levels.json was edited by hand or the generator changed without regenerating it:
    // run `levelgen --out content/levels.json`.
    EXPECT_EQ(ReadFileBytes(SHIPPED),
              levelgen::WriteLevelsJson(levelgen::GenerateLevels(levelgen::DEFAULT_SEED)));
}

TEST(LevelLoaderTest, GeneratorIsDeterministicAndEverySeedKeepsTheRules) {
    // Two separate runs with one seed must give identical text, which rules out hidden state
    // carried from call to call. The check after it makes sure the seed has an effect at all.
    EXPECT_EQ(levelgen::WriteLevelsJson(levelgen::GenerateLevels(5)),
              levelgen::WriteLevelsJson(levelgen::GenerateLevels(5)));
    EXPECT_NE(levelgen::WriteLevelsJson(levelgen::GenerateLevels(5)),
              levelgen::WriteLevelsJson(levelgen::GenerateLevels(6)));
    // The rules must hold for the generator in general and not just for the seed that was shipped.
    // Each seed goes through two gates: the generator's own check on its rings, then a round trip
    // through the JSON writer and the loader.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        levelgen::LevelContent content = levelgen::GenerateLevels(seed);
        for (std::size_t i = 0; i < content.levels.size(); ++i) {
            const auto& level = content.levels[i];
            // A generated level stores its ring type as an index into the ringTypes of the same
            // content, so the two must come from one GenerateLevels call.
            int segments = content.ringTypes[static_cast<std::size_t>(level.ringType)].segments;
            ASSERT_EQ(levelgen::CheckLevel(level, segments), "") << "seed " << seed << ", level " << i;
        }
        // A fresh database for each seed, so nothing loaded for an earlier seed can hide a
        // failure.
        LevelDatabase database;
        ASSERT_NO_THROW(LevelLoader::LoadText(levelgen::WriteLevelsJson(content), "generated", database))
            << "seed " << seed;
    }
}

TEST(LevelLoaderTest, RingMeasuresWrapAround) {
    // The expected values treat the string as a closed circle. In "10000001" the first and last 1
    // touch, giving one obstacle run, and six zeros lie between them. In "01100100" the zeros form
    // a run of two at positions 3 and 4 and a run of three at 6, 7 and 0, so the shortest is 2. A
    // ring of obstacles alone counts as one run and has a shortest normal run of 0.
    struct Case {
        const char* ring;
        int obstacleRuns;
        int shortestNormal;
    };
    for (Case c : {Case{"00000000", 0, 8}, Case{"10000001", 1, 6}, Case{"01100100", 2, 2},
                   Case{"00111000", 1, 5}, Case{"11111111", 1, 0}, Case{"10001000", 2, 3}}) {
        EXPECT_EQ(levelgen::ObstacleRunCount(c.ring), c.obstacleRuns) << c.ring;
        EXPECT_EQ(levelgen::ShortestNormalRun(c.ring), c.shortestNormal) << c.ring;
    }
    // Runs that cross the end of the ring count whole.
    EXPECT_EQ(levelgen::SharedNormalRun("01111110", "00111100"), 2);
    // Positions count where both rings have a 0. Here these are 0, 1, 6 and 7, which join across
    // the end into a run of four.
    EXPECT_EQ(levelgen::SharedNormalRun("00111100", "00011000"), 4);
    EXPECT_EQ(levelgen::SharedNormalRun("01010101", "10101010"), 0);
    // When the whole circle is shared, the run is the ring's length and must not be counted round
    // a second time.
    EXPECT_EQ(levelgen::SharedNormalRun("0000", "0000"), 4);
    // A quarter of 8 is 2, yet the answer is 3, so a lower bound of three applies to small rings.
    // At 12 the quarter reaches 3 by itself, and beyond that it takes over.
    EXPECT_EQ(levelgen::MinSafeSegments(8), 3);
    EXPECT_EQ(levelgen::MinSafeSegments(12), 3);
    EXPECT_EQ(levelgen::MinSafeSegments(24), 6); // a quarter turn at least
}

// A small valid file: two ring types, two presets, two levels.
json ValidDocument() {
    // Four numbers in braces become a JSON array.
    json white = {1, 1, 1, 1};
    // The JSON library reads a brace list as an object when every element is a two-element list
    // starting with a string, and as an array otherwise; extra or missing braces silently change
    // the shape. The tests address entries by position, such as level 1, ring 1, so a change of
    // order or count here also changes the messages they expect. The last ring of level 0 is short
    // on purpose, with 3 bytes for 8 segments.
    return {
        {"levelPlatformTypes",
         {{{"name", "Eight"}, {"elementsAmount", 8}, {"templateId", "ring8"}},
          {{"name", "Ten"}, {"elementsAmount", 10}, {"templateId", "ring10"}}}},
        {"levelColorPresets",
         {{{"name", "A"},
           {"startColor", {1, 0.5, 0.25, 1}},
           {"endColor", {0, 0.2, 0.4, 0.8}},
           {"cameraStartColor", white},
           {"cameraEndColor", white}},
          {{"name", "B"},
           {"startColor", white},
           {"endColor", white},
           {"cameraStartColor", white},
           {"cameraEndColor", white}}}},
        {"levels",
         {{{"levelPlatformTypeID", 0}, {"levelPlatformsData", {"00000000", "00110000", "000"}}},
          {{"levelPlatformTypeID", 1}, {"levelPlatformsData", {"0000000000", "0001110000"}}}}},
    };
}

// Gives the tests a folder of their own for the files they load. GoogleTest builds a new fixture
// object for every test, so the file counter starts again at 0 each time.
class LevelLoaderFileTest : public ::testing::Test {
protected:
    // Returns the path of a new file on every call: levels1.json, then levels2.json and so on. A
    // test can therefore keep several files side by side and compare messages that contain their
    // paths.
    std::string Write(const std::string& text) {
        std::string path = folder / ("levels" + std::to_string(++written) + ".json");
        WriteFileBytes(path, text);
        return path;
    }

    TempFolder folder;
    int written = 0;
};

TEST_F(LevelLoaderFileTest, ValidFileLoadsEveryField) {
    LevelDatabase database;
    LevelLoader::LoadFile(Write(ValidDocument().dump()), database);
    // The size checks are ASSERTs because the lines after them index into the lists.
    ASSERT_EQ(database.levelPlatformTypes.size(), 2u);
    EXPECT_EQ(database.levelPlatformTypes[1].name, "Ten");
    EXPECT_EQ(database.levelPlatformTypes[1].elementsAmount, 10);
    EXPECT_EQ(database.levelPlatformTypes[1].templateId, "ring10");
    ASSERT_EQ(database.levelColorPresets.size(), 2u);
    EXPECT_EQ(database.levelColorPresets[0]->name, "A");
    EXPECT_EQ(database.levelColorPresets[0]->startColor, engine::Color(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(database.levelColorPresets[0]->endColor, engine::Color(0, 0.2f, 0.4f, 0.8f));
    ASSERT_EQ(database.levels.size(), 2u);
    EXPECT_EQ(database.levels[1].levelPlatformTypeID, 1);
    const auto& rings = database.levels[0].levelPlatformsData;
    ASSERT_EQ(rings.size(), 3u);
    // The characters of "00110000" are stored as the numbers 0 and 1, not as their character
    // codes.
    EXPECT_EQ(rings[1].data, (std::vector<std::uint8_t>{0, 0, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(rings[2].data.size(), 3u);                      // fewer bytes than segments is allowed
    EXPECT_EQ(database.levels[0].levelPlatformType, nullptr); // bound by Init, not by the loader
}

// The start of the web page reads the file in two parts: the same levels and the same messages as LoadFile,
// a broken text refused by the first part and broken content by the second.
TEST_F(LevelLoaderFileTest, InTwoPartsAFileLoadsAndIsRefusedAsLoadFileDoesIt) {
    const std::string valid = Write(ValidDocument().dump());
    LevelDatabase whole;
    LevelLoader::LoadFile(valid, whole);
    // The first part is done by the constructor, which takes the path, and the second by Read,
    // which fills the database.
    ringfall::LevelFileParts parts(valid);
    LevelDatabase read;
    parts.Read(read);
    ASSERT_EQ(read.levels.size(), whole.levels.size());
    EXPECT_EQ(read.levels[1].levelPlatformsData[1].data, whole.levels[1].levelPlatformsData[1].data);
    EXPECT_EQ(read.levelColorPresets[0]->endColor, whole.levelColorPresets[0]->endColor);
    // An object can be read once. A second Read is an error of the caller, not of the file, so it
    // is a logic_error and not a LevelDataError.
    EXPECT_THROW(parts.Read(read), std::logic_error) << "read twice";

    // Reduces a load to one string, so two ways of loading can be compared directly. Only
    // LevelDataError is turned into text; another exception type escapes and fails the test.
    auto message = [](const std::function<void()>& load) {
        try {
            load();
        } catch (const LevelDataError& e) {
            return std::string(e.what());
        }
        return std::string("loaded");
    };
    // This is still valid JSON, so the damage shows up only when the ring bytes are checked.
    json badRing = ValidDocument();
    badRing["levels"][1]["levelPlatformsData"][1] = "00x";
    // One file for each stage at which a load can fail: the file is absent, the text does not
    // parse, the content breaks a rule.
    for (const std::string& path :
         {std::string(folder / "absent.json"), Write("{\"levels\": [1,]}"), Write(badRing.dump())}) {
        LevelDatabase database;
        const std::string expected = message([&] { LevelLoader::LoadFile(path, database); });
        // Without this line, two loads that both wrongly succeeded would compare equal and pass.
        EXPECT_NE(expected, "loaded");
        // Construction and Read sit in the same call, so a refusal from either part is caught.
        EXPECT_EQ(message([&] { ringfall::LevelFileParts(path).Read(database); }), expected);
    }
}

TEST_F(LevelLoaderFileTest, UnreadableFileAndBrokenJsonNameTheFile) {
    LevelDatabase database;
    const std::string missing = folder / "absent.json";
    try {
        LevelLoader::LoadFile(missing, database);
        // Reached when nothing was thrown; without it an accepted file would let the test pass.
        FAIL();
    } catch (const LevelDataError& e) {
        EXPECT_EQ(std::string(e.what()), missing + ": cannot read the file (No such file or directory)");
    }
    try {
        // The folder itself is given as the path and gets a message of its own, with no system
        // error text.
        LevelLoader::LoadFile(folder.path, database);
        FAIL();
    } catch (const LevelDataError& e) {
        EXPECT_EQ(std::string(e.what()), folder.path + ": is a folder, not a file");
    }
    std::string broken = Write("{\n  \"levels\": [1, 2,\n  ]\n}\n");
    try {
        LevelLoader::LoadFile(broken, database);
        FAIL();
    } catch (const LevelDataError& e) {
        std::string message = e.what();
        // rfind with start position 0 can match only at the beginning, so this tests a prefix. The
        // rest of the message is the JSON library's wording and is left open.
        EXPECT_EQ(message.rfind(broken + ": not valid JSON: parse error at line 3, column 3", 0), 0u)
            << message;
    }
}

TEST_F(LevelLoaderFileTest, ContentAtTheLimitsLoads) {
    json document = ValidDocument();
    document["levelPlatformTypes"][0]["elementsAmount"] = LevelLoader::MAX_SEGMENTS_PER_RING;
    // The short text "01" keeps the rings within the raised segment count, as a ring may have
    // fewer bytes than segments.
    document["levels"][0]["levelPlatformsData"] =
        std::vector<std::string>(LevelLoader::MAX_RINGS_PER_LEVEL, "01");
    // The many levels are short ones: each limit is reached on its own.
    json shortLevel = {{"levelPlatformTypeID", 1}, {"levelPlatformsData", {"0"}}};
    // The document starts with two levels and the loop adds one fewer than the maximum, which
    // makes one too many. With 10000 allowed that is 2 + 9999 = 10001, and erasing the original
    // level 1 afterwards leaves exactly 10000, with the long level still at index 0.
    for (int i = 1; i < LevelLoader::MAX_LEVELS_PER_FILE; ++i) {
        document["levels"].push_back(shortLevel);
    }
    document["levels"].erase(1);
    LevelDatabase database;
    LevelLoader::LoadFile(Write(document.dump()), database);
    EXPECT_EQ(database.levels.size(), static_cast<std::size_t>(LevelLoader::MAX_LEVELS_PER_FILE));
    EXPECT_EQ(database.levels[0].levelPlatformsData.size(),
              static_cast<std::size_t>(LevelLoader::MAX_RINGS_PER_LEVEL));
    EXPECT_EQ(database.levelPlatformTypes[0].elementsAmount, LevelLoader::MAX_SEGMENTS_PER_RING);
}

// The JSON reader refuses these without a place of its own; the message gives line, column and field.
TEST_F(LevelLoaderFileTest, NumbersBeyondADoubleAreRefusedWithTheirPlace) {
    struct Case {
        const char* text;
        const char* expected; // the message after "FILE: "
    };
    // The texts are written by hand because a json value cannot carry such a number: it would
    // become infinity, which the library writes as null. Lines and columns count from 1 and point
    // at the first character of the number, its minus sign included. The number is quoted as
    // written, and a top-level number has no field to name, so that part is left out. A double
    // ends near 1.8e308, so 1e309 is already beyond it.
    const Case cases[] = {
        {R"({"levels": 1e400})",
         "line 1, column 12 (at \"levels\"): the number 1e400 is too large for a double"},
        {"{\n  \"levels\": [\n    {\"levelPlatformTypeID\": -2.5E+999}]}",
         "line 3, column 29 (at \"levels[0].levelPlatformTypeID\"): the number -2.5E+999 is too large for a "
         "double"},
        {"[0, 1, 1e309]", "line 1, column 8 (at \"[2]\"): the number 1e309 is too large for a double"},
        {"1e400", "line 1, column 1: the number 1e400 is too large for a double"},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.text);
        LevelDatabase database;
        try {
            LevelLoader::LoadFile(path, database);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const LevelDataError& e) {
            EXPECT_EQ(std::string(e.what()), path + ": " + c.expected);
        }
    }
}

TEST_F(LevelLoaderFileTest, BrokenContentIsRefusedWithThePlaceNamed) {
    struct Case {
        const char* expected; // the message after "FILE: "
        // Receives a fresh valid document and damages one thing in it.
        std::function<void(json&)> breakIt;
    };
    // Messages are compared in full, so a change of wording in the loader has to be made here too.
    // Indexes count from 0, and the upper limit of a type id follows from the document: two ring
    // types allow 0 to 1. The largest unsigned 64-bit value is reported as 9223372036854775807,
    // the signed maximum, so an oversized number is still shown as too big and does not wrap to a
    // negative one.
    const std::vector<Case> cases = {
        {"the top level must be an object, found array", [](json& d) { d = json::array(); }},
        {"field \"levelPlatformTypes\" is missing", [](json& d) { d.erase("levelPlatformTypes"); }},
        {"field \"levelPlatformTypes\" is empty: at least one ring type is needed",
         [](json& d) { d["levelPlatformTypes"] = json::array(); }},
        {"field \"levelColorPresets\" is empty: at least one colour preset is needed",
         [](json& d) { d["levelColorPresets"] = json::array(); }},
        {"field \"levels\" is empty: at least one level is needed",
         [](json& d) { d["levels"] = json::array(); }},
        {"field \"levels\" must be an array, found object", [](json& d) { d["levels"] = json::object(); }},
        {"ring type 1: field \"elementsAmount\" must be an integer, found string",
         [](json& d) { d["levelPlatformTypes"][1]["elementsAmount"] = "10"; }},
        {"ring type 0: field \"elementsAmount\" is 1, expected 2 to 64",
         [](json& d) { d["levelPlatformTypes"][0]["elementsAmount"] = 1; }},
        {"ring type 1: field \"elementsAmount\" is 100000, expected 2 to 64",
         [](json& d) { d["levelPlatformTypes"][1]["elementsAmount"] = 100000; }},
        {"ring type 1: field \"elementsAmount\" is 65, expected 2 to 64",
         [](json& d) { d["levelPlatformTypes"][1]["elementsAmount"] = 65; }},
        {"ring type 0: field \"elementsAmount\" is 9223372036854775807, expected 2 to 64",
         [](json& d) { d["levelPlatformTypes"][0]["elementsAmount"] = 18446744073709551615u; }},
        {"level 1: field \"levelPlatformsData\" has 1001 entries, at most 1000 are allowed",
         [](json& d) { d["levels"][1]["levelPlatformsData"] = std::vector<std::string>(1001, "0"); }},
        {"field \"levels\" has 10001 entries, at most 10000 are allowed",
         [](json& d) { d["levels"] = std::vector<json>(10001, d["levels"][0]); }},
        {"ring type 0: field \"templateId\" is missing",
         [](json& d) { d["levelPlatformTypes"][0].erase("templateId"); }},
        {"ring type 1: field \"templateId\" is empty",
         [](json& d) { d["levelPlatformTypes"][1]["templateId"] = ""; }},
        {"ring type 1: must be an object, found string",
         [](json& d) { d["levelPlatformTypes"][1] = "ring10"; }},
        {"preset 1: field \"endColor\" must have 4 components (r, g, b, a), found 3",
         [](json& d) {
             // Three numbers form an array of the right kind but one component short, so the count
             // is what gets refused.
             d["levelColorPresets"][1]["endColor"] = {1, 1, 1};
         }},
        {"preset 0: cameraEndColor component 2 is 1.5, expected 0 to 1",
         [](json& d) { d["levelColorPresets"][0]["cameraEndColor"][2] = 1.5; }},
        {"preset 1: startColor component 0 is -0.1, expected 0 to 1",
         [](json& d) { d["levelColorPresets"][1]["startColor"][0] = -0.1; }},
        {"preset 0: startColor component 3 must be a number, found string",
         [](json& d) { d["levelColorPresets"][0]["startColor"][3] = "1"; }},
        {"preset 1: field \"cameraStartColor\" is missing",
         [](json& d) { d["levelColorPresets"][1].erase("cameraStartColor"); }},
        {"level 1: field \"levelPlatformTypeID\" is 2, expected 0 to 1",
         [](json& d) { d["levels"][1]["levelPlatformTypeID"] = 2; }},
        {"level 0: field \"levelPlatformTypeID\" is -1, expected 0 to 1",
         [](json& d) { d["levels"][0]["levelPlatformTypeID"] = -1; }},
        {"level 0: field \"levelPlatformTypeID\" must be an integer, found number",
         [](json& d) { d["levels"][0]["levelPlatformTypeID"] = 0.5; }},
        {"level 1: field \"levelPlatformsData\" is missing",
         [](json& d) { d["levels"][1].erase("levelPlatformsData"); }},
        {"level 0: field \"levelPlatformsData\" is empty: at least one ring is needed",
         [](json& d) { d["levels"][0]["levelPlatformsData"] = json::array(); }},
        {"level 1: must be an object, found array", [](json& d) { d["levels"][1] = json::array(); }},
        {"level 0, ring 1: 9 bytes, but ring type 0 (\"Eight\") has 8 segments",
         [](json& d) { d["levels"][0]["levelPlatformsData"][1] = "000000000"; }},
        {"level 1, ring 0: byte 7 is '-', expected a digit 0 to 9",
         [](json& d) { d["levels"][1]["levelPlatformsData"][0] = "0000000-00"; }},
        {"level 1, ring 1: byte 0 is 'x', expected a digit 0 to 9",
         [](json& d) { d["levels"][1]["levelPlatformsData"][1] = "x"; }},
        {"level 0, ring 0: byte 2 is character code 195, expected a digit 0 to 9",
         [](json& d) { d["levels"][0]["levelPlatformsData"][0] = "00\u00e9"; }}, // UTF-8: its first byte
        {"level 0, ring 2: has no bytes, expected 1 to 8",
         [](json& d) { d["levels"][0]["levelPlatformsData"][2] = ""; }},
        {"level 0, ring 1: must be a string of digits, one per segment, found array",
         [](json& d) {
             // Two numbers in braces make an array, so the entry has the wrong type although its
             // values would be valid digits.
             d["levels"][0]["levelPlatformsData"][1] = {0, 1};
         }},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so damage from one does not carry into the next.
        json document = ValidDocument();
        c.breakIt(document);
        std::string path = Write(document.dump());
        LevelDatabase database;
        try {
            LevelLoader::LoadFile(path, database);
            ADD_FAILURE() << "accepted: " << c.expected;
        } catch (const LevelDataError& e) {
            EXPECT_EQ(std::string(e.what()), path + ": " + c.expected);
        }
    }
}

TEST_F(LevelLoaderFileTest, RingsTheGamePlaysAsWrittenAreAcceptedWithAWarningEach) {
    json document = ValidDocument();
    // A reference into the document: assigning through it edits the text that is written out
    // below.
    auto& rings = document["levels"][0]["levelPlatformsData"];
    rings[0] = "11111111"; // only the combo passes it
    rings[1] = "00200009"; // two segments left as the ring object last showed them
    rings[2] = "121";      // both at once
    document["levels"][1]["levelPlatformsData"][1] = "0001110000";
    const std::string path = Write(document.dump());
    LevelDatabase database;
    std::vector<ringfall::LevelDataWarning> warnings = LevelLoader::LoadFile(path, database);

    const std::string noNormal = ": the ring has no normal segment, so only the combo gets the ball past it";
    const std::string kept = ": the segment keeps what it showed before";
    // Warnings come in file order, and within a ring the one about the whole ring precedes those
    // about single bytes. Ring 2, "121", has no 0 but is not all 1 either, so its first message
    // differs from that of ring 0. Its byte 1 then adds a second warning, which makes five in
    // total.
    const std::vector<std::string> expected = {
        path + ": level 0, ring 0: every byte is 1" + noNormal,
        path + ": level 0, ring 1: byte 2 is 2" + kept,
        path + ": level 0, ring 1: byte 7 is 9" + kept,
        path + ": level 0, ring 2: no byte is 0" + noNormal,
        path + ": level 0, ring 2: byte 1 is 2" + kept,
    };
    std::vector<std::string> texts;
    for (const auto& w : warnings) {
        texts.push_back(w.Text());
    }
    EXPECT_EQ(texts, expected);
    // An ASSERT, since the comparison above lets the test go on and the next lines index the third
    // warning.
    ASSERT_EQ(warnings.size(), 5u);
    EXPECT_EQ(warnings[2].file, path);
    EXPECT_EQ(warnings[2].level, 0);
    EXPECT_EQ(warnings[2].ring, 1);
    // The bytes reach the game as written: the ring leaves 2 and 9 alone.
    EXPECT_EQ(database.levels[0].levelPlatformsData[1].data,
              (std::vector<std::uint8_t>{0, 0, 2, 0, 0, 0, 0, 9}));
    EXPECT_EQ(database.levels[0].levelPlatformsData[2].data, (std::vector<std::uint8_t>{1, 2, 1}));

    // Warnings belong to one call: a clean file loaded into the same database returns none of the
    // earlier ones.
    EXPECT_TRUE(LevelLoader::LoadFile(Write(ValidDocument().dump()), database).empty());
}

TEST_F(LevelLoaderFileTest, RefusedFileLeavesTheDatabaseAsItWas) {
    LevelDatabase database;
    LevelLoader::LoadFile(Write(ValidDocument().dump()), database);
    json broken = ValidDocument();
    // The bad byte is the last character of the last ring, so everything before it is acceptable,
    // including the changed name below. A loader that filled the database while reading would
    // already have stored that name by the time it failed.
    broken["levels"][1]["levelPlatformsData"][1] = "111111111x";
    broken["levelPlatformTypes"][0]["name"] = "Changed";
    EXPECT_THROW(LevelLoader::LoadFile(Write(broken.dump()), database), LevelDataError);
    EXPECT_EQ(database.levelPlatformTypes[0].name, "Eight");
    EXPECT_EQ(database.levels.size(), 2u);
}

} // namespace
