/*
 * Compares a source tree and a list of target links with a table of which folder may use which.
 * ReadLayerTable turns the text into a map, and both checks take that map, use LayerOf to find the
 * deepest listed folder for each side of a dependency, and look the one up in the other's allowed
 * set. Rule breaks are collected as report lines, so one run shows them together, while unreadable
 * input throws. No state is kept between calls apart from one constant regex.
 */
#include "LayeringCheck.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace layering {

namespace fs = std::filesystem;

namespace {

bool IsSource(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inl";
}

// rfind with position 0 is a prefix test, so "build-web" and ".git" are both skipped.
// FindViolations applies it to top-level folders only.
bool Skipped(const std::string& folder) {
    return folder.rfind("build", 0) == 0 || folder.rfind('.', 0) == 0 || folder == "node_modules";
}

bool HoldsSources(const fs::path& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && IsSource(entry.path())) {
            return true;
        }
    }
    return false;
}

// Completes the phrase "may include only ...", hence the wording for an empty set. The set is
// ordered, so names come out alphabetically whatever their order in the table.
std::string Joined(const std::set<std::string>& names) {
    if (names.empty()) {
        return "nothing else";
    }
    std::string s;
    for (const std::string& n : names) {
        s += (s.empty() ? "" : " ") + n;
    }
    return s;
}

} // namespace

LayerTable ReadLayerTable(const fs::path& file) {
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error(file.string() + ": cannot be read");
    }
    LayerTable table;
    std::string line;
    // The count advances in the loop header, so comments and blank lines are counted too and the
    // number matches the line in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = file.string() + ":" + std::to_string(number) + ": ";
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos || colon == 0) {
            throw std::runtime_error(where + "expected 'folder: folders it may include'");
        }
        const std::string folder = line.substr(0, colon);
        // Has to come before table[folder] below, which creates the entry and would make every
        // folder look like a repeat.
        if (table.contains(folder)) {
            throw std::runtime_error(where + folder + " is named twice");
        }
        // Creates the entry even if nothing follows the colon: "platform:" is a listed folder with
        // an empty set, which differs from a folder with no line.
        std::set<std::string>& allowed = table[folder];
        std::istringstream rest(line.substr(colon + 1));
        for (std::string name; rest >> name;) {
            allowed.insert(name);
        }
    }
    return table;
}

std::string LayerOf(const std::string& path, const LayerTable& table) {
    std::string layer;
    for (const auto& [folder, allowed] : table) {
        // The slash test keeps "engine" from claiming "engine2/A.h", and the size test keeps
        // path[folder.size()] in range. With both "apps" and "apps/host" listed,
        // "apps/host/Options.h" ends at "apps/host" because a longer match replaces a shorter one.
        // A bare "engine" matches nothing, as no slash follows it.
        if (folder.size() > layer.size() && path.size() > folder.size() &&
            path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/') {
            layer = folder;
        }
    }
    return layer;
}

std::vector<std::string> FindViolations(const fs::path& root, const LayerTable& table) {
    // Static so that the pattern is compiled once. It takes quoted includes only, with blanks
    // allowed around the #; group 1 is the path.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> found;
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.is_directory() && !Skipped(entry.path().filename().string())) {
            folders.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order; sorting here and for the files below keeps the
    // report the same from run to run.
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
        const std::string top = folder.filename().string();
        // A folder also counts as listed through a subfolder: "apps/host" is enough for "apps".
        // The added slash stops "app" from matching it.
        const bool listed = std::any_of(table.begin(), table.end(), [&top](const auto& rule) {
            return rule.first == top || rule.first.rfind(top + "/", 0) == 0;
        });
        if (!listed) {
            if (HoldsSources(folder)) {
                found.push_back(top + "/: holds C++ sources but has no line in the layer table");
            }
            continue;
        }
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file() && IsSource(entry.path())) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            const std::string relative = fs::relative(file, root).generic_string();
            const std::string layer = LayerOf(relative, table);
            // Possible when only subfolders are listed: with "apps/host" but no "apps",
            // "apps/stray.cpp" has no layer. It is reported once and its includes are not read.
            if (layer.empty()) {
                found.push_back(relative + ": lies in no folder of the layer table");
                continue;
            }
            const std::set<std::string>& allowed = table.at(layer);
            std::ifstream in(file);
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) {
                    continue;
                }
                // Only includes that name a folder of the table are layered; a file beside the includer
                // ("TweenFixture.h") or a system path is not.
                const std::string target = LayerOf(m[1].str(), table);
                // A layer may include itself without saying so. Other names must match exactly:
                // where "apps/host" has its own line, allowing "apps" does not allow it.
                if (target.empty() || target == layer || allowed.contains(target)) {
                    continue;
                }
                found.push_back(relative + ":" + std::to_string(number) + ": includes " + m[1].str() + " (" +
                                layer + " may include only " + Joined(allowed) + ")");
            }
        }
    }
    return found;
}

std::vector<std::string> FindLinkViolations(const fs::path& links, const LayerTable& table) {
    std::ifstream in(links);
    if (!in) {
        throw std::runtime_error(links.string() + ": cannot be read");
    }
    std::vector<std::string> found;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty()) {
            continue;
        }
        std::istringstream fields(line);
        std::string folder, target, linkedFolder, linked, extra;
        // The fifth read must fail: a line with too many fields is refused just like one with too
        // few.
        if (!(fields >> folder >> target >> linkedFolder >> linked) || (fields >> extra)) {
            throw std::runtime_error(links.string() + ":" + std::to_string(number) +
                                     ": expected 'folder target linked-folder linked-target'");
        }
        if (linkedFolder == ".") {
            continue;
        }
        // The exact lookup comes first because LayerOf needs a slash after the folder name and
        // finds nothing for a bare "engine". A deeper folder such as
        // "engine/audio/backends/openal" falls through to LayerOf and becomes "engine".
        const std::string layer = table.contains(folder) ? folder : LayerOf(folder, table);
        const std::string linkedLayer =
            table.contains(linkedFolder) ? linkedFolder : LayerOf(linkedFolder, table);
        if (layer.empty()) {
            found.push_back(target + " (" + folder + ") lies in no folder of the layer table");
            continue;
        }
        // The test doubles are for tests and benchmarks: no program of the game holds them.
        if (linked.ends_with("_testing") && layer != "tests" && layer != "bench") {
            // Decided before the allowed set is consulted, so it applies even where the layer may
            // use the library's folder; the continue keeps it to one report per link.
            found.push_back(target + " (" + layer + ") links the test doubles " + linked);
            continue;
        }
        const std::set<std::string>& allowed = table.at(layer);
        // A linked folder outside the table gives an empty linkedLayer, which equals no layer and
        // is in no allowed set, so the link is reported.
        if (linkedLayer == layer || allowed.contains(linkedLayer)) {
            continue;
        }
        found.push_back(target + " (" + layer + ") links " + linked + " (" + linkedFolder + "/; " + layer +
                        " may include only " + Joined(allowed) + ")");
    }
    return found;
}

} // namespace layering
