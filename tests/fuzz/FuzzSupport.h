#pragma once
// What every fuzz harness shares: the engine's log kept quiet (a harness feeds thousands of bad
// inputs a second; their error lines are expected), the input as text, and a storage folder of
// the process's own for the harnesses that go through the real load path.
//
// A harness fails only on what a player could never be allowed to see: a crash, a sanitizer
// report, or a broken promise that it checks with Require (an accepted record that does not read
// back the same, say). A reader raising its documented failure is a pass.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void Quiet() {
    setenv("HARBOUR_LOG", "off", 1);
}

// Aborts, so the fuzzer keeps the input, when a promise does not hold.
inline void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
    std::abort();
}

// An empty folder of this process's own, emptied again on every call.
inline const std::filesystem::path& FreshFolder() {
    // In memory where the system has such a folder: every save flushes to disk.
    static const std::filesystem::path folder =
        (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path()) /
        ("harbour-fuzz-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    return folder;
}

// Reads a little-endian integer from the front of the input, consuming it.
template <class T>
T Take(const std::uint8_t*& data, std::size_t& size) {
    T value{};
    for (std::size_t i = 0; i < sizeof(T) && size > 0; ++i, ++data, --size)
        value = static_cast<T>(value | (static_cast<T>(*data) << (8 * i)));
    return value;
}

}  // namespace fuzz
