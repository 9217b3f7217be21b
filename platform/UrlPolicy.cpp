/*
 * Checks a URL in stages, cheapest first, and returns the first reason to refuse it; also escapes
 * untrusted text for a log line.
 */
#include "platform/UrlPolicy.h"

#include <cctype>

namespace platform {
namespace {

// Compares ASCII letters without regard to case: URL schemes are case-insensitive.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only text is lowered, so prefix must be given in lower case. The cast matters because
        // std::tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::string> UrlRefusal(std::string_view url) {
    if (url.empty()) {
        return "the URL is empty";
    }
    // The limit itself passes: 2048 bytes are accepted, 2049 refused.
    if (url.size() > MAX_URL_LENGTH) {
        return "the URL is " + std::to_string(url.size()) + " bytes long, over the " +
               std::to_string(MAX_URL_LENGTH) + " a URL may have";
    }
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        // A URL is printable ASCII; anything else must arrive percent-encoded.
        if (byte <= 0x20 || byte >= 0x7f) {
            return "the URL contains a space, a control character or a byte outside ASCII";
        }
    }
    std::string_view rest;
    if (StartsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else if (StartsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else {
        return "only http and https URLs are opened";
    }
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') {
        return "the URL has no host";
    }
    return std::nullopt;
}

std::string QuoteForLog(std::string_view text) {
    constexpr char HEX_DIGITS[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text.substr(0, QUOTED_BYTES)) {
        const auto byte = static_cast<unsigned char>(c);
        // Quotes and backslashes are escaped too, so the closing quote and each \x stay
        // unambiguous. A newline (0x0a) becomes \x0a.
        if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') {
            out += "\\x";
            out += HEX_DIGITS[byte >> 4];
            out += HEX_DIGITS[byte & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
    if (text.size() > QUOTED_BYTES) {
        // Counts the bytes of the input, not of the escaped output.
        out += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return out;
}

} // namespace platform
