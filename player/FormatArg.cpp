// Culture-invariant formatting of one argument.
//
// Every number is first turned into decimal digits (`Decimal`): integers exactly, a float to seven
// significant digits and a double to fifteen (the digits a player can trust; "R" asks for the
// shortest digits that read back to the same value). All rounding afterwards works on those digit
// strings, half away from zero, so 19.9f prints as "19.9" and 2.675 with "F2" as "2.68", as the
// value shown elsewhere in the game suggests. A value that rounds to zero prints without a sign.
#include "player/FormatArg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/Errors.h"
#include "engine/Fields.h"
#include "engine/NumberText.h"
#include "player/FormatArgDigits.h"

using format_arg::BadFormat;
using format_arg::CustomText;
using format_arg::Decimal;
using format_arg::DigitAt;
using format_arg::ExponentText;
using format_arg::Round;

namespace {

// Checked in IsStandard, before a precision sizes a buffer or a run of padding zeros.
constexpr int kMaxPrecision = 999;

// Brings a Decimal, whose value is 0.DIGITS times ten to the exponent, to its one canonical form.
// Dropping a leading zero lowers the exponent and dropping a trailing one changes nothing, so
// "0050" with exponent 4 becomes "5" with exponent 2, still 50. Zero becomes no digits with
// exponent 0; the sign flag is left as it was.
void Normalise(Decimal& d) {
    std::size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    d.digits.erase(0, first);
    d.exponent -= static_cast<int>(first);
    // A nonzero digit is known to exist here, so the search cannot fail.
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

// The decimal point starts out behind the last digit, so 1200 has exponent 4 and keeps it when
// Normalise shortens the digits to "12". Code that prints integers has to put those zeros back.
Decimal FromUnsigned(std::uint64_t magnitude, bool negative) {
    Decimal d;
    d.negative = negative;
    d.digits = std::to_string(magnitude);
    d.exponent = static_cast<int>(d.digits.size());
    Normalise(d);
    return d;
}

// `significant` digits of a finite double, correctly rounded from its exact binary value.
Decimal FromDouble(double value, int significant) {
    Decimal d;
    d.negative = std::signbit(value);
    // Room for the digits plus the point, the exponent and the terminator; `significant` must be
    // at least 1, since one digit always stands before the point.
    std::vector<char> buffer(static_cast<std::size_t>(significant) + 32);
    std::snprintf(buffer.data(), buffer.size(), "%.*e", significant - 1, std::fabs(value));
    std::string_view text(buffer.data());
    std::size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.') d.digits.push_back(c);
    int exp10 = 0;
    // from_chars accepts a minus but not a plus, so a plus is stepped over first.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exp10);
    // The printed form has one digit before the point, while a Decimal has none, hence the one
    // more: 19.9f prints as 1.990000e+01 and becomes "199" with exponent 2.
    d.exponent = exp10 + 1;
    Normalise(d);
    return d;
}

// The shortest digits that read back as the same value.
template <typename F>
Decimal Shortest(F value) {
    // The type F matters: 0.1f gives the single digit "1", but the same value widened to double
    // would need many more digits to read back.
    Decimal d;
    d.negative = std::signbit(value);
    char buffer[64];
    auto result = engine::ToChars(buffer, buffer + sizeof buffer, std::fabs(value),
                                  std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    std::size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.') d.digits.push_back(c);
    int exp10 = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exp10);
    d.exponent = exp10 + 1;
    Normalise(d);
    return d;
}

}  // namespace

namespace format_arg {

[[noreturn]] void BadFormat(std::string_view format) {
    throw engine::FormatException("Format specifier was invalid: '" + std::string(format) + "'");
}

// Keeps the first `keep` digits, counted from the first significant one, not from the decimal
// point. Callers that want a number of decimals therefore pass exponent + decimals.
void Round(Decimal& d, int keep) {
    if (d.IsZero() || keep >= static_cast<int>(d.digits.size())) return;
    // The first digit lies at least two places beyond the last one kept, so the value is below
    // half a unit and becomes zero: 0.0009 to two decimals has exponent -3 and keep -1.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    // The first dropped digit alone decides. With keep 0 it is the leading digit, so 0.005 to two
    // decimals empties the digits and the carry below makes it 0.01.
    bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        // The carry ran past the first digit, so the number gains a place: 9.996 to two decimals
        // goes from "999" to "1000" with exponent 2, which Normalise cuts to "1", that is 10.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.exponent++;
        } else {
            d.digits[static_cast<std::size_t>(i)]++;
        }
    }
    Normalise(d);
}

// Indexes outside the stored digits read as zero. This supplies the trailing zeros Normalise
// removed and, for negative indexes, the zeros between the point and the first digit: 0.05 is "5"
// with exponent -1, so its first decimal is index -1.
char DigitAt(const Decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size())
               ? d.digits[static_cast<std::size_t>(index)]
               : '0';
}

// `minDigits` is a minimum, not a width limit: an exponent of 5 gives "E+005" with three and
// "E+05" with two.
std::string ExponentText(int exp10, char letter, int minDigits, bool plus) {
    std::string text(1, letter);
    if (exp10 < 0)
        text.push_back('-');
    else if (plus)
        text.push_back('+');
    std::string digits = std::to_string(exp10 < 0 ? -exp10 : exp10);
    if (static_cast<int>(digits.size()) < minDigits)
        text.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
    return text + digits;
}

}  // namespace format_arg

namespace {

// Works from the right, so each insertion leaves the positions still to come unmoved: 1234567
// becomes 1234,567 and then 1,234,567. The text must hold digits only; a sign would be counted as
// one, so callers add it afterwards.
void Group(std::string& integer) {
    for (int at = static_cast<int>(integer.size()) - 3; at > 0; at -= 3)
        integer.insert(static_cast<std::size_t>(at), 1, ',');
}

// Fixed-point digits of a value already rounded to `decimals` places, without sign.
std::string FixedText(const Decimal& d, int decimals, bool group) {
    std::string integer;
    for (int i = 0; i < d.exponent; ++i) integer.push_back(DigitAt(d, i));
    if (integer.empty()) integer = "0";
    if (group) Group(integer);
    if (decimals > 0) {
        integer.push_back('.');
        for (int k = 0; k < decimals; ++k) integer.push_back(DigitAt(d, d.exponent + k));
    }
    return integer;
}

// General format: fixed notation while the exponent fits the precision, else scientific.
std::string GeneralText(Decimal d, int precision, char letter) {
    // Rounding comes before the choice of notation because a carry can raise the exponent: 99999.6
    // at precision 5 becomes 100000, whose exponent 5 no longer fits, and prints as 1E+05.
    Round(d, precision);
    if (d.IsZero()) return "0";
    int exp10 = d.exponent - 1;
    std::string text = d.negative ? "-" : "";
    if (exp10 > -5 && exp10 < precision) {
        // Only the decimals that hold digits are written, so no trailing zeros appear; a whole
        // number gives zero or less here and gets no point.
        text += FixedText(d, std::max(0, static_cast<int>(d.digits.size()) - d.exponent), false);
        return text;
    }
    text.push_back(d.digits[0]);
    if (d.digits.size() > 1) text += "." + d.digits.substr(1);
    return text + ExponentText(exp10, letter, 2, true);
}

// ---------------------------------------------------------------- standard formats

bool IsStandard(std::string_view format, char& letter, int& precision) {
    // False means the text is to be read as a custom pattern. Any letter passes here, known or
    // not; the switch in ToText refuses the unknown ones.
    if (format.empty() || !std::isalpha(static_cast<unsigned char>(format[0]))) return false;
    // One letter and at most nine digits, so the precision parsed below fits an int.
    if (format.size() > 10) return false;
    for (char c : format.substr(1))
        if (c < '0' || c > '9') return false;
    letter = format[0];
    // -1 stands for no precision given, which callers tell apart from an explicit 0.
    precision = -1;
    if (format.size() > 1) {
        std::from_chars(format.data() + 1, format.data() + format.size(), precision);
        if (precision > kMaxPrecision) BadFormat(format);
    }
    return true;
}

std::string Signed(const Decimal& d, std::string body) {
    return d.negative && !d.IsZero() ? "-" + body : body;
}

}  // namespace

const engine::EnumInfo* FormatArg::FindNames(std::type_index type) {
    return engine::Fields::FindEnum(type);
}

std::string FormatArg::EnumText(std::string_view format) const {
    const char letter = format.empty() ? 'G' : format[0];
    if (format.size() > 1) BadFormat(format);
    // Cuts the sign-extended value to the enumeration's own width, so -1 in a one-byte type is FF.
    // Eight bytes are handled apart because shifting a 64-bit value by 64 is undefined.
    const std::uint64_t mask =
        enumBytes_ >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * enumBytes_)) - 1;
    const std::uint64_t bits = static_cast<std::uint64_t>(int_) & mask;
    // int_ holds an unsigned 64-bit value above the signed range as a negative number; printing
    // `bits` instead gives it back.
    const std::string number = enumSigned_ ? std::to_string(int_) : std::to_string(bits);
    const std::string* name = enumNames_ ? enumNames_->NameOf(int_) : nullptr;
    switch (letter) {
        case 'G':
        case 'g':
            return name ? *name : number;
        case 'D':
        case 'd':
            return number;
        case 'X':
        case 'x': {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%0*llX", 2 * enumBytes_,
                          static_cast<unsigned long long>(bits));
            return buffer;
        }
        case 'F':
        case 'f': {
            if (name) return *name;
            // The named values that make up the value, highest first taken, written lowest
            // first; the number when some bits have no name.
            std::vector<std::pair<std::uint64_t, const std::string*>> named;
            if (enumNames_)
                for (const auto& [n, v] : enumNames_->values)
                    named.emplace_back(static_cast<std::uint64_t>(v) & mask, &n);
            std::stable_sort(named.begin(), named.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            // `left` holds the bits not yet named. With A=1, B=2 and C=4, the value 5 takes C,
            // skips B and takes A, giving "A, C". A second name for a value already taken is
            // skipped because its bits are gone, and a name for 0 because it adds nothing.
            std::uint64_t left = bits;
            std::string text;
            for (auto it = named.rbegin(); it != named.rend() && left != 0; ++it) {
                if (it->first == 0 || (left & it->first) != it->first) continue;
                left -= it->first;
                text = text.empty() ? *it->second : *it->second + ", " + text;
            }
            // A zero without a name never enters the loop, so the empty text also falls back to
            // the number.
            return left == 0 && !text.empty() ? text : number;
        }
        default:
            BadFormat(format);
    }
}

std::string FormatArg::ToText(std::string_view format) const {
    switch (kind_) {
        case Kind::String:
            return text_;
        case Kind::Bool:
            return int_ ? "True" : "False";
        case Kind::Enum:
            return EnumText(format);
        default:
            break;
    }

    const bool isInteger = kind_ == Kind::Int32 || kind_ == Kind::Int64 || kind_ == Kind::UInt32 ||
                           kind_ == Kind::UInt64;
    const bool isFloat = kind_ == Kind::Float;
    const int typePrecision = isFloat ? 7 : 15;

    // Has to precede any digit extraction, since the printed forms of these values have no digits
    // or exponent to parse. It also means they ignore the format, even an invalid one.
    if (!isInteger) {
        if (std::isnan(double_)) return "NaN";
        if (std::isinf(double_)) return double_ < 0 ? "-Infinity" : "Infinity";
    }

    // Digits of the value: exact for integers, `significant` digits for floating point.
    auto digits = [&](int significant) {
        if (kind_ == Kind::UInt32 || kind_ == Kind::UInt64) return FromUnsigned(uint_, false);
        if (isInteger) {
            // Negates in unsigned arithmetic, because the lowest 64-bit value has no positive
            // signed counterpart.
            std::uint64_t magnitude =
                int_ < 0 ? ~static_cast<std::uint64_t>(int_) + 1 : static_cast<std::uint64_t>(int_);
            return FromUnsigned(magnitude, int_ < 0);
        }
        return FromDouble(double_, significant);
    };

    char letter = 0;
    int precision = -1;
    if (format.empty()) {
        letter = 'G';
    } else if (!IsStandard(format, letter, precision)) {
        return CustomText(digits(typePrecision), format);
    }

    switch (letter) {
        case 'D':
        case 'd': {
            if (!isInteger) BadFormat(format);
            Decimal d = digits(0);
            // Restores the zeros Normalise stripped: 1200 is "12" with exponent 4, so two are
            // appended. Precision then counts digits without the sign, making -5 with "D3" print
            // as -005.
            std::string body =
                d.IsZero()
                    ? "0"
                    : d.digits +
                          std::string(static_cast<std::size_t>(d.exponent) - d.digits.size(), '0');
            if (static_cast<int>(body.size()) < precision)
                body.insert(0, static_cast<std::size_t>(precision) - body.size(), '0');
            return Signed(d, body);
        }
        case 'X':
        case 'x': {
            if (!isInteger) BadFormat(format);
            // Narrowing to 32 bits first keeps -1 at eight F digits; the sign-extended int_ would
            // give sixteen.
            std::uint64_t bits = kind_ == Kind::Int32
                                     ? static_cast<std::uint32_t>(static_cast<std::int32_t>(int_))
                                 : kind_ == Kind::Int64 ? static_cast<std::uint64_t>(int_)
                                                        : uint_;
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, letter == 'X' ? "%llX" : "%llx",
                          static_cast<unsigned long long>(bits));
            std::string body = buffer;
            if (static_cast<int>(body.size()) < precision)
                body.insert(0, static_cast<std::size_t>(precision) - body.size(), '0');
            return body;
        }
        case 'F':
        case 'f':
        case 'N':
        case 'n': {
            int decimals = precision >= 0 ? precision : 2;
            Decimal d = digits(typePrecision);
            // The exponent is the number of digits before the point, so 1234.567 with "N1" keeps 4
            // + 1 digits and prints as 1,234.6.
            Round(d, d.exponent + decimals);
            return Signed(d, FixedText(d, decimals, letter == 'N' || letter == 'n'));
        }
        case 'P':
        case 'p': {
            int decimals = precision >= 0 ? precision : 2;
            Decimal d = digits(typePrecision);
            // Moving the point multiplies by 100 without floating-point error: 0.125 with "P1"
            // gives 12.5 %. Zero must keep exponent 0, or FixedText would write two integer zeros.
            if (!d.IsZero()) d.exponent += 2;
            Round(d, d.exponent + decimals);
            return Signed(d, FixedText(d, decimals, true) + " %");
        }
        case 'C':
        case 'c': {
            int decimals = precision >= 0 ? precision : 2;
            Decimal d = digits(typePrecision);
            Round(d, d.exponent + decimals);
            std::string body = "\xC2\xA4" + FixedText(d, decimals, true);
            // Negative amounts are put in parentheses instead of going through Signed, again only
            // if they did not round to zero.
            return d.negative && !d.IsZero() ? "(" + body + ")" : body;
        }
        case 'E':
        case 'e': {
            int decimals = precision >= 0 ? precision : 6;
            Decimal d = digits(typePrecision);
            // One digit stands before the point, hence decimals + 1. The exponent is read only
            // after this, so 9.996 with "E2" prints as 1.00E+001.
            Round(d, decimals + 1);
            std::string body(1, d.IsZero() ? '0' : d.digits[0]);
            if (decimals > 0) {
                body.push_back('.');
                for (int k = 1; k <= decimals; ++k) body.push_back(DigitAt(d, k));
            }
            body += ExponentText(d.IsZero() ? 0 : d.exponent - 1, letter, 3, true);
            return Signed(d, body);
        }
        case 'G':
        case 'g': {
            char e = letter == 'G' ? 'E' : 'e';
            if (isInteger) {
                Decimal d = digits(0);
                // Without a precision, or with 0, an integer is written out in full and never
                // turns to scientific notation.
                if (precision <= 0) return Signed(d, FixedText(d, 0, false));
                return GeneralText(d, precision, e);
            }
            int p = precision > 0 ? precision : typePrecision;
            // A precision above the type's default asks for more digits of the binary value, so
            // the double 0.1 with "G17" shows 0.10000000000000001.
            return GeneralText(FromDouble(double_, p), p, e);
        }
        case 'R':
        case 'r': {
            if (isInteger) return Signed(digits(0), FixedText(digits(0), 0, false));
            // A float was widened when stored; casting back is exact and lets Shortest look for
            // the shortest digits of a float.
            Decimal d = isFloat ? Shortest(static_cast<float>(double_)) : Shortest(double_);
            // At least as many as the digits found, so GeneralText rounds none away; otherwise the
            // type's usual limit decides when scientific notation starts.
            int p = std::max(typePrecision, static_cast<int>(d.digits.size()));
            return GeneralText(d, p, 'E');
        }
        default:
            BadFormat(format);
    }
}
