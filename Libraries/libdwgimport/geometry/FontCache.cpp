#include "geometry/FontCache.h"

#include "geometry/TextHelper.h"

namespace DwgImport {

namespace {

int CompareNoCase(const OdString& a, const OdString& b) {
  return Kernel::CharTraits<Kernel::TEncUtf8>::CompareNoCase(Kernel::StringUtf8(a.toUtf8()),
                                                             Kernel::StringUtf8(b.toUtf8()));
}

unsigned StyleRank(const OdTtfDescriptor& d) { return (d.isItalic() ? 1u : 0u) + (d.isBold() ? 2u : 0u); }

} // namespace

bool TtfDescriptorPred::operator()(const OdTtfDescriptor& a, const OdTtfDescriptor& b) const {
  if (const int c = CompareNoCase(a.typeface(), b.typeface()); c != 0) return c < 0;
  if (const int c = CompareNoCase(a.fileName(), b.fileName()); c != 0) return c < 0;
  return StyleRank(a) < StyleRank(b);
}

Kernel::Font FontCache::ChooseFont(const OdString& typeface, const OdString& fontFile, bool bold, bool italic,
                                   bool& found, bool noCache, const OdString& bigFontFile) {
  const Kernel::StringUtf8 face(typeface.toUtf8()), file(fontFile.toUtf8());
  if (face.IsEmpty() && m_shxFiles.HasFolders() && TextHelper::NamesShapeFont(file)) {
    const Kernel::Font shx = m_shxFiles.Find(file, Kernel::StringUtf8(bigFontFile.toUtf8()));
    if (!shx.IsEmpty()) {
      found = true;
      return shx;
    }
  }
  if (noCache) return TextHelper::ChooseFont(face, bold, italic, file, found);

  const OdTtfDescriptor key(typeface, fontFile, bold, italic);
  if (const auto it = m_fonts.find(key); it != m_fonts.end()) {
    found = it->second.Found;
    return it->second.Font;
  }
  bool alternate = false;
  Kernel::Font font = TextHelper::ChooseFont(face, bold, italic, file, found, alternate);
  m_fonts.emplace(key, FontData{font, found});
  if (alternate) m_alternated.insert(file);
  return font;
}

} // namespace DwgImport
