// Every file the game reads or writes goes through here, in the forms that keep data safe:
//  - reads that end: the file is opened without blocking (a pipe in a folder never hangs the game), checked
//  on
//    the open descriptor to be what it should be, and read up to MAX_FILE_BYTES;
//  - writes that cannot be redirected: a file in one of the game's own folders is opened relative to the
//    folder's descriptor, never through a symbolic link, created 0600, and replaced by a rename inside that
//    folder; a folder the user does not own, or that others can write, is refused;
//  - files a person names on the command line are created 0600 and close-on-exec, following the path given,
//    except through a link inside one of the game's folders.
// Errors come back as text naming the path and the reason.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The most any reader takes from one file: far above the largest real input (the font, 760 KB), far below
// what would strain memory.
inline constexpr std::size_t MAX_FILE_BYTES = std::size_t{16} << 20;

// Creates the folder and any missing parents, each made 0700. True if it exists afterwards.
bool CreateFolders(const std::string& path, std::string& error);

enum class ReadResult { Read, Missing, Failed };

// Where a file to read came from. Found: the game looked it up in its content or data folder, so it must be a
// regular file. Named: a person gave it on the command line, so a pipe (`--script <(printf ...)`) is read to
// its end too.
enum class FileSource { Found, Named };

// Reads the whole file into content, at most `limit` bytes. A file that does not exist is Missing, not an
// error; a folder, a device, a socket, a pipe where only files belong and anything larger than the limit are
// Failed with a line naming the path and what it is.
ReadResult ReadWholeFile(const std::string& path, std::string& content, std::string& error,
                         FileSource source = FileSource::Found, std::size_t limit = MAX_FILE_BYTES);

// One of the game's own folders, held open so that every file in it is reached through the same folder even
// if its path is swapped meanwhile.
class Folder {
public:
    Folder() = default;
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    enum class Result { Opened, Refused, Failed };
    // Creates the folder (0700) if missing and opens it. Refused: it is not the user's, or group or others
    // can write to it, so anything the game writes there could be redirected or read by someone else; the
    // error says which and how to mend it. Failed: it cannot be made or opened.
    Result Open(const std::string& path, std::string& error);

    bool IsOpen() const { return fd >= 0; }
    int Descriptor() const { return fd; }
    const std::string& Path() const { return path; }
    std::string PathOf(std::string_view name) const;

    // Names are plain file names in the folder; the paths they make are built only for error messages, so a
    // write that succeeds allocates nothing.
    // Opens `name` in the folder for writing with `flags` (O_WRONLY or O_RDWR, and O_CREAT, O_APPEND...),
    // never through a symbolic link, created 0600; refuses anything but a regular file with one name (a
    // hard link would make a write land in another file too). Returns the descriptor, or -1.
    int OpenForWriting(const char* name, int flags, std::string& error) const;

    // Reads `name` as ReadWholeFile does, refusing a symbolic link.
    ReadResult Read(const char* name, std::string& content, std::string& error) const;

    // Replaces `name` with bytes so that a crash at any moment leaves either the old or the new file: writes
    // `tempName` in the folder, syncs it, renames it over `name` and syncs the folder.
    bool ReplaceFile(const char* name, const char* tempName, std::string_view bytes,
                     std::string& error) const;

    // Moves `name` to "<name><suffix><n>" with the smallest n >= 1 that is free, never replacing an existing
    // file. On success movedTo holds the new path.
    bool MoveAside(std::string_view name, std::string_view suffix, std::string& movedTo,
                   std::string& error) const;

    void Close();

private:
    friend int CreateNamedFile(const std::string& path, const std::vector<std::string>& ownFolders,
                               std::string& error);

    int fd = -1;
    std::string path;
};

// Creates or truncates a file a person named (--record, --state-out, --screenshot) for writing: 0600 when
// created, close-on-exec, through the links of the path they gave, except when the file lies in one of
// `ownFolders` (the data and cache folders), where a link is refused. Returns the descriptor, or -1.
int CreateNamedFile(const std::string& path, const std::vector<std::string>& ownFolders, std::string& error);

// CreateNamedFile, then writes all of bytes and closes it.
bool WriteNamedFile(const std::string& path, std::string_view bytes,
                    const std::vector<std::string>& ownFolders, std::string& error);

// Writes all of bytes to fd, retrying after signals. False with errno set on failure.
bool WriteAll(int fd, std::string_view bytes);

} // namespace platform
