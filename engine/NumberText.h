#pragma once
// NumberText: floating-point numbers to text and back, culture-invariant, with the meaning of the
// standard <charconv> calls: the shortest text that reads back as the same value, in the plain,
// fixed, scientific or general form; "inf", "-inf", "nan" and "-nan"; reading stops at the first
// character that is not part of the number, and a value beyond the type's range is refused with
// result_out_of_range (the value is left as it was).
//
// Builds whose standard library has the floating-point conversions (the native ones) answer with
// it. A standard library without them (the web build's) gets the portable implementation below:
// the shortest digits from Dragonbox ({fmt}), exact digits for the integers that the fixed form
// spells out in full, and fast_float for reading. The differential test in tests/engine holds the
// portable one to the native library over hundreds of thousands of random values.
//
// Not offered: the forms with a precision and the hexadecimal form (nothing in the game asks for
// them); the portable reader answers invalid_argument for chars_format::hex.
#include <charconv>
#include <string>
#include <system_error>

namespace engine {

std::to_chars_result ToChars(char* first, char* last, float value);
std::to_chars_result ToChars(char* first, char* last, double value);
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format);
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format);

std::from_chars_result FromChars(const char* first, const char* last, float& value,
                                 std::chars_format format = std::chars_format::general);
std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 std::chars_format format = std::chars_format::general);

// The shortest plain text of a value ("0.1", "1e+20", "-0", "nan").
std::string NumberText(float value);
std::string NumberText(double value);

// True when the calls above are the standard library's.
bool NumberTextIsNative();

// The portable implementation, in every build (the differential test compares it with the
// standard library where that has the conversions).
namespace portable {
std::to_chars_result ToChars(char* first, char* last, float value);
std::to_chars_result ToChars(char* first, char* last, double value);
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format);
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format);
std::from_chars_result FromChars(const char* first, const char* last, float& value,
                                 std::chars_format format = std::chars_format::general);
std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 std::chars_format format = std::chars_format::general);
}  // namespace portable

}  // namespace engine
