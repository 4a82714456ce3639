// harbour: the game's one executable (see app/App.h for what it does with its flags).
#include <chrono>
#include <iostream>

#include "app/App.h"

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::string> args(argv + 1, argv + argc);
    return harbour::Main(args, std::cout, std::cerr, std::cin, started);
}
