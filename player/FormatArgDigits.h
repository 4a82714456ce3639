#pragma once
// The decimal digits FormatArg works on, shared by its standard formats (FormatArg.cpp) and its
// custom patterns (FormatArgPattern.cpp). Internal to FormatArg.
#include <string>
#include <string_view>

namespace format_arg {

// value = 0.d1 d2 d3 ... x 10^exponent; `digits` has no leading or trailing zeros, empty for 0.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }
};

// Raises the format error that names the format string.
[[noreturn]] void BadFormat(std::string_view format);

// Keeps the first `keep` digits, rounding half away from zero.
void Round(Decimal& d, int keep);

// The digit at `index` (0 is the first), '0' outside the digits.
char DigitAt(const Decimal& d, int index);

// An exponent: the letter, its sign ("-", or "+" when `plus`) and at least `minDigits` digits.
std::string ExponentText(int exp10, char letter, int minDigits, bool plus);

// Sections: the first for positive numbers (and all numbers when it stands alone), the second
// for negative ones, the third for zero; an empty or missing second or third section falls back
// to the first. A zero, of either sign, is never negative here. A number that rounds to zero in
// its section is shown as a zero: through the zero section when there is one, else the first.
std::string CustomText(const Decimal& value, std::string_view format);

}  // namespace format_arg
