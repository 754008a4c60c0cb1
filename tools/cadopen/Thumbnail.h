#pragma once
// Writes the preview image stored in a drawing as a PNG file.

#include <string>

namespace CadOpen {

// Reads the drawing as the import does (through the host services) and writes its stored preview. The process
// exit code: 0 when written; 10 when the drawing cannot be read or has no preview to write (none stored, a
// malformed one, or one larger than a preview has); 1 when the file cannot be written. The reason goes to
// standard error.
int WriteThumbnail(const std::string& drawing, const std::string& output);

} // namespace CadOpen
