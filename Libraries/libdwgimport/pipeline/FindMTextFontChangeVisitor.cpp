#include "pipeline/FindMTextFontChangeVisitor.h"

#include "pipeline/BlockWrapper.h"
#include "pipeline/DatabaseWrapper.h"
#include "pipeline/DrawOrderWalk.h"

namespace DwgImport {

namespace {

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f' || c == L'\v'; }

std::wstring Trim(const std::wstring& s) {
  size_t first = 0, last = s.size();
  while (first < last && IsSpace(s[first])) ++first;
  while (last > first && IsSpace(s[last - 1])) --last;
  return s.substr(first, last - first);
}

} // namespace

FindMTextFontChangeVisitor::FindMTextFontChangeVisitor(OdSmartPtr<OdDbDatabase> database)
    : m_database(std::move(database)) {}

FindMTextFontChangeVisitor::~FindMTextFontChangeVisitor() = default;

void FindMTextFontChangeVisitor::Reset() {
  m_visitedModelBlocks.clear();
  m_fontNames.clear();
}

void FindMTextFontChangeVisitor::OnVisit(OdSmartPtr<OdDbMText> const& mtext) {
  const std::wstring contents = mtext->contents().str();
  size_t position = 0;
  while (position < contents.size()) {
    // The lower-case code wins: an earlier "\F" is passed over while a "\f" remains.
    size_t code = contents.find(L"\\f", position);
    if (code == std::wstring::npos) code = contents.find(L"\\F", position);
    if (code == std::wstring::npos) break;
    const size_t end = contents.find(L';', code);
    std::wstring name =
        end == std::wstring::npos ? contents.substr(code + 2) : contents.substr(code + 2, end - code - 2);
    const size_t bar = name.find(L'|');
    if (bar != std::wstring::npos) name.resize(bar);
    m_fontNames.insert(Kernel::StringUtf8(OdString(Trim(name)).toUtf8()));
    if (end == std::wstring::npos) break;
    position = end + 1;
  }
}

void FindMTextFontChangeVisitor::WalkReferencedBlock(const OdDbBlockReference* reference) {
  BlockWrapper block(reference->blockTableRecord());
  if (!block.IsValid()) return;
  DrawOrderWalk::Walk(block.GetBlock().get(), *this, DrawOrderWalk::IdOpening::Raise);
}

void FindMTextFontChangeVisitor::OnVisit(OdSmartPtr<OdDbBlockReference> const& reference) {
  WalkReferencedBlock(reference.get());
}

// A multiple insert's block holds the same texts in every cell: one walk finds them all.
void FindMTextFontChangeVisitor::OnVisit(OdSmartPtr<OdDbMInsertBlock> const& reference) {
  WalkReferencedBlock(reference.get());
}

void FindMTextFontChangeVisitor::OnVisit(OdSmartPtr<OdDbViewport> const& viewport) {
  OdDbDatabase* database = viewport->database();
  if (!database) return;
  OdDbObjectId modelId = DatabaseWrapper(OdSmartPtr<OdDbDatabase>(database)).GetModelBlockId();
  OdDbObjectPtr object = modelId.openObject(OdDb::kForRead);
  if (object.isNull() || !object->isKindOf(OdDbBlockTableRecord::desc())) return;
  if (!m_visitedModelBlocks.insert(modelId).second) return;
  OdSmartPtr<OdDbBlockTableRecord> model(object);
  DrawOrderWalk::Walk(model.get(), *this, DrawOrderWalk::IdOpening::Raise);
}

} // namespace DwgImport
