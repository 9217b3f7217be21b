// The global listener volume: a factor on everything every source plays, 0 (silent) to 1 (as mixed). It
// leaves the sources' own volumes alone, so muting the whole game and unmuting it restores every level.
#pragma once

namespace engine {

class Engine;

class AudioListener {
public:
    // Of the current engine; each engine starts at 1.
    static float Volume();
    // Negative values (and NaN) mean silence.
    static void SetVolume(float value);
    // Of the engine given: for what plays one engine's sources.
    static float Volume(const Engine& engine);
    static void SetVolume(Engine& engine, float value);
};

} // namespace engine
