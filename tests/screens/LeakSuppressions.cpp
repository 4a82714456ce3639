// The label tests draw the screens through the rasteriser, whose fonts come through fontconfig,
// and fontconfig 2.14 loses two small blocks once per process while it reads its configuration.
// That loss is the library's, so the sanitizer build's leak checker passes over blocks fontconfig
// itself allocated; everything else is still checked. Other builds never call this function.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
