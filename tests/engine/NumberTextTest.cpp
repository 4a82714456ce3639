// The portable number text (what the web build runs) against the standard library's <charconv>,
// value for value: random bit patterns (subnormals, infinities and NaNs among them), random
// integers beyond 2^53 (exact integers in the fixed form), short decimals, and random texts for
// reading (out of range, NaN forms, malformed numbers).
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/NumberText.h"

namespace {

// The samples' sizes: hundreds of thousands of values in an optimised build; a tenth of that in
// an unoptimised one (the sanitizer build), whose run is there for memory errors, not for the
// breadth of the comparison, and would take minutes over the long fixed forms. (The suites' own
// files are compiled without optimisation everywhere; HARBOUR_OPTIMISED says the engine is not.)
#if defined(__OPTIMIZE__) || defined(HARBOUR_OPTIMISED)
constexpr int kScale = 10;
#else
constexpr int kScale = 1;
#endif

// std::bit_cast, which the web build's standard library lacks.
template <class To, class From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

TEST(NumberText, TheBuildAnswersWithTheStandardLibraryWhereItHasTheConversions) {
#if defined(__cpp_lib_to_chars)
    EXPECT_TRUE(engine::NumberTextIsNative());
#else
    EXPECT_FALSE(engine::NumberTextIsNative());
#endif
    EXPECT_EQ(engine::NumberText(0.1), "0.1");
    EXPECT_EQ(engine::NumberText(0.1f), "0.1");
    EXPECT_EQ(engine::NumberText(1e20), "1e+20");
    EXPECT_EQ(engine::NumberText(-0.0f), "-0");
}

template <class F, class Bits>
std::vector<F> RandomBitPatterns(std::mt19937_64& random, int count) {
    std::vector<F> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out.push_back(BitCast<F>(static_cast<Bits>(random())));
    return out;
}

// Whatever the build answers with, every value's text in every form reads back as the value.
template <class F, class Bits>
void ExpectRoundTrips(int count, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    int failures = 0;
    for (F v : RandomBitPatterns<F, Bits>(random, count)) {
        for (std::chars_format form : {std::chars_format::general, std::chars_format::fixed,
                                       std::chars_format::scientific}) {
            char text[512];
            const auto w = engine::ToChars(text, text + sizeof text, v, form);
            F back = 0;
            const auto r = engine::FromChars(text, w.ptr, back, form);
            const bool same = std::isnan(v)
                                  ? std::isnan(back) && std::signbit(back) == std::signbit(v)
                                  : BitCast<Bits>(back) == BitCast<Bits>(v);
            if ((w.ec == std::errc() && r.ec == std::errc() && r.ptr == w.ptr && same) ||
                ++failures > 5)
                continue;
            ADD_FAILURE() << std::string(text, w.ptr) << " read back as " << back;
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(NumberText, EveryTextReadsBackAsItsValue) {
    ExpectRoundTrips<double, std::uint64_t>(5000 * kScale, 11);
    ExpectRoundTrips<float, std::uint32_t>(5000 * kScale, 12);
}

#if defined(__cpp_lib_to_chars)
constexpr std::chars_format kForms[] = {std::chars_format::fixed, std::chars_format::scientific,
                                        std::chars_format::general};

const char* FormName(int form) {
    static const char* kNames[] = {"plain", "fixed", "scientific", "general"};
    return kNames[form];
}

// The text of `value` in form 0 (plain) or 1 + the index in kForms, through `convert`.
template <class F, class Convert>
std::string Text(F value, int form, Convert convert) {
    char buffer[512];
    const std::to_chars_result r = convert(buffer, buffer + sizeof buffer, value, form);
    if (r.ec != std::errc()) return "<error>";
    return std::string(buffer, r.ptr);
}

template <class F>
std::string Native(F value, int form) {
    return Text(value, form, [](char* a, char* b, F v, int f) {
        return f == 0 ? std::to_chars(a, b, v) : std::to_chars(a, b, v, kForms[f - 1]);
    });
}

template <class F>
std::string Portable(F value, int form) {
    return Text(value, form, [](char* a, char* b, F v, int f) {
        return f == 0 ? engine::portable::ToChars(a, b, v)
                      : engine::portable::ToChars(a, b, v, kForms[f - 1]);
    });
}

// Counts and shows the first few values whose texts differ in any form.
template <class F>
int CompareWrites(const std::vector<F>& values, const char* what) {
    int mismatches = 0;
    for (F v : values) {
        for (int form = 0; form < 4; ++form) {
            const std::string expected = Native(v, form), got = Portable(v, form);
            if (expected == got) continue;
            if (++mismatches <= 5)
                ADD_FAILURE() << what << " " << FormName(form) << ": native '" << expected
                              << "', portable '" << got << "'";
        }
    }
    return mismatches;
}

TEST(NumberText, WritesRandomDoublesAsTheStandardLibraryDoes) {
    std::mt19937_64 random(20250314);
    std::vector<double> values = RandomBitPatterns<double, std::uint64_t>(random, 15000 * kScale);
    // Integers beyond 2^53 (the fixed form spells them out exactly), short decimals, powers of
    // ten and the edges.
    std::uniform_int_distribution<int> shift(53, 1023);
    for (int i = 0; i < 3000 * kScale; ++i)
        values.push_back(std::ldexp(static_cast<double>(random() >> 11), shift(random) - 53));
    std::uniform_int_distribution<int> digits(0, 999999), power(-30, 30);
    for (int i = 0; i < 3000 * kScale; ++i)
        values.push_back(digits(random) * std::pow(10.0, power(random)));
    for (int p = -325; p <= 309; ++p) values.push_back(std::pow(10.0, p));
    for (double v :
         {0.0, -0.0, 1.0, 0.5, 123456.0, 1234567.0, 1e-4, 1e-5, 1e23, 9.5e15,
          std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
          std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
          -std::numeric_limits<double>::quiet_NaN()})
        values.push_back(v);
    EXPECT_EQ(CompareWrites(values, "double"), 0) << "of " << values.size() << " values";
}

TEST(NumberText, WritesRandomFloatsAsTheStandardLibraryDoes) {
    std::mt19937_64 random(20250315);
    std::vector<float> values = RandomBitPatterns<float, std::uint32_t>(random, 20000 * kScale);
    std::uniform_int_distribution<int> digits(0, 9999), power(-12, 12);
    for (int i = 0; i < 2000 * kScale; ++i)
        values.push_back(static_cast<float>(digits(random) * std::pow(10.0, power(random))));
    for (float v :
         {0.0f, -0.0f, 19.9f, 1e10f, 3e38f, std::numeric_limits<float>::min(),
          std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
          std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        values.push_back(v);
    EXPECT_EQ(CompareWrites(values, "float"), 0) << "of " << values.size() << " values";
}

// What one read answered: how far it read, its error, and the value's bits (a value left alone
// keeps the sentinel).
template <class F>
struct Reading {
    std::ptrdiff_t used = 0;
    std::errc ec{};
    F value{};
    bool operator==(const Reading& o) const {
        const bool sameValue =
            std::isnan(value) ? std::isnan(o.value) && std::signbit(value) == std::signbit(o.value)
                              : BitCast<std::array<unsigned char, sizeof(F)>>(value) ==
                                    BitCast<std::array<unsigned char, sizeof(F)>>(o.value);
        return used == o.used && ec == o.ec && sameValue;
    }
};

template <class F>
Reading<F> ReadNative(const std::string& text, std::chars_format format) {
    Reading<F> r;
    r.value = F(-7.25);
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), r.value, format);
    r.used = ptr - text.data();
    r.ec = ec;
    return r;
}

template <class F>
Reading<F> ReadPortable(const std::string& text, std::chars_format format) {
    Reading<F> r;
    r.value = F(-7.25);
    auto [ptr, ec] =
        engine::portable::FromChars(text.data(), text.data() + text.size(), r.value, format);
    r.used = ptr - text.data();
    r.ec = ec;
    return r;
}

template <class F>
int CompareReads(const std::vector<std::string>& texts, const char* what) {
    int mismatches = 0;
    for (const std::string& t : texts) {
        for (std::chars_format format : kForms) {
            const Reading<F> expected = ReadNative<F>(t, format), got = ReadPortable<F>(t, format);
            if (expected == got) continue;
            if (++mismatches <= 5)
                ADD_FAILURE() << what << " '" << t << "' (format " << static_cast<int>(format)
                              << "): native read " << expected.used << " characters, error "
                              << static_cast<int>(expected.ec) << ", value " << expected.value
                              << "; portable " << got.used << ", " << static_cast<int>(got.ec)
                              << ", " << got.value;
        }
    }
    return mismatches;
}

// Random number-like texts: signs, digits, points, exponents of any size, the NaN and infinity
// spellings, and a sprinkle of characters that end a number.
std::vector<std::string> RandomTexts(std::mt19937_64& random, int count) {
    static const char* kPieces[] = {
        "0",   "1",    "9",  "5",    "00000",    "123456789", ".",    "e",    "E",     "-",
        "+",   "e-",   "e+", "e400", "e-400",    "e38",       "e-46", "e308", "e-324", "nan",
        "NaN", "nan(", ")",  "inf",  "INFINITY", "x",         " ",    "_1",   "(a_b)", "0x1p3"};
    std::uniform_int_distribution<int> pieces(1, 8), pick(0, std::size(kPieces) - 1);
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string t;
        for (int n = pieces(random); n > 0; --n) t += kPieces[pick(random)];
        out.push_back(std::move(t));
    }
    return out;
}

TEST(NumberText, ReadsAsTheStandardLibraryDoes) {
    std::mt19937_64 random(20250316);
    std::vector<std::string> texts = RandomTexts(random, 6000 * kScale);
    // Every double's and float's own shortest text reads back to it.
    for (double v : RandomBitPatterns<double, std::uint64_t>(random, 2000 * kScale)) {
        texts.push_back(Native(v, 0));
        texts.push_back(Native(v, 1 + 1));
    }
    for (float v : RandomBitPatterns<float, std::uint32_t>(random, 2000 * kScale))
        texts.push_back(Native(v, 0));
    for (const char* t : {"1e-400",
                          "1e400",
                          "-1e-400",
                          "0e999",
                          "nan",
                          "nan(abc)",
                          "-nan",
                          "nan(a-b)",
                          "inf",
                          "infinity",
                          "INF",
                          "+1",
                          "  1",
                          ".5",
                          "5.",
                          "1e",
                          "1e+",
                          "1.5e-320",
                          "3.4e38",
                          "3.5e38",
                          "1e-46",
                          "2e-324",
                          "3e-324",
                          "1.7976931348623158e308",
                          "1.7976931348623159e308",
                          ""})
        texts.emplace_back(t);
    EXPECT_EQ(CompareReads<double>(texts, "double"), 0) << "of " << texts.size() << " texts";
    EXPECT_EQ(CompareReads<float>(texts, "float"), 0) << "of " << texts.size() << " texts";
}

#endif  // the standard library has the floating-point conversions

TEST(NumberText, AShortBufferIsRefused) {
    char buffer[4];
    const auto r = engine::portable::ToChars(buffer, buffer + sizeof buffer, 123456.0);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buffer + sizeof buffer);
    const auto ok = engine::portable::ToChars(buffer, buffer + sizeof buffer, 12.5);
    EXPECT_EQ(ok.ec, std::errc());
    EXPECT_EQ(std::string(buffer, ok.ptr), "12.5");
}

}  // namespace
