# The build trees that scripts/test.sh and scripts/fuzz.sh share; sourced, not run.
#   harbour_tree MODE   sets tree (the folder under the repository), compilers (CC and CXX for
#                       cmake, or nothing) and flags (cmake's configure flags) for MODE:
#     release    build/             RelWithDebInfo with the default compiler (g++)
#     sanitize   build-asan-clang/  AddressSanitizer and UBSan with clang, the suites and the
#                                   libFuzzer harnesses of tests/fuzz/ over the same objects
#     tsan       build-tsan/        ThreadSanitizer, the suites that run threads and what they test
#   harbour_configure ROOT          configures ROOT/$tree with them (quietly)
harbour_tree() {
  compilers=()
  case "$1" in
    release)  tree=build; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
    sanitize) tree=build-asan-clang; compilers=(CC=clang CXX=clang++)
              flags=(-DCMAKE_BUILD_TYPE=Debug -DHARBOUR_SANITIZE=address,undefined -DHARBOUR_FUZZ=ON
                     -DHARBOUR_BENCH=OFF) ;;
    tsan)     tree=build-tsan; flags=(-DCMAKE_BUILD_TYPE=Debug -DHARBOUR_SANITIZE=thread -DHARBOUR_BENCH=OFF) ;;
    *) return 1 ;;
  esac
}
harbour_configure() {
  env "${compilers[@]}" cmake -S "$1" -B "$1/$tree" -G Ninja "${flags[@]}" >/dev/null
}
