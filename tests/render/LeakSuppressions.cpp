// Fontconfig 2.14 loses two small blocks while it parses its configuration files, once per
// process, on its first use (under FcInitLoadConfigAndFonts). That is the library's, not the
// rasteriser's, so the leak checker of the sanitizer build is told to pass over blocks that
// fontconfig itself allocated. Nothing here calls fontconfig directly; Pango's and Cairo's own
// allocations are still checked. Other builds never call this function.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
