// Under LeakSanitizer: fontconfig keeps its caches until the process ends, by
// design; those are not leaks of the program.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
