#pragma once
// The window system's own commands, answered at the end of the responder chain: File > Open (an open panel for
// the file types that have an import panel, starting in the folder last opened from), Open Recent, Close, Export
// as PDF, PNG (at a resolution the user chooses) or SVG (the document renderer's writers, on a worker thread), the welcome window again, and About.
// Items whose command needs a document are disabled without one.

#include <string>

namespace MacShell {
class Object;
}

namespace MacShellQt {

MacShell::Object& WindowCommandsResponder();

// Writes the current document to the file (its format from the extension), on a worker thread; the status bar
// says where it went, an alert why it could not. A PNG has the resolution given (0: the document's). False when
// there is no document to write or the name ends in none of .pdf, .png and .svg.
bool ExportCurrentDocument(const std::string& path, double pngResolution = 0);
// Whether an export is still being written.
bool ExportRunning();

// The About text: the application's name, its version and what it does.
std::string AboutText();

} // namespace MacShellQt
