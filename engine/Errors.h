#pragma once
// The failure kinds that the game and framework raise. Each derives from the closest standard
// exception, so callers may catch either the specific kind or the standard family.
#include <stdexcept>
#include <string>

namespace engine {

struct ArgumentException : std::invalid_argument {
    explicit ArgumentException(
        const std::string& message = "Value does not fall within the expected range.")
        : std::invalid_argument(message) {}
};

// A required argument was missing; `paramName` names it ("source").
struct ArgumentNullException : ArgumentException {
    explicit ArgumentNullException(const std::string& paramName)
        : ArgumentException("Value cannot be null. (Parameter '" + paramName + "')"),
          paramName(paramName) {}
    std::string paramName;
};

struct ArgumentOutOfRangeException : std::out_of_range {
    explicit ArgumentOutOfRangeException(
        const std::string& message = "Specified argument was out of the range of valid values.")
        : std::out_of_range(message) {}
};

struct IndexOutOfRangeException : std::out_of_range {
    explicit IndexOutOfRangeException(
        const std::string& message = "Index was outside the bounds of the array.")
        : std::out_of_range(message) {}
};

struct KeyNotFoundException : std::out_of_range {
    explicit KeyNotFoundException(
        const std::string& message = "The given key was not present in the dictionary.")
        : std::out_of_range(message) {}
};

struct NotImplementedException : std::logic_error {
    explicit NotImplementedException(
        const std::string& message = "The method or operation is not implemented.")
        : std::logic_error(message) {}
};

struct InvalidOperationException : std::logic_error {
    explicit InvalidOperationException(const std::string& message) : std::logic_error(message) {}
};

struct FormatException : std::invalid_argument {
    explicit FormatException(
        const std::string& message = "Input string was not in a correct format.")
        : std::invalid_argument(message) {}
};

struct OverflowException : std::overflow_error {
    explicit OverflowException(
        const std::string& message = "Arithmetic operation resulted in an overflow.")
        : std::overflow_error(message) {}
};

struct InvalidCastException : std::runtime_error {
    explicit InvalidCastException(const std::string& message = "Specified cast is not valid.")
        : std::runtime_error(message) {}
};

// A failure raised on purpose by game code through the engine (an assertion that did not hold).
struct EngineException : std::runtime_error {
    explicit EngineException(const std::string& message = "") : std::runtime_error(message) {}
};

}  // namespace engine
