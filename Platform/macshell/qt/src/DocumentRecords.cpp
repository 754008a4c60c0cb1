/*
 * Keeps one record per document in a map that lives for the whole process. The key is the bare
 * address, so a record left behind would be found for a later document at that address.
 */
#include "MacShellQt/DocumentRecords.h"

#include <map>

namespace MacShellQt {

namespace {

std::map<const MacShell::Document*, DocumentRecord>& Records() {
  static std::map<const MacShell::Document*, DocumentRecord> records;
  return records;
}

} // namespace

void RecordDocument(const MacShell::Document* document, DocumentRecord record) {
  if (document) Records()[document] = std::move(record);
}

const DocumentRecord* FindDocumentRecord(const MacShell::Document* document) {
  auto it = Records().find(document);
  return it == Records().end() ? nullptr : &it->second;
}

void ForgetDocument(const MacShell::Document* document) { Records().erase(document); }

} // namespace MacShellQt
