/*
 * Loads each sound file at most once: a request is answered from the clips already held, and only
 * a miss reads the folder.
 */
#include "engine/audio/AudioClipStore.h"

#include <filesystem>

#include "engine/Log.h"
#include "engine/audio/ClipFile.h"

namespace engine {

AudioClipStore::AudioClipStore(std::string f) : folder(std::move(f)) {}

const AudioClip& AudioClipStore::Load(std::string_view fileName) {
    if (const AudioClip* known = Find(fileName)) {
        return *known;
    }
    if (fileName.empty()) {
        throw AudioClipError(folder + ": no clip file name given");
    }
    const std::string path = (std::filesystem::path(folder) / fileName).string();
    auto clip = std::make_unique<AudioClip>(LoadAudioClip(path));
    // Stored only once loading has succeeded, so a file that failed leaves no entry and is tried
    // again on the next request. The entries may move as the vector grows, but each clip stays at
    // its own heap address.
    clips.push_back({std::string(fileName), std::move(clip)});
    return *clips.back().clip;
}

const AudioClip* AudioClipStore::LoadOrSkip(std::string_view fileName) {
    try {
        return &Load(fileName);
    } catch (const AudioClipError& e) {
        errors.emplace_back(e.what());
        Log::Error(std::string(e.what()) + "; the game goes on without this sound");
        return nullptr;
    }
}

const AudioClip* AudioClipStore::Find(std::string_view fileName) const {
    for (const Entry& e : clips) {
        if (e.fileName == fileName) {
            return e.clip.get();
        }
    }
    return nullptr;
}

} // namespace engine
