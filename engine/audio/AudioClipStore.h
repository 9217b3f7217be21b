// Owns the clips loaded from one folder. A clip keeps its address for the store's life, so components and
// data records may point at it; loading the same file again gives the same clip.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AudioSource.h"

namespace engine {

class AudioClipStore {
public:
    explicit AudioClipStore(std::string folder);

    // The clip of the sound file of that name in the folder (.ogg or .wav), read on the first request.
    // Throws AudioClipError naming the file when it cannot be read or is not a sound file the game reads.
    const AudioClip& Load(std::string_view fileName);
    // The same, except that a file that cannot be loaded gives null: its error, naming the file, goes to
    // the log and to Errors(), and the game plays on without that sound.
    const AudioClip* LoadOrSkip(std::string_view fileName);
    // What LoadOrSkip could not load, in order.
    const std::vector<std::string>& Errors() const { return errors; }
    // A clip loaded before, or null.
    const AudioClip* Find(std::string_view fileName) const;
    std::size_t Count() const { return clips.size(); }
    const std::string& Folder() const { return folder; }

private:
    struct Entry {
        std::string fileName;
        std::unique_ptr<AudioClip> clip;
    };

    std::string folder;
    std::vector<Entry> clips;
    std::vector<std::string> errors;
};

} // namespace engine
