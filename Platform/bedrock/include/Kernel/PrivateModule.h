#pragma once
// Modules of this tree's private libraries: shared objects beside the library that opens them, loaded with
// dlopen on first need, so that a run which never needs one never loads the libraries it links, and kept for
// the process. Each hands out one table through a C entry; the table begins with a version and its size, so that
// a module left from another build is refused.

#include <cstddef>
#include <string>

namespace Kernel {

// The folder of the shared object that holds `address` (a function of the caller's library); empty when unknown.
std::string FolderOfLibraryHolding(const void* address);

// Opens folder/file, every symbol bound now (a module that lacks a library fails here, not at its first use),
// calls its C entry `entry` (const void* (*)()) and checks the table it gives: its first int is `version` and the
// std::size_t after it `size`. The table, or null with the path and the loader's reason in `problem`.
const void* OpenPrivateModule(const std::string& folder, const char* file, const char* entry, int version,
                              std::size_t size, std::string& problem);

} // namespace Kernel
