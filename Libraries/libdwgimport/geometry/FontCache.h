#pragma once
// The font chosen for each font description met during one import, so that the installed fonts are scanned
// once per description. Descriptions that differ only in the case of their names share an entry.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "DbHostAppServices.h"
#include "Kernel/Font.h"
#include "OdString.h"
#include "geometry/ShxFontFinder.h"
#include "geometry/ShxFontTable.h"

namespace DwgImport {

// Typeface, then font file name, both without regard to case, then italic + 2 x bold.
struct TtfDescriptorPred {
  bool operator()(const OdTtfDescriptor& a, const OdTtfDescriptor& b) const;
};

class FontCache {
public:
  struct FontData {
    Kernel::Font Font;
    bool Found = false;
  };

  // With noCache the choice is made afresh and not kept. A shape font named without a typeface is drawn from its
  // SHX file (with the big font named) where the SHX finder finds one; that counts as found.
  Kernel::Font ChooseFont(const OdString& typeface, const OdString& fontFile, bool bold, bool italic, bool& found,
                          bool noCache, const OdString& bigFontFile = OdString());
  // Where SHX (and LibreCAD) font files are looked for, and the drawing's code page for big fonts; where
  // LibreCAD's fonts are installed; whether files are taken only from within those folders.
  void SetShxFolders(std::vector<std::string> folders, const std::string& drawingCodePage,
                     std::vector<std::string> installedLff = {}, bool confined = false) {
    m_shxFiles.SetFolders(std::move(folders), drawingCodePage, std::move(installedLff), confined);
  }
  const ShxFontFinder& GetShxFinder() const { return m_shxFiles; }
  void Clear() {
    m_fonts.clear();
    m_alternated.clear();
  }
  std::size_t GetSize() const { return m_fonts.size(); }
  // The font files the kept choices drew with the alternate font, as the drawing names them, without regard
  // to case, in order.
  const std::set<Kernel::StringUtf8, CaseInsensitivePred>& GetAlternatedFonts() const { return m_alternated; }

private:
  std::map<OdTtfDescriptor, FontData, TtfDescriptorPred> m_fonts;
  std::set<Kernel::StringUtf8, CaseInsensitivePred> m_alternated;
  ShxFontFinder m_shxFiles;
};

} // namespace DwgImport
