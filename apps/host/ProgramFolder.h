// Where the running program's file lies, for what is installed beside it (the window program, the offscreen
// library), wherever the program was started from.
#pragma once

#include <string>
#include <unistd.h>

namespace host {

// The folder of the program's file, read through /proc/self/exe; `fallback` (the folder of argv[0], say)
// where that cannot be read.
inline std::string ProgramFolder(const std::string& fallback = ".") {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return fallback;
    }
    std::string folder(path, static_cast<std::size_t>(n));
    return folder.substr(0, folder.find_last_of('/'));
}

} // namespace host
