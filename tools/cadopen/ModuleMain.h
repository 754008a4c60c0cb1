#pragma once
// The entry of cadopen's import-and-render module. The executable itself links only the drawing reader, so that
// `cadopen DRAWING --stats` starts without the import pipeline, the renderers and the libraries under them; every
// other command line is handed to the module, loaded then.

extern "C" {

// Parses the whole command line (argv[0] is the program) and runs it; `runStats` prints the statistics of a
// drawing. Returns the process exit code.
int CadOpenModuleMain(int argc, char** argv, int (*runStats)(const char* drawing));

using CadOpenModuleMainFunction = int (*)(int, char**, int (*)(const char*));
}

// The module's file name, looked for beside the executable.
inline constexpr const char* kCadOpenModuleName = "cadopen-render.so";
