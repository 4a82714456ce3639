// FormatArg's custom patterns: "0", "#", ".", ",", "%", "‰", "E+0", quoted text, "\" escapes and
// up to three ";" sections, applied to a number's decimal digits.
#include <algorithm>
#include <vector>

#include "player/FormatArgDigits.h"

namespace format_arg {

namespace {

// Writes a number's decimal digits as text under a custom pattern, scanning the chosen section
// twice. CustomText has Sections split and check the pattern, Analyse counts the section's
// placeholders and scaling into a Pattern, Prepare scales and rounds the digits by those counts,
// and Emit scans the section again to write digits and literals. Sections must run first, because
// the later scans rely on closed quotes and complete escapes without checking. Analyse and Emit
// must read quotes, escapes and exponent markers alike, or digits would land on the wrong
// placeholders.
struct Pattern {
    int intPlaceholders = 0;
    int minInt = 0;
    int fracPlaceholders = 0;
    int minFrac = 0;
    bool grouping = false;
    int scaleThousands = 0;
    int percent = 0;
    int permille = 0;
    bool scientific = false;
    bool expPlus = false;
    int expDigits = 0;
};

constexpr std::string_view kPermille = "\xE2\x80\xB0";

// Length of an exponent marker at `i` ("E0", "e+00", "E-0"), or 0 when the letter is literal.
std::size_t ExponentMarker(std::string_view s, std::size_t i, bool& plus, int& digits) {
    std::size_t j = i + 1;
    plus = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
        plus = s[j] == '+';
        ++j;
    }
    std::size_t start = j;
    while (j < s.size() && s[j] == '0') ++j;
    // Without a zero the marker is incomplete, as in "E+", and the letter is plain text; `digits`
    // is then left untouched, though `plus` may have changed.
    if (j == start) return 0;
    digits = static_cast<int>(j - start);
    return j - i;
}

// Splits a custom pattern into its ";" sections, respecting quotes and escapes.
std::vector<std::string_view> Sections(std::string_view format) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '\\') {
            if (++i >= format.size()) BadFormat(format);
        } else if (c == '\'' || c == '"') {
            std::size_t close = format.find(c, i + 1);
            if (close == std::string_view::npos) BadFormat(format);
            i = close;
        } else if (c == ';') {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    // Pushed even when empty, so a first section always exists: an empty format gives one empty
    // section.
    sections.push_back(format.substr(start));
    // Cut only after the whole format is scanned, so an unclosed quote in a fourth section still
    // raises the error.
    if (sections.size() > 3) sections.resize(3);
    return sections;
}

// For "#,##0.0#" this gives four integer placeholders with minInt 1, two fraction placeholders
// with minFrac 1, and grouping.
Pattern Analyse(std::string_view s) {
    Pattern p;
    bool inFraction = false;
    bool afterExponent = false;
    int pendingCommas = 0;
    int firstZero = -1;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\\') {
            ++i;
        } else if (c == '\'' || c == '"') {
            i = s.find(c, i + 1);
        } else if (afterExponent) {
            continue;
        } else if (c == '0' || c == '#') {
            if (!inFraction) {
                if (c == '0' && firstZero < 0) firstZero = p.intPlaceholders;
                // What follows a comma decides its meaning: another integer placeholder makes it
                // grouping ("0,0"), while a point, an exponent or the end makes each pending comma
                // a division by 1000 ("0,," shows millions).
                if (pendingCommas > 0) p.grouping = true;
                pendingCommas = 0;
                p.intPlaceholders++;
            } else {
                p.fracPlaceholders++;
                if (c == '0') p.minFrac = p.fracPlaceholders;
            }
        } else if (c == '.') {
            if (!inFraction) {
                inFraction = true;
                p.scaleThousands += pendingCommas;
                pendingCommas = 0;
            }
        } else if (c == ',') {
            if (!inFraction && p.intPlaceholders > 0) pendingCommas++;
        } else if (c == '%') {
            p.percent++;
        } else if (s.substr(i, kPermille.size()) == kPermille) {
            p.permille++;
            i += kPermille.size() - 1;
        } else if (c == 'E' || c == 'e') {
            std::size_t length = ExponentMarker(s, i, p.expPlus, p.expDigits);
            if (length > 0) {
                p.scientific = true;
                afterExponent = true;
                if (!inFraction) p.scaleThousands += pendingCommas;
                pendingCommas = 0;
                inFraction = true;
                i += length - 1;
            }
        }
    }
    if (!inFraction) p.scaleThousands += pendingCommas;
    // Every integer placeholder from the first "0" on is mandatory, "#" included: "#0#" gives 3 -
    // 1 = 2, so 5 prints as 05.
    p.minInt = firstZero >= 0 ? p.intPlaceholders - firstZero : 0;
    return p;
}

// Rounds `d` (a magnitude) for the pattern; returns the exponent shown in scientific notation.
int Prepare(Decimal& d, const Pattern& p) {
    // Scaling only moves the exponent: 0.25 has digits 25 and exponent 0, and "%" raises that to
    // 2, which reads as 25. A zero is skipped, since an exponent of 2 would make Emit write 00.
    if (!d.IsZero()) d.exponent += 2 * p.percent + 3 * p.permille - 3 * p.scaleThousands;
    if (!p.scientific) {
        // The exponent is the number of digits before the point, so 12.345 (exponent 2) with two
        // fraction placeholders keeps four digits and becomes 12.35.
        Round(d, d.exponent + p.fracPlaceholders);
        return 0;
    }
    int intDigits = std::max(1, p.intPlaceholders);
    // Rounding must precede reading the exponent, because a carry can raise it: 9.96 under
    // "0.0E+0" becomes 10 and shows as 1.0E+1.
    Round(d, intDigits + p.fracPlaceholders);
    if (d.IsZero()) return 0;
    int exp10 = d.exponent - intDigits;
    d.exponent = intDigits;
    return exp10;
}

std::string Emit(std::string_view s, const Pattern& p, const Decimal& d, int exp10, bool minus) {
    std::string integer;
    for (int i = 0; i < d.exponent; ++i) integer.push_back(DigitAt(d, i));
    if (static_cast<int>(integer.size()) < p.minInt)
        integer.insert(0, static_cast<std::size_t>(p.minInt) - integer.size(), '0');
    std::string fraction;
    // The index is negative for zeros right after the point, which DigitAt answers with '0': 0.05
    // has exponent -1, so its places read 0, then 5.
    for (int k = 0; k < p.fracPlaceholders; ++k) fraction.push_back(DigitAt(d, d.exponent + k));
    while (static_cast<int>(fraction.size()) > p.minFrac && fraction.back() == '0')
        fraction.pop_back();

    const int size = static_cast<int>(integer.size());
    // Negative when the number has more digits than placeholders; the first placeholder then also
    // writes the surplus, so 12345 under "00-00" gives 123-45.
    const int offset = p.intPlaceholders - size;  // placeholders with no digit of their own
    auto emitDigit = [&](std::string& out, int index) {
        out.push_back(integer[static_cast<std::size_t>(index)]);
        int right = size - 1 - index;
        // The comma follows a digit with a multiple of three digits still to its right, wherever
        // the pattern had its own: 1234567 under "#,##0" gives 1,234,567.
        if (p.grouping && right > 0 && right % 3 == 0) out.push_back(',');
    };

    // The sign goes before any literal text, so -5 under "$0" gives -$5.
    std::string out = minus ? "-" : "";
    bool inFraction = false;
    bool afterExponent = false;
    int intIndex = 0;
    int fracIndex = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\\') {
            out.push_back(s[++i]);
        } else if (c == '\'' || c == '"') {
            std::size_t close = s.find(c, i + 1);
            out.append(s.substr(i + 1, close - i - 1));
            i = close;
        } else if (afterExponent) {
            out.push_back(c);
        } else if (c == '0' || c == '#') {
            if (!inFraction) {
                if (intIndex == 0)
                    for (int k = 0; k < -offset; ++k) emitDigit(out, k);
                int index = intIndex - offset;
                if (index >= 0) emitDigit(out, index);
                intIndex++;
            } else {
                if (fracIndex < static_cast<int>(fraction.size()))
                    out.push_back(fraction[static_cast<std::size_t>(fracIndex)]);
                fracIndex++;
            }
        } else if (c == '.') {
            if (!inFraction) {
                inFraction = true;
                // The point disappears with an empty fraction: 5 under "0.##" prints as 5.
                if (!fraction.empty()) out.push_back('.');
            }
        } else if (c == ',') {
            // Grouping or scaling only; never printed.
        } else if ((c == 'E' || c == 'e') && p.scientific) {
            bool plus = false;
            int digits = 0;
            std::size_t length = ExponentMarker(s, i, plus, digits);
            if (length == 0) {
                out.push_back(c);
                continue;
            }
            out += ExponentText(exp10, c, digits, plus);
            afterExponent = true;
            inFraction = true;
            i += length - 1;
        } else {
            // Percent and per mille signs also end up here and are copied as they stand; their
            // scaling was already done in Prepare.
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::string CustomText(const Decimal& value, std::string_view format) {
    std::vector<std::string_view> sections = Sections(format);
    auto has = [&](std::size_t n) { return sections.size() > n && !sections[n].empty(); };
    const std::size_t zeroSection = has(2) ? 2 : 0;
    std::size_t chosen = 0;
    if (value.IsZero())
        chosen = zeroSection;
    else if (value.negative && has(1))
        chosen = 1;

    Pattern p = Analyse(sections[chosen]);
    Decimal d = value;
    int exp10 = Prepare(d, p);
    // Only rounding can reveal this case: -0.001 under "0.00;(0.00)" first picks the negative
    // section, becomes zero there and is redone as 0.00.
    if (d.IsZero() && chosen != zeroSection) {
        chosen = zeroSection;
        p = Analyse(sections[chosen]);
        d = Decimal{};
        exp10 = Prepare(d, p);
    }
    // The first section is given the minus sign; a negative section writes its own.
    bool minus = chosen == 0 && value.negative && !d.IsZero();
    return Emit(sections[chosen], p, d, exp10, minus);
}

}  // namespace format_arg
