// Libraries that keep blocks for the life of the process, which the sanitizer build's leak
// checker passes over in every suite; everything else is still checked. Other builds never call
// this function.
// - Pictures are drawn through the rasteriser, whose fonts come through fontconfig, and
//   fontconfig 2.14 loses two small blocks once per process while it reads its configuration.
// - libdbus keeps a block it allocates while SDL starts its video subsystem, which the tests of
//   a run that finds no display do in their own process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
