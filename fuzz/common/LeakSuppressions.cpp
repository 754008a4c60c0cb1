// Leak reports every fuzz target leaves out, whatever it reads.

// fontconfig (2.14) loses 288 bytes of its configuration parse for good the first time the fonts are listed (the
// first drawing with text): two objects that its XML parse makes and neither keeps nor frees, unreachable once
// the parse ends. It happens once per process, inside the library, whatever the input holds, so it is no leak of
// ours; the leak checker reported it as one and stopped the run. Every target that can reach text (the whole
// import, the drawing readers, the fonts) gets this through cad_fuzz_target.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
