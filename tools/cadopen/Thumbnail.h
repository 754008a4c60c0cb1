#pragma once
// Writes the preview image stored in a drawing as a PNG file.

#include <string>

namespace CadOpen {

// Reads the drawing as the import does (through the host services) and writes its stored preview. The process
// exit code: 0 when written, 1 when the drawing cannot be read, stores no readable preview or the file cannot be
// written (the reason on standard error).
int WriteThumbnail(const std::string& drawing, const std::string& output);

} // namespace CadOpen
