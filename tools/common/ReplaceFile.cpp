/*
 * Holds the new content in path plus ".tmp" until it is complete; both failure paths fill error,
 * try to delete that file and return false.
 */
#include "tools/common/ReplaceFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace tools {

bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << bytes;
        // Flushing here makes a late write failure show in the stream state tested below, since
        // the destructor that closes the file reports nothing.
        out.flush();
        if (!out) {
            error = std::strerror(errno);
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code renamed;
    std::filesystem::rename(temporary, path, renamed);
    if (renamed) {
        error = renamed.message();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return true;
}

} // namespace tools
