#pragma once
// What the window keeps of each open document beyond the framework's document: the file it was opened from, the
// options it was imported with (a reload imports it with them again), and the notes its import left (entities it
// could not translate, what a budget left out, damage the reader worked around, pictures it could not find). Kept
// from the import's end until the document closes.

#include <string>
#include <vector>

#include "Aspecta/LoadDocumentOptions.h"
#include "Kernel/Counted.h"

namespace MacShell {
class Document;
}

namespace MacShellQt {

struct DocumentRecord {
  std::string path;
  std::vector<std::string> notes;
  Kernel::Counted<const LoadDocumentOptions> options;
};

void RecordDocument(const MacShell::Document* document, DocumentRecord record);
// Null for a document the window has no record of (one made in memory).
const DocumentRecord* FindDocumentRecord(const MacShell::Document* document);
void ForgetDocument(const MacShell::Document* document);

} // namespace MacShellQt
