#pragma once
// The import and the renderers make millions of small objects, and much of a large drawing's cost is the kernel
// mapping the heap's fresh pages one 4 KiB page at a time. With the C library's heap offered to transparent huge
// pages it maps 2 MiB at a time. The C library reads that setting from its environment only as a program starts,
// so a program that wants it is started again with it. Starting again costs as much as the first start (loading
// every shared library once more): worth it for imports of large drawings only.

#include <string>
#include <vector>

namespace CadOpen {

// Whether the environment already says how the C library's heap uses huge pages (either way: a setting made by
// the user is kept).
bool HeapPagesChosen();

// Whether drawings this large are worth a second start: together at least a few megabytes, or a folder (whose
// drawings are not counted). Paths that name nothing count for nothing.
bool WorthHugePages(const std::vector<std::string>& drawings);

// Starts `program` (a path) with `argv`, its heap in huge pages unless the environment already chose; returns only
// when that fails, with the environment as it was and errno set.
void StartWithHeapInHugePages(const char* program, char** argv);

} // namespace CadOpen
