/*
 * Turns raw bytes into one quoted JSON text in a single pass, appending to the caller's string
 * without clearing it.
 */
#include "platform/JsonString.h"

namespace platform {

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xc3 is negative and would pass the < 0x20
        // test below.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (byte < 0x20 || byte == 0x7f) {
                out += "\\u00";
                out += HEX[byte >> 4];
                out += HEX[byte & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

} // namespace platform
