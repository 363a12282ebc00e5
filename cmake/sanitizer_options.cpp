// SPDX-License-Identifier: MIT
// The options of the sanitizer runtimes in a build with SKFILTER_SANITIZE, linked into every
// program, test and fuzz target of that build: the one place where they are written, so that
// CI, scripts/fuzz, a CMake preset and a run by hand all report and stop alike. An option
// given in ASAN_OPTIONS, LSAN_OPTIONS or UBSAN_OPTIONS still overrides the one here.

extern "C" {

// Any report stops the program with a failing status.
const char* __asan_default_options() {
    return "halt_on_error=1:abort_on_error=1:detect_leaks=1";
}

const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

const char* __lsan_default_options() {
    return "print_suppressions=0";
}

// Allocations that system libraries keep for the life of the process.
const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

} // extern "C"
