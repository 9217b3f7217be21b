// The few file operations the platform backends need, in the forms that keep data safe: folders created with
// their parents, a file replaced atomically and durably, and a bad file moved aside without overwriting
// anything. Errors come back as text naming the path and the reason.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Creates the folder and any missing parents (private to the user). True if it exists afterwards.
bool CreateFolders(const std::string& path, std::string& error);

enum class ReadResult { Read, Missing, Failed };

// Reads the whole file into content. A file that does not exist is Missing, not an error.
ReadResult ReadWholeFile(const std::string& path, std::string& content, std::string& error);

// Replaces path with bytes so that a crash at any moment leaves either the old or the new file: writes
// tempPath (in the same folder), syncs it, renames it over path and syncs the folder.
bool ReplaceFileAtomically(const std::string& folder, const std::string& path, const std::string& tempPath,
                           std::string_view bytes, std::string& error);

// Moves path to "<path><suffix><n>" with the smallest n >= 1 that is free, never replacing an existing file.
// On success movedTo holds the new name.
bool MoveAside(const std::string& path, std::string_view suffix, std::string& movedTo, std::string& error);

} // namespace platform
