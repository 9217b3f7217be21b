// The fade-in of everything heard when the window comes back. The sources were paused mid-sound; starting
// them again at full level clicks, so the output rises from silence over a few frames. It is a factor of its
// own on the backend's output: the game's listener volume (which panels set to 0 and 1) is left alone.
#pragma once

#include <algorithm>

namespace desktop {

class ListenerFade {
public:
    static constexpr int FADE_FRAMES = 8;

    // The sound stops (the window went away) and will rise again from silence.
    void Silence() { frames = 0; }
    // The factor for this frame, 0 to 1; each call is one frame further.
    float Advance() {
        frames = std::min(frames + 1, FADE_FRAMES);
        return Factor();
    }
    float Factor() const { return static_cast<float>(frames) / static_cast<float>(FADE_FRAMES); }

private:
    int frames = FADE_FRAMES;
};

} // namespace desktop
