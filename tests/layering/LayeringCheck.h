// The checks behind the layering test: reads the table of which top-level folder may include which
// (layers.txt at the repository root), every #include "..." of the C++ sources under those folders and the
// targets' links.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layering {

// Folder -> the folders its files may include besides its own. A folder is a top-level one ("engine") or one
// below it ("apps/host"); a file belongs to the deepest folder of the table that holds it.
using LayerTable = std::map<std::string, std::set<std::string>>;

// Throws std::runtime_error naming the file and line of a line it cannot read, or a folder named twice.
LayerTable ReadLayerTable(const std::filesystem::path& file);

// The folder of the table that holds `path` (relative to the root, with '/'): the deepest; empty for none.
std::string LayerOf(const std::string& path, const LayerTable& table);

// Each include that runs against the table, as "engine/Engine.h:12: includes game/Ball.h (engine may include
// only platform)", each top-level folder holding C++ sources that the table does not name, and each source
// file of a named folder that lies in none of its folders of the table. Paths are relative to `root`; folders
// whose name starts with "build" or "." are skipped.
std::vector<std::string> FindViolations(const std::filesystem::path& root, const LayerTable& table);

// Each link of a target that runs against the table, as "ringfall_engine (engine) links ringfall_game (game/;
// engine may include only platform)". `links` holds one link a line, "<folder> <target> <linked folder>
// <linked target>", folders relative to the root ("." for the root's build-wide targets, which anything may
// link); a target links what its folder may include, only tests and benchmarks link a test-double library
// (a name ending in "_testing"), and a target of a folder the table does not name is reported. Throws
// std::runtime_error naming the file and line of a line it cannot read.
std::vector<std::string> FindLinkViolations(const std::filesystem::path& links, const LayerTable& table);

} // namespace layering
