#pragma once
// FormatArg: one argument of UtilityGame::Format. It keeps the value with its own kind, because
// the kind decides the text: a 32-bit float prints with seven significant digits, a double with
// fifteen, a negative 32-bit integer in hexadecimal has eight digits and a 64-bit one sixteen.
//
// Output is culture-invariant: "." for decimals, "," between thousands, "True"/"False" for bools.
// Numeric format strings follow the usual composite-format conventions: a standard format is one
// letter with an optional precision ("N0", "F2", "D3", "X8", "E3", "G", "P1", "C", "R"); anything
// else is a custom pattern of "0", "#", ".", ",", "%", "‰", "E+0", quoted text, "\" escapes and up
// to three ";" sections ("0.#", "0.00", "#,##0", "00;(00);zero"). Rounding is half away from
// zero on the value's decimal digits. Texts and bools ignore the format string.
//
// An enumeration prints as the name of its value ("Gold"), or as its number when the value has
// no name or the type registered none. Its format is one letter: "G" (the name), "D" (the
// number), "X" (hexadecimal, two digits per byte of the type) or "F" (the names of the values
// that make it up, ", " between them); any other format does not apply.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace engine {
struct EnumInfo;
}

class FormatArg {
  public:
    enum class Kind { Int32, Int64, UInt32, UInt64, Float, Double, String, Bool, Enum };

    FormatArg() : kind_(Kind::String) {}
    FormatArg(bool value) : kind_(Kind::Bool), int_(value ? 1 : 0) {}
    FormatArg(char value) : kind_(Kind::String), text_(1, value) {}
    FormatArg(float value) : kind_(Kind::Float), double_(value) {}
    FormatArg(double value) : kind_(Kind::Double), double_(value) {}
    FormatArg(const char* value) : kind_(Kind::String), text_(value ? value : "") {}
    FormatArg(std::string value) : kind_(Kind::String), text_(std::move(value)) {}
    FormatArg(std::string_view value) : kind_(Kind::String), text_(value) {}

    // Every other integer type, signed or unsigned, keeps its width (at most 64 bits).
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T value) {
        if constexpr (std::is_signed_v<T>) {
            kind_ = sizeof(T) <= 4 ? Kind::Int32 : Kind::Int64;
            int_ = static_cast<std::int64_t>(value);
        } else {
            kind_ = sizeof(T) <= 4 ? Kind::UInt32 : Kind::UInt64;
            uint_ = static_cast<std::uint64_t>(value);
        }
    }

    // Enumerations keep their value and the names their type registered.
    template <typename E>
    requires std::is_enum_v<E> FormatArg(E value)
        : kind_(Kind::Enum), int_(static_cast<std::int64_t>(value)) {
        enumSigned_ = std::is_signed_v<std::underlying_type_t<E>>;
        enumBytes_ = static_cast<int>(sizeof(E));
        enumNames_ = FindNames(typeid(E));
    }

    Kind GetKind() const { return kind_; }

    // The argument's text under `format` (empty: its plain text). Raises engine::FormatException
    // for a format string that does not apply (an unknown standard letter, "D" or "X" on a
    // non-integer, a precision above 999).
    std::string ToText(std::string_view format) const;

  private:
    static const engine::EnumInfo* FindNames(std::type_index type);
    std::string EnumText(std::string_view format) const;

    Kind kind_;
    std::int64_t int_ = 0;
    std::uint64_t uint_ = 0;
    double double_ = 0;
    std::string text_;
    // Enum only: the registered names (or none), the type's size and whether it is signed.
    const engine::EnumInfo* enumNames_ = nullptr;
    int enumBytes_ = 4;
    bool enumSigned_ = true;
};
