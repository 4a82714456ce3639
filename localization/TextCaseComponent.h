#pragma once
#include <cstdint>

namespace Velkor::Localization {

// The case a localised label shows its text in.
enum class TextCaseComponent : std::int32_t {
    None = 0,       // as translated
    UpperCase = 1,  // upper-cased by the platform's current case rules
    LowerCase = 2,  // lower-cased the same way
    CamelCase = 3,  // first letter of every word upper-cased, the rest kept
};

}  // namespace Velkor::Localization
