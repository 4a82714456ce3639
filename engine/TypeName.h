#pragma once
// Compile-time type names, for the places where the game names a type in text: singleton object
// names, log messages, the field registry's full names. No registration is needed.
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

namespace detail {
template <class T>
constexpr std::string_view RawTypeName() {
    std::string_view s = __PRETTY_FUNCTION__;
    const auto start = s.find("T = ") + 4;
    const auto end = s.find_first_of(";]", start);
    return s.substr(start, end - start);
}
}  // namespace detail

// The namespace-qualified name of T, as written in the code ("Velkor::Sound::SoundManager").
template <class T>
constexpr std::string_view FullTypeName() {
    return detail::RawTypeName<T>();
}

// A qualified name without its namespaces. Template arguments may themselves hold "::", so the
// cut is at the last one outside angle brackets.
constexpr std::string_view StripNamespaces(std::string_view full) {
    std::size_t cut = 0;
    int depth = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        if (full[i] == '<')
            ++depth;
        else if (full[i] == '>')
            --depth;
        else if (depth == 0 && full[i] == ':' && i + 1 < full.size() && full[i + 1] == ':')
            cut = i + 2;
    }
    return full.substr(cut);
}

// The name of T without its namespaces ("SoundManager").
template <class T>
constexpr std::string_view SimpleTypeName() {
    return StripNamespaces(FullTypeName<T>());
}

// The run-time (dynamic) class name of an object, qualified or simple.
std::string DemangledName(const std::type_info& type);
std::string DemangledName(const char* mangledName);
std::string SimpleName(std::string_view qualified);

}  // namespace engine
