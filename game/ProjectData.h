// The game's tuning values and the names of its sound clips, read from content/project.json.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {
struct AudioClip;
}

namespace ringfall {

struct ProjectData {
    bool isOrthographicCamera = false;
    int showInterstitialDelay = 30; // seconds
    int comboStartColums = 2;
    int comboRequireColums = 20;
    float comboActiveTime = 2.5f; // seconds

    // The clips, bound by the scenes once sounds are loaded; none until then.
    const engine::AudioClip* destructAudioClip = nullptr;
    const engine::AudioClip* bounceAudioClip = nullptr;
    const engine::AudioClip* playerHitAudioClip = nullptr;
    const engine::AudioClip* playerDeathAudioClip = nullptr;
    const engine::AudioClip* winSound = nullptr;

    // The clip file names under content/sounds/, as the content file names them.
    std::string destructAudioClipName;
    std::string bounceAudioClipName;
    std::string playerHitAudioClipName;
    std::string playerDeathAudioClipName;
    std::string winSoundName;
};

class ProjectDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the file; a value that is missing keeps its default. Throws ProjectDataError naming the file and the
// field for an unreadable file, bad JSON, an unknown field, a value of the wrong type or out of range.
ProjectData LoadProjectData(const std::string& path);

} // namespace ringfall
