// The values a preference store keeps: each key holds one int, float or string, kept in key order so that
// what is written out is the same for the same contents.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>

namespace platform {

using PreferenceValue = std::variant<int, float, std::string>;
using PreferenceMap = std::map<std::string, PreferenceValue, std::less<>>;

} // namespace platform
