#pragma once
// A drawing given as "-" is read from standard input. A drawing is read out of order, so standard input is first
// held whole in a file of its own that has no name (in the folder for temporary files, else in memory); the import
// then opens it by a path in /proc, and its size counts for the import's budget as a file's would.

#include <cstdint>
#include <string>

namespace CadOpen {

// The most standard input may hold: as much as the reader takes from a file.
inline constexpr std::uint64_t kMostStandardInputBytes = std::uint64_t(4) << 30;

// The path of the file that holds standard input, read to its end; empty with the reason in error when it could not
// be held or holds more than kMostStandardInputBytes. The file stays open for the life of the process.
std::string HoldStandardInput(std::string& error);

} // namespace CadOpen
