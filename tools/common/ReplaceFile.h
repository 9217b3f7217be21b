// Writing a generated content file: the text goes to a file beside the target, which is then renamed over it,
// so a failed run never leaves half a file behind.
#pragma once

#include <string>

namespace tools {

// False with `error` set when the file could not be written; the target is then left as it was.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error);

} // namespace tools
