// Every #include "..." of the tree against the layer table at the repository root, and the check itself on
// a small tree that breaks it.
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

#include "LayeringCheck.h"

namespace layering {
namespace {

namespace fs = std::filesystem;

// Runs the check on the real source tree. The violations are joined into one message so that a
// failure lists them all at once.
TEST(Layering, NoIncludeRunsAgainstTheLayerTable) {
    const fs::path root = RINGFALL_SOURCE_DIR;
    const LayerTable table = ReadLayerTable(root / "layers.txt");
    const std::vector<std::string> violations = FindViolations(root, table);
    std::string report;
    for (const std::string& v : violations) {
        report += "  " + v + "\n";
    }
    EXPECT_TRUE(violations.empty()) << "includes against layers.txt:\n" << report;
}

// Same table, but applied to the link list whose path RINGFALL_TARGET_LINKS gives.
TEST(Layering, NoTargetLinksAgainstTheLayerTable) {
    const fs::path root = RINGFALL_SOURCE_DIR;
    const std::vector<std::string> violations =
        FindLinkViolations(RINGFALL_TARGET_LINKS, ReadLayerTable(root / "layers.txt"));
    std::string report;
    for (const std::string& v : violations) {
        report += "  " + v + "\n";
    }
    EXPECT_TRUE(violations.empty()) << "links against layers.txt:\n" << report;
}

// Gives each test an empty scratch folder to build a small tree in. The process id in its name
// keeps test processes running at the same time apart.
class LayeringCheckTest : public ::testing::Test {
protected:
    LayeringCheckTest()
        : root(fs::temp_directory_path() / ("ringfall-layering-" + std::to_string(::getpid()))) {
        // Clears what an earlier run with the same process id may have left; stray files would add
        // violations to the exact lists compared below.
        fs::remove_all(root);
    }
    ~LayeringCheckTest() override { fs::remove_all(root); }

    // Creates missing parent folders and replaces an existing file. The temporary stream closes at
    // the end of its statement, so the text is on disk before a check reads it.
    void Write(const fs::path& relative, const std::string& text) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    }

    fs::path root;
};

TEST_F(LayeringCheckTest, NamesTheFileLineAndRuleOfAnUpwardIncludeAndAnUnlistedFolder) {
    Write("layers.txt", "# comment\nengine: platform\ngame: engine platform\nplatform:\n");
    // Only the fifth line breaks the rule, and its blanks around the # test the pattern.
    // "engine/B.h" is never written: includes are judged by their path text, not by whether the
    // file exists.
    Write("engine/A.h",
          "#pragma once\n#include <vector>\n#include \"engine/B.h\"\n#include \"platform/C.h\"\n"
          "  #  include \"game/Ball.h\"\n");
    // Game may include engine, and "Local.h" names no listed folder, so this file yields nothing.
    Write("game/Ball.h", "#include \"engine/A.h\"\n#include \"Local.h\"\n");
    Write("platform/C.h", "#include \"engine/A.h\"\n");
    // Neither this folder nor "build-web" is in the table, yet neither is reported: one holds no
    // C++ source, the other is skipped by its prefix.
    Write("web/shell.js", "no C++ here\n");
    Write("extra/x.cpp", "int x;\n");
    Write("build-web/gen.cpp", "#include \"game/Ball.h\"\n");
    const std::vector<std::string> found = FindViolations(root, ReadLayerTable(root / "layers.txt"));
    // Whole lists are compared, so order matters too: top-level folders are visited sorted,
    // engine, extra, platform.
    const std::vector<std::string> expected = {
        "engine/A.h:5: includes game/Ball.h (engine may include only platform)",
        "extra/: holds C++ sources but has no line in the layer table",
        "platform/C.h:1: includes engine/A.h (platform may include only nothing else)",
    };
    EXPECT_EQ(found, expected);
}

// The doors stand on the shared part below them and never include one another.
TEST_F(LayeringCheckTest, SubFoldersAreLayersOfTheirOwn) {
    // "apps" has no line of its own, which is what leaves "apps/stray.cpp" without a layer, while
    // host, runner and web are each judged by their own line.
    Write("layers.txt",
          "engine:\napps/host: engine\napps/runner: apps/host engine\napps/web: apps/host engine\n");
    Write("apps/host/Options.h", "#include \"engine/E.h\"\n");
    Write("apps/runner/Main.cpp", "#include \"apps/host/Options.h\"\n#include \"apps/web/Page.h\"\n");
    // Both includes pass: the first is in the allowed set, the second stays within apps/web.
    Write("apps/web/Page.h", "#include \"apps/host/Options.h\"\n#include \"apps/web/Canvas.h\"\n");
    Write("apps/stray.cpp", "int x;\n");
    Write("engine/E.h", "#include \"apps/host/Options.h\"\n");
    const std::vector<std::string> found = FindViolations(root, ReadLayerTable(root / "layers.txt"));
    const std::vector<std::string> expected = {
        "apps/runner/Main.cpp:2: includes apps/web/Page.h (apps/runner may include only apps/host engine)",
        "apps/stray.cpp: lies in no folder of the layer table",
        "engine/E.h:1: includes apps/host/Options.h (engine may include only nothing else)",
    };
    EXPECT_EQ(found, expected);
}

TEST_F(LayeringCheckTest, NamesATargetThatLinksAboveItsFolderOrLiesOutsideTheTable) {
    Write("layers.txt",
          "platform:\nengine: platform\ngame: engine platform\napps/host: game engine platform\n"
          "apps/web: apps/host game engine platform\ntests: apps/web apps/host game engine platform\n");
    // Allowed rows are mixed with forbidden ones. The first is a listed link, the second goes to
    // the build-wide ".", and tests/platform may link the test doubles because its layer is
    // "tests". The row for apps/web is reported although that layer may use platform, since the
    // "_testing" rule comes first.
    Write("links.txt", "engine ringfall_engine platform ringfall_platform\n"
                       "engine ringfall_engine . ringfall_warnings\n"
                       "engine/audio/backends/openal ringfall_audio_openal game ringfall_game\n"
                       "platform/ads ringfall_platform engine ringfall_engine\n"
                       "apps/web ringfall_web apps/host ringfall_host\n"
                       "apps/host ringfall_host apps/web ringfall_web\n"
                       "apps/web ringfall_web platform ringfall_platform_testing\n"
                       "tests/platform platform_tests platform ringfall_platform_testing\n"
                       "extra stray platform ringfall_platform\n");
    const std::vector<std::string> found =
        FindLinkViolations(root / "links.txt", ReadLayerTable(root / "layers.txt"));
    // Reports follow the order of the link file, but allowed folders are printed alphabetically:
    // "game engine platform" in the table reads "engine game platform" here.
    const std::vector<std::string> expected = {
        "ringfall_audio_openal (engine) links ringfall_game (game/; engine may include only platform)",
        "ringfall_platform (platform) links ringfall_engine (engine/; platform may include only nothing "
        "else)",
        "ringfall_host (apps/host) links ringfall_web (apps/web/; apps/host may include only engine game "
        "platform)",
        "ringfall_web (apps/web) links the test doubles ringfall_platform_testing",
        "stray (extra) lies in no folder of the layer table",
    };
    EXPECT_EQ(found, expected);
    // Replaces the list with a line of three fields; the missing linked target must throw rather
    // than be passed over.
    Write("links.txt", "engine ringfall_engine platform\n");
    EXPECT_THROW(FindLinkViolations(root / "links.txt", ReadLayerTable(root / "layers.txt")),
                 std::runtime_error);
}

TEST_F(LayeringCheckTest, ABrokenTableIsRefusedWithItsLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"engine: platform\nno colon here\n", "layers.txt:2: expected"},
        {"engine: platform\n: game\n", "layers.txt:2: expected"},
        {"engine: platform\nengine: game\n", "layers.txt:2: engine is named twice"},
    };
    for (const auto& [text, message] : cases) {
        Write("layers.txt", text);
        try {
            ReadLayerTable(root / "layers.txt");
            // Reached only if nothing was thrown. It records the failure without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& e) {
            // Searches for a part of the message because the full text begins with the scratch
            // folder's path, which changes with the process id.
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace layering
