// harbour: the game's one executable (see app/App.h for what it does with its flags).
#include <chrono>
#include <iostream>

#include "app/App.h"

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::string> args(argv + 1, argv + argc);
    return harbour::Main(args, std::cout, std::cerr, std::cin, started);
}

#if defined(__SANITIZE_ADDRESS__)
#define HARBOUR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HARBOUR_ASAN 1
#endif
#endif
#ifdef HARBOUR_ASAN
// Sanitizer builds only: fontconfig 2.14 loses two small blocks once per process while it reads
// its configuration, and libdbus keeps one it allocates while SDL starts its video subsystem;
// those losses are the libraries', so the leak checker passes over blocks they allocated.
// Everything else is still checked.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
#endif
