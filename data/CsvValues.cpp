// CsvReader's value conversions: how one cell becomes the value of one field.
//
// In order: an absent or empty cell changes nothing; an array of plain values is split into
// elements; an enumeration takes a value name or number; a cell with "." for a signed 16-, 32-
// or 64-bit integer is read as a float and rounded half to even; text is taken as it stands;
// anything else is parsed in its usual text form, culture-invariantly ("." before decimals, on
// every device), so a sheet reads the same wherever the game runs.
#include "data/CsvObjectReader.h"
#include "data/CsvText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/NumberText.h"
#include "framework/AsciiText.h"

namespace Velkor::CsvTools {

std::string CellLocation::Describe() const {
    std::string s = "line " + std::to_string(line) + ", column " + std::to_string(column);
    if (!header.empty()) s += " " + CsvText::QuoteCell(header);
    return s;
}

namespace {

std::string Quote(std::string_view cell) {
    return CsvText::QuoteCell(cell);
}

// What a failure message needs besides the cell and its type. It refers to the caller's field and
// location without owning them, so it must not outlive the SetValue call that builds it.
struct ValueContext {
    const engine::FieldInfo& field;
    const CellLocation* location;
    bool element;  // converting one element of an array

    std::string Suffix() const {
        std::string s = std::string(element ? " in an element of field \"" : " for field \"") +
                        field.name + "\"";
        if (location) s += " (" + location->Describe() + ")";
        return s;
    }
};

// The Fail helpers do not return, so the switch cases that call them need no break and cannot fall
// through to the next case.
[[noreturn]] void FailFormat(std::string_view cell, const engine::FieldType& t,
                             const ValueContext& ctx) {
    throw engine::FormatException("Input string was not in a correct format: " + Quote(cell) +
                                  " is not a valid " + t.Describe() + ctx.Suffix());
}

[[noreturn]] void FailOverflow(std::string_view cell, const engine::FieldType& t,
                               const ValueContext& ctx) {
    throw engine::OverflowException("Value was either too large or too small for " + t.Describe() +
                                    ": " + Quote(cell) + ctx.Suffix());
}

[[noreturn]] void FailCast(const engine::FieldType& t, const ValueContext& ctx) {
    throw engine::InvalidCastException("Invalid cast from text to " + t.Describe() + ctx.Suffix());
}

// A cell that did not parse raises the failure that says why: not the type's text form, or out of
// its range.
void RaiseUnlessParsed(CsvText::Parsed parsed, std::string_view cell, const engine::FieldType& t,
                       const ValueContext& ctx) {
    if (parsed == CsvText::Parsed::Format) FailFormat(cell, t, ctx);
    if (parsed == CsvText::Parsed::Overflow) FailOverflow(cell, t, ctx);
}

template <class I>
void StoreInteger(void* address, std::string_view cell, const engine::FieldType& t,
                  const ValueContext& ctx) {
    bool negative = false;
    std::uint64_t magnitude = 0;
    RaiseUnlessParsed(CsvText::ParseInteger(cell, negative, magnitude), cell, t, ctx);
    I value = 0;
    if constexpr (std::is_signed_v<I>) {
        const auto limit = negative ? static_cast<std::uint64_t>(std::numeric_limits<I>::max()) + 1
                                    : static_cast<std::uint64_t>(std::numeric_limits<I>::max());
        if (magnitude > limit) FailOverflow(cell, t, ctx);
        // -(m - 1) - 1 reaches the most negative value without overflowing on the way.
        if (!negative)
            value = static_cast<I>(magnitude);
        else if (magnitude != 0)
            value = static_cast<I>(-static_cast<std::int64_t>(magnitude - 1) - 1);
    } else {
        if ((negative && magnitude != 0) || magnitude > std::numeric_limits<I>::max())
            FailOverflow(cell, t, ctx);
        value = static_cast<I>(magnitude);
    }
    *static_cast<I*>(address) = value;
}

// A result too small for the type is zero; anything else out of range overflows.
bool LooksTiny(std::string_view number) {
    // Decides from the text alone, because from_chars reports too large and too small with the
    // same error. "1e-400" has a minus after the e and is tiny; "1e400" is not. Without an
    // exponent, a nonzero digit before the point means the number is large.
    const std::size_t e = number.find_first_of("eE");
    if (e != std::string_view::npos) return e + 1 < number.size() && number[e + 1] == '-';
    for (char c : number) {
        if (c == '.') break;
        if (c >= '1' && c <= '9') return false;
    }
    return true;
}

template <class F>
CsvText::Parsed ParseFloating(std::string_view s, F& out) {
    std::string_view body = s;
    if (!body.empty() && body[0] == '+') {
        body.remove_prefix(1);
        if (body.empty() || body[0] == '+' || body[0] == '-') return CsvText::Parsed::Format;
    }
    if (body.empty()) return CsvText::Parsed::Format;
    const char* end = body.data() + body.size();
    auto [ptr, ec] = engine::FromChars(body.data(), end, out, std::chars_format::general);
    if (ec == std::errc::invalid_argument || ptr != end) return CsvText::Parsed::Format;
    if (ec == std::errc::result_out_of_range) {
        if (!LooksTiny(body)) return CsvText::Parsed::Overflow;
        out = body[0] == '-' ? -F(0) : F(0);
    }
    return CsvText::Parsed::Ok;
}

template <class F>
void StoreFloating(void* address, std::string_view cell, const engine::FieldType& t,
                   const ValueContext& ctx) {
    F value{};
    RaiseUnlessParsed(ParseFloating(cell, value), cell, t, ctx);
    *static_cast<F*>(address) = value;
}

// Step 6: the cell in the usual text form of the field's type. Enumerations reach here only as
// array elements, which are not supported.
void ConvertPlain(const engine::FieldType& t, void* address, std::string_view cell,
                  const ValueContext& ctx) {
    using K = engine::FieldKind;
    switch (t.kind) {
        case K::String:
            *static_cast<std::string*>(address) = std::string(cell);
            return;
        case K::Bool:
            if (AsciiText::EqualsIgnoreCase(cell, "true"))
                *static_cast<bool*>(address) = true;
            else if (AsciiText::EqualsIgnoreCase(cell, "false"))
                *static_cast<bool*>(address) = false;
            else
                FailFormat(cell, t, ctx);
            return;
        case K::Char:
            if (cell.size() != 1)
                throw engine::FormatException(
                    "String must be exactly one character long: " + Quote(cell) + ctx.Suffix());
            *static_cast<char*>(address) = cell[0];
            return;
        case K::Int8:
        case K::UInt8:
        case K::Int16:
        case K::UInt16:
        case K::Int32:
        case K::UInt32:
        case K::Int64:
        case K::UInt64:
        case K::Float:
        case K::Double:
            engine::VisitKindType(t.kind, [&]<class N>(std::type_identity<N>) {
                if constexpr (engine::kIntegerField<N>)
                    StoreInteger<N>(address, cell, t, ctx);
                else if constexpr (std::is_floating_point_v<N>)
                    StoreFloating<N>(address, cell, t, ctx);
            });
            return;
        default:
            FailCast(t, ctx);
    }
}

void SetEnum(const engine::FieldType& t, void* address, std::string_view cell,
             const ValueContext& ctx) {
    const engine::EnumInfo* info = t.Enum();
    if (!info)
        throw engine::ArgumentException("Requested value " + Quote(cell) +
                                        " cannot be read: " + t.Describe() +
                                        " has no registered value names" + ctx.Suffix());
    // Names are tried before numbers, so a cell that matches a registered name is settled here and
    // is not parsed as a number.
    if (auto value = info->ValueOf(cell)) {
        t.writeEnum(address, *value);
        return;
    }
    bool negative = false;
    std::uint64_t magnitude = 0;
    // The bound keeps the conversion to a signed 64-bit value, and its negation, in range. A
    // larger number is treated like an unknown name.
    if (CsvText::ParseInteger(cell, negative, magnitude) == CsvText::Parsed::Ok &&
        magnitude <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        const auto value =
            negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
        // A number is accepted only when a name is registered for it; otherwise it ends in the
        // same error as unknown text.
        if (info->NameOf(value)) {
            t.writeEnum(address, value);
            return;
        }
    }
    throw engine::ArgumentException("Requested value " + Quote(cell) + " was not found in " +
                                    t.Describe() + ctx.Suffix());
}

template <class I>
void StoreRounded(void* address, double rounded) {
    *static_cast<I*>(address) = static_cast<I>(rounded);
}

// Step 4: "2.5" for an integer field is read as a float and rounded half to even.
void SetRounded(const engine::FieldType& t, void* address, std::string_view cell,
                const ValueContext& ctx) {
    float f = 0;
    RaiseUnlessParsed(ParseFloating(cell, f), cell, t, ctx);
    if (!std::isfinite(f)) FailOverflow(cell, t, ctx);
    const double v = f;
    const double low = std::floor(v);
    const double diff = v - low;
    const double rounded = diff > 0.5   ? low + 1
                           : diff < 0.5 ? low
                                        : (std::fmod(low, 2.0) == 0 ? low : low + 1);
    using K = engine::FieldKind;
    double min = 0, max = 0;  // the rounded value must lie in [min, max)
    switch (t.kind) {
        case K::Int16:
            min = -32768.0, max = 32768.0;
            break;
        case K::Int32:
            min = -2147483648.0, max = 2147483648.0;
            break;
        default:
            min = -9223372036854775808.0, max = 9223372036854775808.0;
            break;
    }
    if (rounded < min || rounded >= max) FailOverflow(cell, t, ctx);
    switch (t.kind) {
        case K::Int16:
            return StoreRounded<std::int16_t>(address, rounded);
        case K::Int32:
            return StoreRounded<std::int32_t>(address, rounded);
        default:
            return StoreRounded<std::int64_t>(address, rounded);
    }
}

}  // namespace

// Picks the conversion by kind: arrays are split and converted piece by piece, enumerations go to
// SetEnum, signed integers with a point go to SetRounded, and the rest goes to ConvertPlain.
// Outside arrays, the field is written only once the cell has been fully converted.
void CsvReader::SetValue(void* instance, const engine::FieldInfo& fieldInfo,
                         const std::optional<std::string_view>& value,
                         std::string_view arraySeparators, const CellLocation* location) {
    if (!value || value->empty()) return;
    const std::string_view cell = *value;
    const engine::FieldType& t = fieldInfo.type;
    void* address = fieldInfo.address(instance);
    using K = engine::FieldKind;

    if (t.kind == K::Array) {
        const ValueContext ctx{fieldInfo, location, true};
        // The failure concerns the field itself, not one of its elements, so it gets a context
        // with element set to false.
        if (!t.IsArrayOfPlain()) FailCast(t, {fieldInfo, location, false});
        std::vector<std::string_view> pieces;
        std::size_t start = 0;
        // Each separator character cuts on its own and empty pieces are kept: with ",~", the cell
        // "1,,3~4" gives "1", "", "3" and "4". A separator at the end adds an empty last piece. An
        // empty piece is a valid text element but a format error for a number.
        for (;;) {
            const std::size_t cut = cell.find_first_of(arraySeparators, start);
            if (cut == std::string_view::npos) {
                pieces.push_back(cell.substr(start));
                break;
            }
            pieces.push_back(cell.substr(start, cut - start));
            start = cut + 1;
        }
        const engine::ArrayOps& ops = *t.array;
        // Emptied before it grows, so elements the instance already had are not carried over into
        // the new array.
        ops.resize(address, 0);
        ops.resize(address, pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (ops.element.kind == K::Enum) FailCast(ops.element, ctx);
            // Elements skip the rounding step, so "2.5" in an array of integers is a format error
            // although a single integer field accepts it. When a later piece fails, the array
            // already has its new size and the elements converted so far.
            ConvertPlain(ops.element, ops.at(address, i), pieces[i], ctx);
        }
        return;
    }
    const ValueContext ctx{fieldInfo, location, false};
    if (t.kind == K::Enum) return SetEnum(t, address, cell, ctx);
    // The point selects this path. "1.0e3" stores 1000, while "1e3" is parsed as a plain integer
    // and fails. Unsigned and 8-bit fields are not rounded, so "2.5" is a format error for them.
    if ((t.kind == K::Int16 || t.kind == K::Int32 || t.kind == K::Int64) &&
        cell.find('.') != std::string_view::npos)
        return SetRounded(t, address, cell, ctx);
    if (t.kind == K::String) {
        *static_cast<std::string*>(address) = std::string(cell);
        return;
    }
    ConvertPlain(t, address, cell, ctx);
}

}  // namespace Velkor::CsvTools
