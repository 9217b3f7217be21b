// The global listener volume: a factor on everything every source plays, 0 (silent) to 1 (as mixed). It
// leaves the sources' own volumes alone, so muting the whole game and unmuting it restores every level.
#pragma once

namespace engine {

class AudioListener {
public:
    static float Volume() { return volume; }
    // Negative values (and NaN) mean silence.
    static void SetVolume(float value) { volume = value > 0.0f ? value : 0.0f; }

private:
    inline static float volume = 1.0f;
};

} // namespace engine
