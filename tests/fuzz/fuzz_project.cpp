// The tuning file: any content is read or refused with ProjectDataError. The loader reads a path, so each
// input goes through a file of this process's own.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

#include "game/ProjectData.h"

namespace {

const std::string& InputPath() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/ringfall-fuzz-project-" +
               std::to_string(getpid()) + ".json";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        ringfall::LoadProjectData(InputPath());
    } catch (const ringfall::ProjectDataError&) {
    }
    return 0;
}
