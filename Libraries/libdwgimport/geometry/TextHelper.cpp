#include "geometry/TextHelper.h"

#include "geometry/ShxFontTable.h"

namespace DwgImport {

namespace {

using String = TextHelper::String;

constexpr int kNoMatch = 2147483647;

bool EqualNoCase(const String& a, const String& b) {
  return Kernel::CharTraits<Kernel::TEncUtf8>::CompareNoCase(a, b) == 0;
}

// The part after the last folder separator, extension kept. Drawings made on other systems name fonts with
// backslashes, so both separators count.
String FileNamePart(const String& path) {
  const std::string& bytes = path.Bytes();
  const std::size_t slash = bytes.find_last_of("/\\");
  return slash == std::string::npos ? path : String(bytes.substr(slash + 1));
}

bool HasName(const Kernel::Font& font) { return !font.GetName().IsEmpty() || !font.GetFamilyName().IsEmpty(); }

} // namespace

String TextHelper::ShxFileNameToTtfName(const String& shxFileName) {
  const ShxFontTable& table = GetShxFontTable();
  const auto it = table.find(FileNamePart(shxFileName));
  return it == table.end() ? String() : it->second;
}

Kernel::Font TextHelper::FindTtf(const String& typeface, bool bold, bool italic) {
  if (typeface.IsEmpty()) return Kernel::Font::GetEmpty();
  const Kernel::FontCache& cache = Kernel::FontCache::GetInstance();
  String family = cache.GetFamilyFromFullFontName(typeface);
  if (family.IsEmpty()) {
    // A face that is not installed but has an installed substitute of the same metrics is drawn in that
    // substitute: the text keeps its width, and the drawing its look.
    family = cache.GetMetricCompatibleFamily(typeface);
    if (family.IsEmpty()) return Kernel::Font::GetEmpty();
    return FindTtf(family, bold, italic);
  }
  const Kernel::Counted<Kernel::FontFamily> fonts = cache.FindFontFamilyByFamilyName(family);
  if (!fonts) return Kernel::Font::GetEmpty();

  String wanted = typeface;
  if (bold) wanted += String(" Bold");
  if (italic) wanted += String(" Italic");

  Kernel::Font candidate;
  for (const Kernel::Font& font : fonts->GetFonts()) {
    const Kernel::Counted<Kernel::FontHandle> handle = Kernel::FontHandle::MakeEnumOnly(font, 0);
    if (!handle) continue;
    const Kernel::FontNameTable names(handle);
    if (EqualNoCase(names.GetFullFontName(), wanted)) return font;
    if (EqualNoCase(names.GetLimitedFamily(), typeface)) candidate = font;
  }
  candidate.SetIsBold(bold);
  candidate.SetIsItalic(italic);
  const auto [match, distance] = cache.GetBestFontMatch(candidate, 1);
  return distance != kNoMatch ? match : Kernel::Font::GetEmpty();
}

Kernel::Font TextHelper::FindFont(const String& name, bool& found) {
  found = true;
  const Kernel::Counted<Kernel::FontFamilyList> families = Kernel::FontCache::GetInstance().GetFontFamilies();
  if (families)
    for (const Kernel::Counted<Kernel::FontFamily>& family : *families)
      for (const Kernel::Font& font : family->GetFonts()) {
        const Kernel::Counted<Kernel::FontHandle> handle = Kernel::FontHandle::MakeEnumOnly(font, 2);
        if (!handle) continue;
        const String& path = handle->GetFontFilePath();
        if (EqualNoCase(path, name) || EqualNoCase(FileNamePart(path), name)) return font;
      }
  String family = ShxFileNameToTtfName(name);
  if (family.IsEmpty() && !name.IsEmpty() && FileNamePart(name).Bytes().find('.') == std::string::npos)
    family = ShxFileNameToTtfName(name + String(".shx"));
  if (family.IsEmpty()) return Kernel::Font::GetEmpty();
  found = false;
  return FindTtf(family, false, false);
}

Kernel::Font TextHelper::FindFont(const String& name) {
  bool found = false;
  return FindFont(name, found);
}

Kernel::Font TextHelper::FindFont(const String& typeface, bool bold, bool italic, const String& fontFile, bool& found) {
  found = true;
  Kernel::Font result;
  if (!typeface.IsEmpty()) result = FindTtf(typeface, bold, italic);
  if (!result.GetName().IsEmpty()) return result;
  if (result.GetFamilyName().IsEmpty() && !fontFile.IsEmpty()) {
    result = FindFont(fontFile, found);
    if (!result.GetName().IsEmpty()) return result;
  }
  if (result.GetName().IsEmpty() && result.GetFamilyName().IsEmpty() && !typeface.IsEmpty())
    result = FindFont(typeface, found);
  return result;
}

Kernel::Font TextHelper::FindFont(const String& typeface, bool bold, bool italic, const String& fontFile) {
  bool found = false;
  return FindFont(typeface, bold, italic, fontFile, found);
}

Kernel::Font TextHelper::ChooseFont(const String& typeface, bool bold, bool italic, const String& fontFile, bool& found,
                                    bool& alternate) {
  alternate = false;
  Kernel::Font font = FindFont(typeface, bold, italic, fontFile, found);
  if (HasName(font)) return font;
  found = !typeface.IsEmpty();
  if (typeface.IsEmpty() && NamesShapeFont(fontFile)) {
    font = AlternateFont();
    if (HasName(font)) {
      alternate = true;
      return font;
    }
  }
  return Kernel::Font::GetDefault();
}

Kernel::Font TextHelper::ChooseFont(const String& typeface, bool bold, bool italic, const String& fontFile,
                                    bool& found) {
  bool alternate = false;
  return ChooseFont(typeface, bold, italic, fontFile, found, alternate);
}

Kernel::Font TextHelper::ChooseFont(const String& typeface, bool bold, bool italic, const String& fontFile) {
  bool found = false;
  return ChooseFont(typeface, bold, italic, fontFile, found);
}

Kernel::Font TextHelper::AlternateFont() {
  static const String kAlternate("simplex.shx");
  return FindTtf(ShxFileNameToTtfName(kAlternate), false, false);
}

bool TextHelper::NamesShapeFont(const String& fontFile) {
  const std::string name = FileNamePart(fontFile).Bytes();
  if (name.find_first_not_of(" ") == std::string::npos) return false;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return true;
  const String extension(name.substr(dot));
  for (const char* outline : {".ttf", ".ttc", ".otf"})
    if (EqualNoCase(extension, String(outline))) return false;
  return true;
}

bool TextHelper::IsSingleStroke(const Kernel::Font& font) {
  return Kernel::FontCache::GetInstance().IsSingleStroke(font);
}

} // namespace DwgImport
