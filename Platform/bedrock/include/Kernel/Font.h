#pragma once
// Fonts of the foundation library. A Font is a description: its full name ("DejaVu Sans Bold"), its family name
// ("DejaVu Sans") and bold and italic wishes. The empty font (both names empty) means that no font was found.
// Installed fonts are listed through fontconfig once, on first use, by the process-wide FontCache, together with
// the single-stroke families built into the library whose names no installed font has.

#include <climits>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Kernel/Counted.h"
#include "Kernel/String.h"

namespace Kernel {

class Font {
public:
  Font() = default;
  Font(StringUtf8 name, StringUtf8 familyName, bool bold = false, bool italic = false)
      : m_name(std::move(name)), m_family(std::move(familyName)), m_bold(bold), m_italic(italic) {}

  static Font GetEmpty() { return Font(); }
  // The installed font that fontconfig picks for "sans-serif"; the empty font when none is installed.
  static Font GetDefault();

  const StringUtf8& GetName() const { return m_name; }
  const StringUtf8& GetFamilyName() const { return m_family; }
  void SetName(StringUtf8 name) { m_name = std::move(name); }
  void SetFamilyName(StringUtf8 family) { m_family = std::move(family); }
  bool IsBold() const { return m_bold; }
  bool IsItalic() const { return m_italic; }
  void SetIsBold(bool bold) { m_bold = bold; }
  void SetIsItalic(bool italic) { m_italic = italic; }
  bool IsEmpty() const { return m_name.IsEmpty() && m_family.IsEmpty(); }

  friend bool operator==(const Font&, const Font&) = default;
  friend auto operator<=>(const Font&, const Font&) = default;

private:
  StringUtf8 m_name;
  StringUtf8 m_family;
  bool m_bold = false;
  bool m_italic = false;
};

class ShxFont;
class LffFont;

// SHX font files found for a text style: the font, and the big font that draws the two-byte codes of an East
// Asian code page (null when none), with the iconv name of the code page the drawing's text is in (empty when
// the drawing's code page has no two-byte codes). A LibreCAD stroke font found for the style stands in the
// font's place (`lff` set, `font` and `bigFont` null), drawn as single strokes alike.
struct ShxFontFiles {
  std::shared_ptr<const ShxFont> font;
  std::shared_ptr<const LffFont> lff;
  std::shared_ptr<const ShxFont> bigFont;
  std::string codePage;
  std::string name;     // what the font is called: the file names
  std::string fontPath; // where they were read
  std::string bigFontPath;
};

// One installed font face.
struct InstalledFont {
  Font font; // name = full name, family = first family name, bold/italic from weight and slant
  StringUtf8 filePath;
  int faceIndex = 0;
  // The family as older systems group faces (weights beyond regular and bold, widths get families of their own);
  // the last family name fontconfig lists.
  StringUtf8 legacyFamily;
  // A single-stroke family built into the library (Kernel/StrokeFont.h) has no file: the glyph set that draws
  // it, and whether its characters advance alike.
  StringUtf8 strokeSet;
  bool monospaced = false;
  // SHX font files read for the drawings being imported: drawn as single strokes from their shapes.
  std::shared_ptr<const ShxFontFiles> shx;
  bool IsSingleStroke() const { return !strokeSet.IsEmpty() || shx; }
};

class FontFamily : public Countable {
public:
  FontFamily(StringUtf8 name, std::vector<Font> fonts) : m_name(std::move(name)), m_fonts(std::move(fonts)) {}
  const StringUtf8& GetName() const { return m_name; }
  const std::vector<Font>& GetFonts() const { return m_fonts; }

private:
  StringUtf8 m_name;
  std::vector<Font> m_fonts;
};

class FontFamilyList : public Countable {
public:
  explicit FontFamilyList(std::vector<Counted<FontFamily>> families) : m_families(std::move(families)) {}
  const std::vector<Counted<FontFamily>>& GetFamilies() const { return m_families; }
  auto begin() const { return m_families.begin(); }
  auto end() const { return m_families.end(); }

private:
  std::vector<Counted<FontFamily>> m_families;
};

class FontCache {
public:
  static constexpr int kNoMatch = INT_MAX;

  static FontCache& GetInstance();
  // Starts making the cache on a thread of its own (once a process), for a caller that knows fonts will be asked
  // for soon: fontconfig reads its configuration files as it starts, which takes milliseconds. Only what the
  // first lookup does anyway: GetInstance waits for it rather than doing the work again; a process that ends
  // first waits for it as it exits.
  static void PrepareInBackground();

  // The family of a full font name: the family of the installed font with that full name, else an installed
  // family of that name, else the longest installed family name the full name begins with (followed by a space);
  // empty when none. Names compare without regard to case.
  StringUtf8 GetFamilyFromFullFontName(const StringUtf8& fullName) const;
  // The installed family that fontconfig's configuration declares metric-compatible with a family that is not
  // installed ("Arial" -> "Liberation Sans"): one of the families it substitutes before its generic fallbacks.
  // Empty when the name is installed itself, or no such family is installed.
  StringUtf8 GetMetricCompatibleFamily(const StringUtf8& family) const;
  // The family of that name (ignoring case) with its fonts, or null.
  Counted<FontFamily> FindFontFamilyByFamilyName(const StringUtf8& family) const;
  // Every family with its fonts, ordered by name.
  Counted<FontFamilyList> GetFontFamilies() const;
  // The installed font of the wanted font's family (ignoring case) closest in boldness and slant, with its
  // distance (0 exact); kNoMatch and the empty font when the family is not installed. The match type is
  // accepted and changes nothing.
  std::pair<Font, int> GetBestFontMatch(const Font& wanted, int matchType = 1) const;
  // The installed face for a font: by full name first, else by family with the same bold and italic.
  const InstalledFont* FindInstalled(const Font& font) const;
  // True when the font is installed as a single-stroke family.
  bool IsSingleStroke(const Font& font) const;
  const std::vector<InstalledFont>& GetInstalledFonts() const { return m_fonts; }

  // The font that draws SHX font files read for an import, added on first request and kept for the process;
  // the same files (paths and code page) give the same font. Such fonts are found by name (FindInstalled,
  // FontHandle) but never listed among the families: each import finds them in its own folders.
  Font AddShxFont(std::shared_ptr<const ShxFontFiles> files);

private:
  FontCache();
  std::vector<InstalledFont> m_fonts;
  mutable std::mutex m_addedMutex;
  std::deque<InstalledFont> m_added; // never shrinks: FindInstalled hands out pointers to its elements
};

// A handle on an installed font, for its file.
class FontHandle : public Countable {
public:
  // Null when the font is not installed. The match type is accepted and changes nothing.
  static Counted<FontHandle> MakeEnumOnly(const Font& font, int matchType = 0);

  const Font& GetFont() const { return m_installed.font; }
  const StringUtf8& GetFontFilePath() const { return m_installed.filePath; }
  int GetFaceIndex() const { return m_installed.faceIndex; }
  const InstalledFont& GetInstalled() const { return m_installed; }

private:
  explicit FontHandle(InstalledFont installed) : m_installed(std::move(installed)) {}
  InstalledFont m_installed;
};

// Names read from a font: the full name and the legacy family name (the family as older systems group it).
class FontNameTable {
public:
  explicit FontNameTable(const Counted<FontHandle>& handle);
  const StringUtf8& GetFullFontName() const { return m_fullName; }
  const StringUtf8& GetLimitedFamily() const { return m_limitedFamily; }

private:
  StringUtf8 m_fullName;
  StringUtf8 m_limitedFamily;
};

template <typename Enc>
struct CharTraits;

template <>
struct CharTraits<TEncUtf8> {
  // Orders strings with ASCII letters folded to lower case: negative, zero or positive.
  static int CompareNoCase(const StringT<TEncUtf8>& a, const StringT<TEncUtf8>& b);
};

} // namespace Kernel
