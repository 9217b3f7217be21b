// The include check behind the layering test: reads the table of which top-level folder may include which
// (layers.txt at the repository root) and every #include "..." of the C++ sources under those folders.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layering {

// Folder -> the folders its files may include besides its own.
using LayerTable = std::map<std::string, std::set<std::string>>;

// Throws std::runtime_error naming the file and line of a line it cannot read, or a folder named twice.
LayerTable ReadLayerTable(const std::filesystem::path& file);

// Each include that runs against the table, as "engine/Engine.h:12: includes game/Ball.h (engine may include
// only platform)", and each top-level folder holding C++ sources that the table does not name. Paths are
// relative to `root`; folders whose name starts with "build" or "." are skipped.
std::vector<std::string> FindViolations(const std::filesystem::path& root, const LayerTable& table);

} // namespace layering
