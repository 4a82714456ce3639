#include "engine/NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

// {fmt} as headers alone, in this file only: its Dragonbox gives the shortest digits and its
// fixed form with precision 0 the exact digits of an integer.
#define FMT_HEADER_ONLY 1
#include <fast_float/fast_float.h>
#include <fmt/format.h>

namespace engine {

// ---------------------------------------------------------------- portable implementation

namespace portable {

namespace {

// Long enough for every form: the fixed form of the largest double has 309 digits, that of the
// smallest subnormal 327 characters.
constexpr std::size_t kLongest = 400;

enum class Form { Plain, Fixed, Scientific, General };

Form FormOf(std::chars_format format) {
    switch (format) {
        case std::chars_format::fixed:
            return Form::Fixed;
        case std::chars_format::scientific:
            return Form::Scientific;
        default:
            return Form::General;
    }
}

std::to_chars_result Put(char* first, char* last, std::string_view text) {
    if (static_cast<std::size_t>(last - first) < text.size())
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// The shortest digits of a finite value that read back as it: value = d.ddd x 10^exponent10,
// with `digits` the d's (no trailing zeros; "0" for zero).
struct Shortest {
    char digits[24];
    int count = 0;
    int exponent10 = 0;  // of the first digit
};

template <class F>
Shortest ShortestOf(F magnitude) {
    Shortest s;
    if (magnitude == 0) {
        s.digits[0] = '0';
        s.count = 1;
        return s;
    }
    const auto decimal = fmt::detail::dragonbox::to_decimal(magnitude);
    auto significand = static_cast<std::uint64_t>(decimal.significand);
    int exponent = decimal.exponent;
    while (significand % 10 == 0) {
        significand /= 10;
        ++exponent;
    }
    char reversed[24];
    int n = 0;
    while (significand > 0) {
        reversed[n++] = static_cast<char>('0' + significand % 10);
        significand /= 10;
    }
    for (int i = 0; i < n; ++i) s.digits[i] = reversed[n - 1 - i];
    s.count = n;
    s.exponent10 = exponent + n - 1;
    return s;
}

// d[.ddd]e+XX, the exponent with at least two digits.
std::size_t WriteScientific(const Shortest& s, char* out) {
    std::size_t at = 0;
    out[at++] = s.digits[0];
    if (s.count > 1) {
        out[at++] = '.';
        for (int i = 1; i < s.count; ++i) out[at++] = s.digits[i];
    }
    out[at++] = 'e';
    int x = s.exponent10;
    out[at++] = x < 0 ? '-' : '+';
    if (x < 0) x = -x;
    if (x >= 100) out[at++] = static_cast<char>('0' + x / 100);
    out[at++] = static_cast<char>('0' + x / 10 % 10);
    out[at++] = static_cast<char>('0' + x % 10);
    return at;
}

// The shortest fixed form. A value whose shortest digits end before the decimal point is an
// integer, and the fixed form spells out its exact digits: they are never longer than the
// shortest digits padded with zeros, and they are the value itself.
std::size_t WriteFixed(const Shortest& s, double magnitude, char* out) {
    const int x = s.exponent10;
    std::size_t at = 0;
    if (x >= s.count - 1) {
        const auto end = fmt::format_to_n(out, kLongest, "{:.0f}", magnitude);
        return static_cast<std::size_t>(end.out - out);
    }
    if (x >= 0) {
        for (int i = 0; i <= x; ++i) out[at++] = s.digits[i];
        out[at++] = '.';
        for (int i = x + 1; i < s.count; ++i) out[at++] = s.digits[i];
        return at;
    }
    out[at++] = '0';
    out[at++] = '.';
    for (int i = 0; i < -x - 1; ++i) out[at++] = '0';
    for (int i = 0; i < s.count; ++i) out[at++] = s.digits[i];
    return at;
}

template <class F>
std::to_chars_result Write(char* first, char* last, F value, Form form) {
    const bool negative = std::signbit(value);
    if (std::isnan(value)) return Put(first, last, negative ? "-nan" : "nan");
    if (std::isinf(value)) return Put(first, last, negative ? "-inf" : "inf");
    const F magnitude = negative ? -value : value;
    const Shortest s = ShortestOf(magnitude);

    char text[kLongest + 2];
    std::size_t at = 0;
    if (negative) text[at++] = '-';
    switch (form) {
        case Form::Scientific:
            at += WriteScientific(s, text + at);
            break;
        case Form::Fixed:
            at += WriteFixed(s, static_cast<double>(magnitude), text + at);
            break;
        case Form::General:
            // As printf's %g with its default precision of six, on the shortest digits.
            if (s.exponent10 >= -4 && s.exponent10 < 6)
                at += WriteFixed(s, static_cast<double>(magnitude), text + at);
            else
                at += WriteScientific(s, text + at);
            break;
        case Form::Plain: {
            // The shorter of the fixed and scientific forms; the fixed one on a tie.
            char scientific[40];
            const std::size_t sn = WriteScientific(s, scientific);
            const std::size_t fn = WriteFixed(s, static_cast<double>(magnitude), text + at);
            if (fn <= sn) {
                at += fn;
            } else {
                std::memcpy(text + at, scientific, sn);
                at += sn;
            }
            break;
        }
    }
    return Put(first, last, std::string_view(text, at));
}

bool IsInfOrNanText(const char* first, const char* last) {
    if (first < last && *first == '-') ++first;
    return first < last && (*first == 'i' || *first == 'I' || *first == 'n' || *first == 'N');
}

// Whether the digits before the exponent of a number read from [first, last) hold any but zeros.
bool HasNonZeroDigit(const char* first, const char* last) {
    for (const char* p = first; p < last && *p != 'e' && *p != 'E'; ++p)
        if (*p >= '1' && *p <= '9') return true;
    return false;
}

template <class F>
std::from_chars_result Read(const char* first, const char* last, F& value,
                            std::chars_format format) {
    int flags = 0;
    if ((format & std::chars_format::scientific) == std::chars_format::scientific)
        flags |= fast_float::chars_format::scientific;
    if ((format & std::chars_format::fixed) == std::chars_format::fixed)
        flags |= fast_float::chars_format::fixed;
    if (flags == 0) return {first, std::errc::invalid_argument};
    F parsed{};
    const auto r =
        fast_float::from_chars(first, last, parsed, static_cast<fast_float::chars_format>(flags));
    if (r.ec != std::errc()) return {r.ptr, r.ec};
    // fast_float answers infinity or zero for a number beyond the type's range; the standard
    // call refuses it and leaves the value alone. Subnormal results are in range.
    if (!IsInfOrNanText(first, r.ptr)) {
        if (std::isinf(parsed) || (parsed == 0 && HasNonZeroDigit(first, r.ptr)))
            return {r.ptr, std::errc::result_out_of_range};
    }
    value = parsed;
    return {r.ptr, std::errc()};
}

}  // namespace

std::to_chars_result ToChars(char* first, char* last, float value) {
    return Write(first, last, value, Form::Plain);
}
std::to_chars_result ToChars(char* first, char* last, double value) {
    return Write(first, last, value, Form::Plain);
}
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format) {
    return Write(first, last, value, FormOf(format));
}
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format) {
    return Write(first, last, value, FormOf(format));
}
std::from_chars_result FromChars(const char* first, const char* last, float& value,
                                 std::chars_format format) {
    return Read(first, last, value, format);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 std::chars_format format) {
    return Read(first, last, value, format);
}

}  // namespace portable

// ---------------------------------------------------------------- the build's own

#if defined(__cpp_lib_to_chars)
constexpr bool kNative = true;
#else
constexpr bool kNative = false;
#endif

bool NumberTextIsNative() {
    return kNative;
}

#if defined(__cpp_lib_to_chars)
#define HARBOUR_TO_CHARS std::to_chars
#define HARBOUR_FROM_CHARS std::from_chars
#else
#define HARBOUR_TO_CHARS portable::ToChars
#define HARBOUR_FROM_CHARS portable::FromChars
#endif

std::to_chars_result ToChars(char* first, char* last, float value) {
    return HARBOUR_TO_CHARS(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, double value) {
    return HARBOUR_TO_CHARS(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format) {
    return HARBOUR_TO_CHARS(first, last, value, format);
}
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format) {
    return HARBOUR_TO_CHARS(first, last, value, format);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value,
                                 std::chars_format format) {
    return HARBOUR_FROM_CHARS(first, last, value, format);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 std::chars_format format) {
    return HARBOUR_FROM_CHARS(first, last, value, format);
}

std::string NumberText(float value) {
    char text[64];
    const auto r = ToChars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}
std::string NumberText(double value) {
    char text[64];
    const auto r = ToChars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

}  // namespace engine
