// Reading UTF-8 one code point at a time, forgiving: a byte that does not start a well-formed sequence reads
// as '?' and the next read starts at the byte after it, so no input can stop or derail a text.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

constexpr char32_t UTF8_REPLACEMENT = U'?';

// The code point at `pos` in `text`; moves `pos` past it. `pos` must be below text.size(). Overlong forms,
// surrogates, values above U+10FFFF and cut-off sequences are invalid.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

} // namespace engine
