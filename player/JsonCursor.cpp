/*
 * Walks one pointer, p_, forward over a JSON text, checking the grammar as it goes and raising at
 * the first mismatch. A value reader skips leading whitespace, consumes one value and leaves p_
 * just after it; commas and closing brackets belong to NextMember and NextElement, which use
 * first_ to know whether a comma is due. Keys come back as views into the text or into scratch_,
 * so the text must outlive them, and a key with escapes holds only until the next such key is
 * read, even one inside a skipped value.
 */
#include "player/JsonCursor.h"

#include <cstring>

#include "engine/Errors.h"

namespace {
// Bounds the recursion of SkipValue, so hostile nesting ends in an error and not in an exhausted
// stack. The count starts at the value being skipped, not at the root of the text.
constexpr int kMaxDepth = 256;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Bytes that end a plain run inside a string: the quote, the backslash, control characters and
// the lead bytes of multi-byte UTF-8 (checked one by one).
struct SpecialBytes {
    bool table[256] = {};
    constexpr SpecialBytes() {
        for (int c = 0; c < 0x20; ++c) table[c] = true;
        for (int c = 0x80; c < 0x100; ++c) table[c] = true;
        table[static_cast<unsigned char>('"')] = true;
        table[static_cast<unsigned char>('\\')] = true;
    }
};
constexpr SpecialBytes kSpecial;

// Answers `end` when nothing special is left, so callers test for that before reading the byte.
// The unsigned cast keeps the index within 0 to 255 where char is signed.
inline const char* PlainRun(const char* p, const char* end) {
    while (p < end && !kSpecial.table[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

// Expects a code point up to 0x10FFFF that is no surrogate, which ReadEscape ensures. For 0xE9 the
// two-byte branch gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
}  // namespace

std::string JsonCursor::Where() const {
    int line = 1;
    const char* lineStart = begin_;
    for (const char* q = begin_; q < p_; ++q)
        if (*q == '\n') {
            ++line;
            lineStart = q + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(p_ - lineStart + 1);
}

std::string JsonCursor::Describe() const {
    if (p_ >= end_) return "the end of the text";
    std::string shown;
    // Shows at most 12 bytes, with anything outside printable ASCII as hex, so a message stays
    // readable even when the text is binary or cut inside a character.
    for (const char* q = p_; q < end_ && q < p_ + 12; ++q) {
        unsigned char c = static_cast<unsigned char>(*q);
        if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        } else {
            shown.push_back(*q);
        }
    }
    return "'" + shown + "'";
}

void JsonCursor::Fail(std::string_view what) const {
    // Both the quoted text and the position come from p_, which is why callers move p_ back to the
    // start of an offending number before failing.
    throw engine::FormatException(std::string(what) + ", found " + Describe() + " at " + Where());
}

bool JsonCursor::PeekObject() {
    SkipSpace();
    return p_ < end_ && *p_ == '{';
}

// Gathers the digits unsigned and applies the sign last, so that the lowest 64-bit value can be
// read as well.
std::int64_t JsonCursor::ReadInteger(std::int64_t min, std::int64_t max) {
    SkipSpace();
    const char* start = p_;
    bool negative = false;
    if (p_ < end_ && *p_ == '-') {
        negative = true;
        ++p_;
    }
    if (p_ >= end_ || *p_ < '0' || *p_ > '9') {
        p_ = start;
        Fail("expected an integer");
    }
    std::uint64_t magnitude = 0;
    bool overflow = false;
    // JSON allows no leading zeros: after a 0 the digit loops are skipped, and a further digit, as
    // in "007", is refused below.
    if (*p_ == '0') {
        ++p_;
    } else {
        // Up to 19 digits cannot overflow 64 bits; only a longer run needs the checked loop.
        const char* digits = p_;
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9' && p_ - digits < 19) {
            magnitude = magnitude * 10 + static_cast<unsigned>(*p_ - '0');
            ++p_;
        }
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
            unsigned digit = static_cast<unsigned>(*p_ - '0');
            // Tests before multiplying. With 1844674407370955161 gathered, a 5 still fits (the
            // 64-bit maximum ends in 5), while a 6 lowers the limit to ...160 and sets the flag.
            // The loop goes on to consume the remaining digits.
            if (magnitude > (UINT64_MAX - digit) / 10) overflow = true;
            magnitude = magnitude * 10 + digit;
            ++p_;
        }
    }
    // A fraction or exponent is refused even when the number is whole, as in 1.0 or 1e3.
    if (p_ < end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E' || (*p_ >= '0' && *p_ <= '9'))) {
        p_ = start;
        Fail("expected an integer");
    }
    constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;  // |INT64_MIN|
    std::int64_t value = 0;
    // 2^63 has no positive 64-bit counterpart, so the magnitude is lowered by 1 before the cast
    // and the 1 is taken off again after negating.
    if (!overflow && negative && magnitude <= kMinMagnitude)
        value = magnitude == 0 ? 0 : -static_cast<std::int64_t>(magnitude - 1) - 1;
    else if (!overflow && !negative && magnitude < kMinMagnitude)
        value = static_cast<std::int64_t>(magnitude);
    else
        overflow = true;
    // The flag is needed beside the range test, because `value` is still 0 after an overflow and
    // could pass for a valid number.
    if (overflow || value < min || value > max) {
        p_ = start;
        Fail("integer out of range [" + std::to_string(min) + ", " + std::to_string(max) + "]");
    }
    return value;
}

bool JsonCursor::ReadBool() {
    SkipSpace();
    // One letter picks the word and SkipLiteral checks the rest, so "tru" fails there.
    if (p_ < end_ && *p_ == 't') {
        SkipLiteral("true");
        return true;
    }
    if (p_ < end_ && *p_ == 'f') {
        SkipLiteral("false");
        return false;
    }
    Fail("expected true or false");
}

void JsonCursor::SkipValue() {
    SkipValue(0);
}

void JsonCursor::End() {
    SkipSpace();
    if (p_ != end_) Fail("expected the end of the text");
}

void JsonCursor::SkipLiteral(std::string_view word) {
    // The length is compared first, so memcmp never reads past the end of the text.
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::memcmp(p_, word.data(), word.size()) != 0)
        Fail("expected " + std::string(word));
    p_ += word.size();
}

void JsonCursor::SkipValue(int depth) {
    if (depth > kMaxDepth) Fail("nested too deeply");
    SkipSpace();
    if (p_ >= end_) Fail("expected a value");
    switch (*p_) {
        case '{': {
            ++p_;
            first_ = true;
            std::string_view key;
            // Names are checked for syntax and then dropped; duplicates pass.
            while (NextMember(key)) {
                SkipValue(depth + 1);
                // Whatever the nested value left in first_, this container has now had a member
                // and needs a comma before the next. One flag therefore serves all levels.
                first_ = false;
            }
            break;
        }
        case '[': {
            ++p_;
            first_ = true;
            while (NextElement()) {
                SkipValue(depth + 1);
                first_ = false;
            }
            break;
        }
        case '"':
            SkipString();
            break;
        case 't':
            SkipLiteral("true");
            break;
        case 'f':
            SkipLiteral("false");
            break;
        case 'n':
            SkipLiteral("null");
            break;
        // Any other character must start a number; SkipNumber reports "expected a value" when it
        // does not.
        default:
            SkipNumber();
    }
}

// Checks the form of a number without computing it, so size does not matter: -0.5e+3 passes, "1."
// and "-" fail. For "01" it stops after the 0, and the leftover 1 fails as a missing separator or
// trailing text.
void JsonCursor::SkipNumber() {
    const char* start = p_;
    auto digits = [&] {
        const char* d = p_;
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        return p_ > d;
    };
    if (p_ < end_ && *p_ == '-') ++p_;
    if (p_ < end_ && *p_ == '0') {
        ++p_;
    } else if (!digits()) {
        p_ = start;
        Fail("expected a value");
    }
    if (p_ < end_ && *p_ == '.') {
        ++p_;
        if (!digits()) Fail("expected digits after '.'");
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
        ++p_;
        if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
        if (!digits()) Fail("expected digits in the exponent");
    }
}

// With a null `out` the escape is checked but not stored, which lets SkipString apply the same
// rules as ReadString.
void JsonCursor::ReadEscape(std::string* out) {
    // p_ is on the character after the backslash.
    if (p_ >= end_) Fail("unterminated string");
    char c = *p_++;
    char plain = 0;
    switch (c) {
        case '"':
            plain = '"';
            break;
        case '\\':
            plain = '\\';
            break;
        case '/':
            plain = '/';
            break;
        case 'b':
            plain = '\b';
            break;
        case 'f':
            plain = '\f';
            break;
        case 'n':
            plain = '\n';
            break;
        case 'r':
            plain = '\r';
            break;
        case 't':
            plain = '\t';
            break;
        case 'u': {
            // p_ advances only once all four digits are good, so a failure points at the first of
            // them.
            auto hex4 = [&]() -> std::uint32_t {
                if (end_ - p_ < 4) Fail("expected four hex digits after \\u");
                std::uint32_t v = 0;
                for (int i = 0; i < 4; ++i) {
                    int h = HexValue(p_[i]);
                    if (h < 0) Fail("expected four hex digits after \\u");
                    v = v * 16 + static_cast<std::uint32_t>(h);
                }
                p_ += 4;
                return v;
            };
            std::uint32_t cp = hex4();
            // A low half is valid only straight after a high half, which the next branch consumes
            // together with it.
            if (cp >= 0xDC00 && cp <= 0xDFFF) Fail("lone low surrogate in \\u escape");
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                    Fail("high surrogate without its low half");
                p_ += 2;
                std::uint32_t low = hex4();
                if (low < 0xDC00 || low > 0xDFFF) Fail("high surrogate without its low half");
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            if (out) AppendUtf8(*out, cp);
            return;
        }
        default:
            // Back onto the character itself, so the message shows it and not what follows.
            --p_;
            Fail("invalid escape in a string");
    }
    if (out) out->push_back(plain);
}

void JsonCursor::CheckUtf8() {
    // p_ is on a byte of 0x80 or above.
    unsigned char c = static_cast<unsigned char>(*p_);
    int extra;
    std::uint32_t cp;
    // C0 and C1 could only start overlong forms of ASCII, F5 and above lie past 0x10FFFF, and 80
    // to BF are continuation bytes, so none of them may lead.
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        cp = c & 0x07;
    } else {
        Fail("invalid UTF-8");
    }
    if (end_ - p_ <= extra) Fail("invalid UTF-8");
    for (int i = 1; i <= extra; ++i) {
        unsigned char k = static_cast<unsigned char>(p_[i]);
        if ((k & 0xC0) != 0x80) Fail("invalid UTF-8");
        cp = (cp << 6) | (k & 0x3F);
    }
    // Refuses longer forms than needed, surrogates and values past the Unicode range: E0 80 80
    // gives 0, ED A0 80 gives 0xD800, F4 90 80 80 gives 0x110000. Two-byte forms need no test,
    // since C2 already starts at 0x80.
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
        Fail("invalid UTF-8");
    // Moves only after the whole character is verified, so errors point at its lead byte.
    p_ += extra + 1;
}

std::string_view JsonCursor::ReadString() {
    // p_ is on the opening quote. Plain strings come back as a view into the text.
    ++p_;
    const char* start = p_;
    while (p_ < end_) {
        p_ = PlainRun(p_, end_);
        if (p_ >= end_) break;
        unsigned char c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            std::string_view plain(start, static_cast<std::size_t>(p_ - start));
            ++p_;
            return plain;
        }
        // The first backslash ends the view path, because decoded text no longer matches the
        // source bytes.
        if (c == '\\') break;
        if (c < 0x20) Fail("control character in a string");
        if (c >= 0x80)
            CheckUtf8();
        else
            ++p_;
    }
    if (p_ >= end_) Fail("unterminated string");
    // Takes over the part already checked, so the loop below continues from the backslash. This
    // overwrites the previously decoded key.
    scratch_.assign(start, p_);
    while (p_ < end_) {
        unsigned char c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            ++p_;
            return scratch_;
        }
        if (c == '\\') {
            ++p_;
            ReadEscape(&scratch_);
        } else if (c < 0x20) {
            Fail("control character in a string");
        } else if (c >= 0x80) {
            const char* from = p_;
            CheckUtf8();
            scratch_.append(from, p_);
        } else {
            scratch_.push_back(static_cast<char>(c));
            ++p_;
        }
    }
    Fail("unterminated string");
}

// Refuses the same strings as ReadString but leaves scratch_ alone, so skipping a string value
// does not disturb the current key.
void JsonCursor::SkipString() {
    ++p_;
    while (p_ < end_) {
        p_ = PlainRun(p_, end_);
        if (p_ >= end_) break;
        unsigned char c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            ++p_;
            return;
        }
        if (c == '\\') {
            ++p_;
            ReadEscape(nullptr);
        } else if (c < 0x20) {
            Fail("control character in a string");
        } else if (c >= 0x80) {
            CheckUtf8();
        } else {
            ++p_;
        }
    }
    Fail("unterminated string");
}
