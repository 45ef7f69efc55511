// Linked into the test programs and the demo host of sanitizer builds. fontconfig stores the links inside its
// patterns as offsets rather than pointers, so LeakSanitizer cannot follow them and reports the
// font caches that cairo's text drawing fills as leaked. Only allocations made by fontconfig
// itself are exempt; leaks of our own objects, cairo's included, are still reported.
extern "C" char const* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
