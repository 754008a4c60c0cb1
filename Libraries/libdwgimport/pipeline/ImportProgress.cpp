#include "pipeline/ImportProgress.h"

#include <utility>

namespace DwgImport {

namespace {

thread_local ImportProgressListener t_listener;

} // namespace

ImportProgressScope::ImportProgressScope(ImportProgressListener listener)
    : m_previous(std::exchange(t_listener, std::move(listener))) {}

ImportProgressScope::~ImportProgressScope() { t_listener = std::move(m_previous); }

void ReportImportStep(const ImportStep& step) {
  if (t_listener) t_listener(step);
}

} // namespace DwgImport
