// The preference file: any text either parses or is refused with a line, and whatever parses writes back to a
// text that parses to the same table and writes the same text again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/PreferenceFileFormat.h"

namespace {

// Floats compare by their written form, so that a stored NaN equals itself.
bool SameTable(const platform::PreferenceMap& a, const platform::PreferenceMap& b) {
    std::string textA;
    std::string textB;
    platform::AppendPreferenceText(textA, a);
    platform::AppendPreferenceText(textB, b);
    return a.size() == b.size() && textA == textB;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::PreferenceMap table;
    if (auto error = platform::ParsePreferenceText(text, table)) {
        if (!table.empty() || error->line < 1) {
            std::abort();
        }
        return 0;
    }
    std::string written;
    platform::AppendPreferenceText(written, table);
    platform::PreferenceMap reread;
    if (platform::ParsePreferenceText(written, reread) || !SameTable(table, reread)) {
        std::abort();
    }
    for (const auto& [key, value] : table) {
        const auto it = reread.find(key);
        if (it == reread.end() || it->second.index() != value.index()) {
            std::abort();
        }
    }
    std::string rewritten;
    platform::AppendPreferenceText(rewritten, reread);
    if (rewritten != written) {
        std::abort();
    }
    return 0;
}
