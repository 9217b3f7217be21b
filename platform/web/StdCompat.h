// What the browser build's standard library (Emscripten's libc++ 13) lacks of C++20 and the code uses:
// std::bit_cast and the floating-point std::to_chars and std::from_chars. The web build includes this ahead
// of every file; the forms follow the standard's (shortest round-trip text, fixed preferred on a tie).
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

namespace std {

// Both types must have the same size and be trivially copyable. The builtin keeps this usable in
// constant expressions, where memcpy is not.
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

} // namespace std

namespace ringfall_std_compat {

// Writes all of the text or none of it, without a terminating zero: "-12.5" into four bytes
// returns `last` with value_too_large and leaves the buffer as it was.
inline std::to_chars_result Put(char* first, char* last, const char* text, std::size_t length) {
    if (static_cast<std::size_t>(last - first) < length) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text, length);
    return {first + length, std::errc{}};
}

// A float is read with strtof directly, because going through double would round twice and could
// land on a neighbouring float.
template <class T> T Parse(const char* text) {
    if constexpr (std::is_same_v<T, float>) {
        return std::strtof(text, nullptr);
    } else {
        return std::strtod(text, nullptr);
    }
}

// The shortest digits that read back as `value`, with their decimal exponent: "12345", 2 for 123.45.
template <class T> void ShortestDigits(T value, char (&digits)[40], int& exponent) {
    // 9 significant digits identify any float and 17 any double, so the last pass can be accepted
    // without comparing.
    constexpr int MAX_PRECISION = std::is_same_v<T, float> ? 9 : 17;
    char text[64];
    for (int precision = 1; precision <= MAX_PRECISION; ++precision) {
        // The precision of %e counts digits after the point, hence one less. For 0.1f the first
        // pass prints "1e-01", which reads back equal, so the digits are "1" and the exponent -1.
        std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
        if (Parse<T>(text) == value || precision == MAX_PRECISION) {
            break;
        }
    }
    // text is "d.ddde+XX" (or "de+XX")
    int n = 0;
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            digits[n++] = *p;
        }
    }
    // atoi takes the sign as well: "+02" gives 2 and "-01" gives -1.
    exponent = std::atoi(p + 1);
    while (n > 1 && digits[n - 1] == '0') {
        --n;
    }
    digits[n] = '\0';
}

// Builds the fixed form and, unless `fixedOnly` is set, the exponent form too, then keeps the
// shorter. The buffer holds the longest cases: 309 digits for the largest doubles and about 330
// characters for the tiniest.
template <class T> std::to_chars_result Shortest(char* first, char* last, T value, bool fixedOnly) {
    char text[400];
    std::size_t length = 0;
    // These have no digits to search for; printf supplies "nan", "inf" or "-inf".
    if (std::isnan(value) || std::isinf(value)) {
        length = static_cast<std::size_t>(std::snprintf(text, sizeof text, "%g", static_cast<double>(value)));
        return Put(first, last, text, length);
    }
    // signbit also sees the sign of negative zero, which a comparison with 0 would miss, so -0.0
    // comes out as "-0". From here on the value is a magnitude.
    if (std::signbit(value)) {
        text[length++] = '-';
        value = -value;
    }
    if (value == 0) {
        text[length++] = '0';
        return Put(first, last, text, length);
    }
    char digits[40];
    int exponent = 0;
    ShortestDigits(value, digits, exponent);
    const int count = static_cast<int>(std::strlen(digits));
    // Fixed: the digits with the point placed by the exponent.
    std::string fixed;
    if (exponent >= 0) {
        // Runs until the integer part is filled and the digits are used up. "12345" with exponent
        // 2 gets its point before index 3, giving "123.45"; "12" with exponent 3 is padded to
        // "1200".
        for (int i = 0; i <= exponent || i < count; ++i) {
            if (i == exponent + 1) {
                fixed += '.';
            }
            fixed += i < count ? digits[i] : '0';
        }
    } else {
        fixed = "0.";
        // The zeros between the point and the first digit: exponent -3 needs two, so "25" becomes
        // "0.0025".
        fixed.append(static_cast<std::size_t>(-exponent - 1), '0');
        fixed += digits;
    }
    std::string chosen = fixed;
    if (!fixedOnly) {
        std::string scientific(1, digits[0]);
        if (count > 1) {
            scientific += '.';
            scientific += digits + 1;
        }
        char e[8];
        // At least two exponent digits, as printf writes them; three, as in "e-308", still fit the
        // buffer.
        std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
        scientific += e;
        // Strictly shorter, so a tie keeps fixed: 10000 stays "10000" against "1e+04", while
        // 100000 becomes "1e+05".
        if (scientific.size() < fixed.size()) {
            chosen = scientific;
        }
    }
    std::memcpy(text + length, chosen.data(), chosen.size());
    length += chosen.size();
    return Put(first, last, text, length);
}

template <class T>
std::to_chars_result Printf(char* first, char* last, T value, std::chars_format format, int precision) {
    // The caller sets the precision here, so there is no search for the shortest text: 2.5 in
    // fixed with precision 2 gives "2.50".
    const char* pattern = format == std::chars_format::fixed        ? "%.*f"
                          : format == std::chars_format::scientific ? "%.*e"
                                                                    : "%.*g";
    char text[400];
    const int length = std::snprintf(text, sizeof text, pattern, precision, static_cast<double>(value));
    return Put(first, last, text, static_cast<std::size_t>(length));
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value, std::chars_format format) {
    // The standard's form: no leading space or '+', no hexadecimal prefix in the decimal formats.
    const char* p = first;
    // The sign is stepped over for the checks alone, so "-+1" is refused like "+1"; the parse
    // below starts again from `first` and sees the minus.
    if (p != last && *p == '-') {
        ++p;
    }
    if (p == last || *p == '+' || *p == ' ' ||
        (format != std::chars_format::hex && p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))) {
        return {first, std::errc::invalid_argument};
    }
    // The range need not end in a zero, which strtof and strtod require, so it is copied.
    const std::string text(first, last);
    char* end = nullptr;
    // The parsers set errno on a range error but do not reset it, so a stale ERANGE would make a
    // good number look out of range.
    errno = 0;
    const T parsed = std::is_same_v<T, float> ? static_cast<T>(std::strtof(text.c_str(), &end))
                                              : static_cast<T>(std::strtod(text.c_str(), &end));
    if (end == text.c_str()) {
        return {first, std::errc::invalid_argument};
    }
    // Carries the stopping place from the copy back to the caller's range: "1.5kg" stops three
    // characters in, at the "k".
    const char* stop = first + (end - text.c_str());
    // `value` is left unchanged, but the returned pointer is already past the number, so the
    // caller can skip it.
    if (errno == ERANGE) {
        return {stop, std::errc::result_out_of_range};
    }
    value = parsed;
    return {stop, std::errc{}};
}

} // namespace ringfall_std_compat

namespace std {

inline to_chars_result to_chars(char* first, char* last, float value) {
    return ringfall_std_compat::Shortest(first, last, value, false);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return ringfall_std_compat::Shortest(first, last, value, false);
}
// With fixed the exponent form is not considered, so 100000 gives "100000" here and "1e+05" from
// the overload without a format.
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
    return ringfall_std_compat::Shortest(first, last, value, format == chars_format::fixed);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    return ringfall_std_compat::Shortest(first, last, value, format == chars_format::fixed);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format, int precision) {
    return ringfall_std_compat::Printf(first, last, value, format, precision);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
    return ringfall_std_compat::Printf(first, last, value, format, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format format = chars_format::general) {
    return ringfall_std_compat::FromChars(first, last, value, format);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
    return ringfall_std_compat::FromChars(first, last, value, format);
}

} // namespace std

#endif
