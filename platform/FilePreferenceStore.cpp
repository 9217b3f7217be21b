/*
 * Connects the buffered store to one file in a guarded folder. The constructor opens the folder,
 * then tries for the lock, then loads, so a file in use by another store is neither read nor moved
 * aside. Any setup step that rules out writing clears persistent, and from then on Persist leaves
 * the disk alone.
 */
#include "platform/FilePreferenceStore.h"

#include <unistd.h>
#include <utility>

#include "platform/Files.h"
#include "platform/PreferenceFileFormat.h"

namespace platform {

FilePreferenceStore::FilePreferenceStore(std::string folderPath, ErrorSink sink)
    : folder(std::move(folderPath)), errorSink(std::move(sink)) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    // Used for messages and FilePath() only; reads and writes go through dir by file name.
    filePath = folder + "/" + FILE_NAME;

    std::string error;
    switch (dir.Open(folder, error)) {
    case Folder::Result::Opened:
        break;
    case Folder::Result::Refused:
        persistent = false;
        refusal = error;
        return;
    case Folder::Result::Failed:
        persistent = false;
        Report("preferences: " + error + "; keeping preferences in memory only");
        return;
    }
    switch (lock.Acquire(dir, error)) {
    case FolderLock::Result::Held:
        break;
    case FolderLock::Result::InUse:
        folderInUse = true;
        persistent = false;
        return;
    case FolderLock::Result::Failed:
        // In a read-only folder no write can happen either, and the writes report that; anywhere else the
        // game plays on unguarded, which is worth a line.
        if (::access(folder.c_str(), W_OK) == 0) {
            Report("preferences: " + error + "; a second game on " + folder + " would not be noticed");
        }
        break;
    }
    Load();
}

void FilePreferenceStore::Load() {
    std::string content;
    std::string reason;
    switch (dir.Read(FILE_NAME, content, reason)) {
    case ReadResult::Missing:
        // persistent stays true, so the first write creates the file.
        return;
    case ReadResult::Read: {
        // Parsed into a local map, so a file that fails partway leaves no half-loaded values in
        // the store.
        PreferenceMap loaded;
        const auto error = ParsePreferenceText(content, loaded);
        if (!error) {
            ReplaceValues(std::move(loaded));
            return;
        }
        reason = "line " + std::to_string(error->line) + ": " + error->message;
        break;
    }
    case ReadResult::Failed:
        break;
    }

    std::string movedTo;
    std::string moveError;
    // The new name takes the first free number, such as preferences.txt.corrupt-1, or -2 if that
    // exists. Once moved, the name is free and later writes go to disk as usual.
    if (dir.MoveAside(FILE_NAME, CORRUPT_SUFFIX, movedTo, moveError)) {
        Report("preferences: " + filePath + " cannot be loaded (" + reason + "); moved it aside to " +
               movedTo + " and starting with defaults");
        return;
    }
    // Writing would replace the only copy of the bad file, so the store stays in memory.
    persistent = false;
    Report("preferences: " + filePath + " cannot be loaded (" + reason + ") and " + moveError +
           "; starting with defaults, in memory only, and leaving the file as it is");
}

bool FilePreferenceStore::Persist(const PreferenceMap& table) {
    if (!persistent) {
        // With nothing to write to, a memory-only store counts this as success, not as a failed
        // write.
        return true;
    }
    buffer.clear();
    AppendPreferenceText(buffer, table);
    std::string error;
    if (!dir.ReplaceFile(FILE_NAME, TEMP_NAME, buffer, error)) {
        // Reported once per run of failures, not on every frame that changes something.
        if (!writeFailing) {
            Report("preferences: " + error + "; changes are kept in memory and written again later");
        }
        writeFailing = true;
        return false;
    }
    // A success rearms the report: fail, fail, succeed, fail gives two messages.
    writeFailing = false;
    return true;
}

void FilePreferenceStore::Report(const std::string& message) const {
    // Calling an empty std::function would throw, so without a sink the message is dropped.
    if (errorSink) {
        errorSink(message);
    }
}

} // namespace platform
