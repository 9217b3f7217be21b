// The preference store on the desktop: one text file in the user data folder, loaded at construction and
// replaced atomically on every write, so a crash loses at most the changes since the last flush. The store
// holds the folder for its whole life, so two games never write over each other's progress.
#pragma once

#include <string>

#include "platform/BufferedPreferenceStore.h"
#include "platform/ErrorSink.h"
#include "platform/FolderLock.h"

namespace platform {

class FilePreferenceStore final : public BufferedPreferenceStore {
public:
    static constexpr const char* FILE_NAME = "preferences.txt";
    static constexpr const char* CORRUPT_SUFFIX = ".corrupt-";
    static constexpr const char* TEMP_NAME = "preferences.txt.tmp";

    // Creates the folder if needed and loads the file. A missing file is an empty store. A file that cannot
    // be read or parsed is moved aside (never deleted), reported, and the store starts empty. When the folder
    // cannot be created, that is reported and the store keeps its values in memory only. When another store,
    // in this process or another, holds the folder, nothing there is read or written: the store is empty and
    // in memory only, and FolderInUse() tells the owner, who decides what to say. A folder that is not the
    // user's own, or that others can write, is not used either: Refusal() says why, and the owner decides.
    explicit FilePreferenceStore(std::string folder, ErrorSink errorSink = PrintErrorToStderr);

    const std::string& FilePath() const { return filePath; }
    // False when the store could not set up its file and works in memory only.
    bool Persistent() const { return persistent; }
    bool FolderInUse() const { return folderInUse; }
    // Why the folder was refused (naming it), or empty.
    const std::string& Refusal() const { return refusal; }

private:
    bool Persist(const PreferenceMap& table) override;
    void Load();
    void Report(const std::string& message) const;

    std::string folder;
    std::string filePath;
    Folder dir;
    std::string refusal;
    ErrorSink errorSink;
    FolderLock lock;
    std::string buffer; // reused by every write
    bool persistent = true;
    bool writeFailing = false;
    bool folderInUse = false;
};

} // namespace platform
