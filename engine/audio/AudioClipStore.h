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

    // The clip of the WAV file of that name in the folder, read on the first request. Throws AudioClipError
    // naming the file when it cannot be read or is not a supported WAV file.
    const AudioClip& Load(std::string_view fileName);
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
};

} // namespace engine
