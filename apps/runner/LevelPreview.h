// A picture of one level's tower for the people who build levels: the real Game scene started headless on
// that level, its HUD and panels hidden, drawn offscreen on Mesa from a camera that takes in the whole
// standing tower, with the colour preset the game drew for it.
#pragma once

#include <cstdint>
#include <string>

namespace runner {

struct PreviewRequest {
    int level = 0;         // numbered from 1, as the HUD shows it
    std::string levelFile; // empty: the content folder's levels.json
    std::string outPath;
    std::uint64_t seed = 1; // picks the colour preset, as it does in a run
};

// False with `error` set when the file is refused, the level is not in it, the scene did not reach the level
// or the picture could not be drawn or written.
bool WriteLevelPreview(const PreviewRequest& request, std::string& error);

} // namespace runner
