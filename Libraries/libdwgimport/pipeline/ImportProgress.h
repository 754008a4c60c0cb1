#pragma once
// What an import is doing, for a host that shows progress while a long import runs. The host installs a
// listener on the thread that calls the load function; the document build reports each step to it.

#include <cstddef>
#include <functional>
#include <string>

namespace DwgImport {

struct ImportStep {
  enum Kind { Reading, Translating };
  Kind kind = Reading;
  // Translating: the layout's name and its place among the layouts imported (from 1).
  std::string layout;
  std::size_t layoutNumber = 0;
  std::size_t layoutCount = 0;
};

using ImportProgressListener = std::function<void(const ImportStep&)>;

// Reports the steps of the imports run on this thread to the listener while it lives; the listener it replaced
// comes back after it.
class ImportProgressScope {
public:
  explicit ImportProgressScope(ImportProgressListener listener);
  ~ImportProgressScope();
  ImportProgressScope(const ImportProgressScope&) = delete;
  ImportProgressScope& operator=(const ImportProgressScope&) = delete;

private:
  ImportProgressListener m_previous;
};

// Tells this thread's listener, if any, of a step.
void ReportImportStep(const ImportStep& step);

} // namespace DwgImport
