#pragma once
// AsciiText: the byte-wise text helpers that the readers, the localisation tables and the ad
// layer share. They change only the letters A to Z and leave every other byte, UTF-8 included,
// as it is; case conversion of other scripts goes through ICU (data/CsvText.h).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct AsciiText {
    static constexpr char Lower(char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    static std::string ToLower(std::string_view s) {
        std::string out(s);
        for (char& c : out) c = Lower(c);
        return out;
    }
    // Whether `a` equals `b` when the letters A to Z of both are read in lower case.
    static constexpr bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (Lower(a[i]) != Lower(b[i])) return false;
        return true;
    }
};

// A transparent hash for maps keyed by std::string, so that lookups by std::string_view make no
// copy: std::unordered_map<std::string, V, StringHash, std::equal_to<>>.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
