#include "MacShell/StudioManager.h"

#include "MacShell/StudioPages.h"

SwatchesPage::SwatchesPage() : StudioPage(MacShell::SwatchesPage) {}

bool SwatchesPage::canAddFromSelection(const Kernel::Counted<Selection const>& selection, bool fromFill,
                                       bool fromLine) const {
  if (!selection) return false;
  for (const auto& node : selection->GetNodes()) {
    if (fromFill)
      if (const auto* brush = node->As<BrushFillInterface>(); brush && brush->GetBrushFillDescriptor()) return true;
    if (fromLine)
      if (const auto* line = node->As<LineStyleInterface>(); line && line->GetPenFillDescriptor()) return true;
  }
  return false;
}

void SwatchesPage::addFromSelection(const Kernel::Counted<Selection const>& selection, bool fromFill, bool fromLine) {
  m_additions.push_back({false, static_cast<bool>(selection), fromFill, fromLine});
}

void SwatchesPage::addSelectionToGlobalWithFill(bool fromFill, bool andLine) {
  m_additions.push_back({true, false, fromFill, andLine});
}

StudioManager& StudioManager::GetInstance() {
  static StudioManager manager;
  return manager;
}

StudioManager::StudioManager() { m_pages[MacShell::SwatchesPage] = std::make_unique<SwatchesPage>(); }

StudioPage* StudioManager::pageWithID(unsigned pageID) const {
  auto it = m_pages.find(pageID);
  return it == m_pages.end() ? nullptr : it->second.get();
}

void StudioManager::setPage(unsigned pageID, std::unique_ptr<StudioPage> page) {
  if (page)
    m_pages[pageID] = std::move(page);
  else
    m_pages.erase(pageID);
}

StylesManager& StylesManager::defaultManager() {
  static StylesManager manager;
  return manager;
}
