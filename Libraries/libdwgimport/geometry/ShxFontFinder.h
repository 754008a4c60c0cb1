#pragma once
// SHX font files found by name where an import looks for them: the drawing's own folder first, then the folders
// the user names. A file found is read once per import and drawn from its shapes; a text whose font file is not
// found, or cannot be read, keeps to the look-alikes.
//
// LibreCAD's stroke fonts are found alike: a font named with the extension .lff, or without an extension and
// without an SHX file of its name, is read from its .lff file in those folders, then in the folders where
// LibreCAD's fonts are installed; a name without an extension goes there only when the look-alikes lack it.
//
// Where font access is confined, as picture access is (a service that converts drawings made by others), a file
// found is taken only when it, its links followed, lies in one of the folders searched: a link beside the drawing
// that leads elsewhere is passed over and named.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Kernel/Font.h"
#include "Kernel/LffFont.h"
#include "Kernel/ShxFont.h"
#include "Kernel/String.h"

namespace DwgImport {

class ShxFontFinder {
public:
  // The bytes of font files (SHX and LibreCAD fonts alike) one import reads, all together: as much as the largest
  // single font file. They are taken from the font bound too (Kernel::FontBound), which the glyphs drawn from them
  // share, and given back when the folders are set again or the finder goes. A font past either is left out and
  // named, its texts drawn with the look-alikes.
  static constexpr std::uint64_t kMaxBytesRead = Kernel::ShxFont::kMaxFileBytes;

  ShxFontFinder() = default;
  ShxFontFinder(const ShxFontFinder&) = delete;
  ShxFontFinder& operator=(const ShxFontFinder&) = delete;
  ~ShxFontFinder();

  // Folders in the order they are searched, and the drawing's code page as the kit names it ("ANSI_932"), by
  // which a big font's two-byte codes are read; whether files are taken only from within those folders.
  void SetFolders(std::vector<std::string> folders, const std::string& drawingCodePage,
                  std::vector<std::string> installedLff = {}, bool confined = false);
  bool HasFolders() const { return !m_folders.empty() || !m_installedLff.empty(); }

  // The font that draws the named font file (folders before the name are ignored, ".shx" is added to a name
  // without an extension) with the named big font, if any; the empty font when the font file is not found or
  // is not an SHX font.
  Kernel::Font Find(const Kernel::StringUtf8& fontFile, const Kernel::StringUtf8& bigFontFile);

  // The fonts Find made since the folders were set, in no particular order.
  std::vector<Kernel::Font> GetFound() const {
    std::vector<Kernel::Font> fonts;
    for (const auto& [key, font] : m_found)
      if (!font.IsEmpty()) fonts.push_back(font);
    return fonts;
  }

  // Files found that could not be read, each with the reason, in the order met.
  const std::vector<std::pair<std::string, std::string>>& GetUnreadable() const { return m_unreadable; }

  // The iconv name of a kit code page with two-byte codes; empty for the others.
  static std::string TwoByteCharset(const std::string& drawingCodePage);
  // Whether a path names a LibreCAD font file (.lff, in any case).
  static bool IsLffFile(const std::string& path);

private:
  // The path of the file of that name (in lower case) in the first of the folders that holds one; empty if none.
  std::string Locate(const std::string& file, const std::vector<std::string>& folders);
  std::shared_ptr<const Kernel::ShxFont> Read(const std::string& path);
  std::shared_ptr<const Kernel::LffFont> ReadLff(const std::string& path);
  // The LibreCAD font for a font file name, or null.
  std::shared_ptr<const Kernel::ShxFontFiles> FindLff(const std::string& fontFile);

  std::vector<std::string> m_folders;
  std::vector<std::string> m_installedLff;
  // Where access is confined: the real paths of the folders searched, and the files passed over.
  bool m_confined = false;
  std::vector<std::filesystem::path> m_allowed;
  std::set<std::string> m_outside;
  std::string m_charset;
  // Per folder, its regular files by their names in lower case: drawings name fonts in any case.
  std::map<std::string, std::map<std::string, std::string>> m_listings;
  // Fonts of one kind read, by path (null when unreadable) and by device and file number.
  template <class FontT>
  struct ReadFonts {
    std::map<std::string, std::shared_ptr<const FontT>> byPath;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::shared_ptr<const FontT>> byFile;
  };
  // Reads a font file once however many names lead to it, within what is left of kMaxBytesRead; null, the file
  // named with the reason among the unreadable, when it is past the bound or cannot be read.
  template <class FontT>
  std::shared_ptr<const FontT> ReadOnce(const std::string& path, ReadFonts<FontT>& fonts);
  ReadFonts<Kernel::ShxFont> m_read;
  ReadFonts<Kernel::LffFont> m_readLff;
  std::uint64_t m_bytesRead = 0;               // of the files read since the folders were set
  std::map<std::string, Kernel::Font> m_found; // by the two names in lower case
  std::vector<std::pair<std::string, std::string>> m_unreadable;
};

} // namespace DwgImport
