#include "geometry/ShxFontFinder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "Kernel/FontBound.h"
#include "geometry/TextHelper.h"
#include "pipeline/PicturePath.h"

namespace DwgImport {
namespace {

// Folders with more entries than this are listed this far: a font folder holds a few hundred.
constexpr std::size_t kMaxListing = 100000;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The file-name part of a name as a drawing writes it (either separator).
std::string FilePart(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  while (!file.empty() && file.back() == ' ') file.pop_back();
  return file;
}

// The file-name part, ".shx" added when it has no extension.
std::string ShxFileName(const std::string& name) {
  std::string file = FilePart(name);
  if (!file.empty() && file.find('.') == std::string::npos) file += ".shx";
  return file;
}

} // namespace

std::string ShxFontFinder::TwoByteCharset(const std::string& drawingCodePage) {
  static const std::map<std::string, std::string> charsets = {
      {"ansi_932", "CP932"},  {"ansi_936", "CP936"}, {"ansi_949", "CP949"}, {"ansi_950", "CP950"},
      {"ansi_1361", "JOHAB"}, {"dos932", "CP932"},   {"gb2312", "CP936"},   {"big5", "CP950"},
      {"ksc5601", "CP949"},   {"johab", "JOHAB"},
  };
  const auto it = charsets.find(Lower(drawingCodePage));
  return it == charsets.end() ? std::string() : it->second;
}

bool ShxFontFinder::IsLffFile(const std::string& path) {
  return path.size() >= 4 && Lower(path.substr(path.size() - 4)) == ".lff";
}

ShxFontFinder::~ShxFontFinder() { Kernel::FontBound::Give(m_bytesRead); }

void ShxFontFinder::SetFolders(std::vector<std::string> folders, const std::string& drawingCodePage,
                               std::vector<std::string> installedLff, bool confined) {
  folders.erase(std::remove(folders.begin(), folders.end(), std::string()), folders.end());
  installedLff.erase(std::remove(installedLff.begin(), installedLff.end(), std::string()), installedLff.end());
  m_folders = std::move(folders);
  m_installedLff = std::move(installedLff);
  m_charset = TwoByteCharset(drawingCodePage);
  m_listings.clear();
  m_found.clear();
  m_read.byFile.clear();
  m_readLff.byFile.clear();
  Kernel::FontBound::Give(m_bytesRead);
  m_bytesRead = 0;
  m_confined = confined;
  m_allowed.clear();
  if (confined)
    for (const auto* list : {&m_folders, &m_installedLff})
      for (const std::string& folder : *list) m_allowed.push_back(RealPath(folder));
  m_outside.clear();
}

std::string ShxFontFinder::Locate(const std::string& wanted, const std::vector<std::string>& folders) {
  if (wanted.empty()) return {};
  for (const std::string& folder : folders) {
    auto listing = m_listings.find(folder);
    if (listing == m_listings.end()) {
      std::map<std::string, std::string> files;
      std::error_code error;
      std::filesystem::directory_iterator it(std::filesystem::path(folder), error), end;
      for (std::size_t n = 0; !error && it != end && n < kMaxListing; it.increment(error), ++n) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || typeError) continue;
        files.emplace(Lower(it->path().filename().string()), it->path().string());
      }
      listing = m_listings.emplace(folder, std::move(files)).first;
    }
    if (const auto file = listing->second.find(wanted); file != listing->second.end()) {
      if (!m_confined || IsInside(RealPath(file->second), m_allowed)) return file->second;
      if (m_outside.insert(file->second).second)
        m_unreadable.emplace_back(file->second, "it leads outside the folders fonts are read from");
    }
  }
  return {};
}

template <class FontT>
std::shared_ptr<const FontT> ShxFontFinder::ReadOnce(const std::string& path, ReadFonts<FontT>& fonts) {
  if (const auto it = fonts.byPath.find(path); it != fonts.byPath.end()) return it->second;
  // One file under several names (links) is read once; all the files an import reads stay within kMaxBytesRead.
  struct stat st {};
  const bool known = ::stat(path.c_str(), &st) == 0;
  const std::pair<std::uint64_t, std::uint64_t> file{known ? st.st_dev : 0, known ? st.st_ino : 0};
  if (known)
    if (const auto same = fonts.byFile.find(file); same != fonts.byFile.end())
      return fonts.byPath.emplace(path, same->second).first->second;
  std::string reason;
  std::shared_ptr<const FontT> font;
  const std::uint64_t size = known ? std::uint64_t(st.st_size) : 0;
  if (size > kMaxBytesRead - std::min(m_bytesRead, kMaxBytesRead))
    reason = "left out: the font files this drawing names come to more than the " +
             std::to_string(kMaxBytesRead >> 20) + " MB an import reads";
  else if (!Kernel::FontBound::Take(size))
    reason = "left out: the font files and the glyphs drawn from them come to more than the " +
             std::to_string(Kernel::FontBound::kMaxBytes >> 20) + " MB fonts may hold";
  else if (!(font = FontT::Load(path, reason)))
    Kernel::FontBound::Give(size);
  if (font) m_bytesRead += size;
  if (!font) m_unreadable.emplace_back(path, reason);
  if (known && font) fonts.byFile.emplace(file, font);
  fonts.byPath.emplace(path, font);
  return font;
}

std::shared_ptr<const Kernel::ShxFont> ShxFontFinder::Read(const std::string& path) { return ReadOnce(path, m_read); }

std::shared_ptr<const Kernel::LffFont> ShxFontFinder::ReadLff(const std::string& path) {
  return ReadOnce(path, m_readLff);
}

std::shared_ptr<const Kernel::ShxFontFiles> ShxFontFinder::FindLff(const std::string& fontFile) {
  const std::string file = Lower(FilePart(fontFile));
  std::string wanted = file;
  bool installed = true;
  if (!file.empty() && file.find('.') == std::string::npos) {
    // LibreCAD's installed fonts stand in for a name without an extension only where no look-alike does.
    wanted = file + ".lff";
    installed = TextHelper::ShxFileNameToTtfName(Kernel::StringUtf8(file + ".shx")).IsEmpty();
  } else if (!IsLffFile(file)) {
    return nullptr;
  }
  std::string path = Locate(wanted, m_folders);
  if (path.empty() && installed) path = Locate(wanted, m_installedLff);
  if (path.empty()) return nullptr;
  auto font = ReadLff(path);
  if (!font) return nullptr;
  auto files = std::make_shared<Kernel::ShxFontFiles>();
  files->lff = std::move(font);
  files->fontPath = path;
  files->name = std::filesystem::path(path).filename().string();
  return files;
}

Kernel::Font ShxFontFinder::Find(const Kernel::StringUtf8& fontFile, const Kernel::StringUtf8& bigFontFile) {
  if (!HasFolders() || fontFile.IsEmpty()) return {};
  const std::string key = Lower(fontFile.Bytes()) + '\n' + Lower(bigFontFile.Bytes());
  if (const auto it = m_found.find(key); it != m_found.end()) return it->second;
  Kernel::Font result;
  const std::string named = Lower(ShxFileName(fontFile.Bytes()));
  const std::string path = IsLffFile(named) ? std::string() : Locate(named, m_folders);
  if (path.empty()) {
    if (auto files = FindLff(fontFile.Bytes())) result = Kernel::FontCache::GetInstance().AddShxFont(std::move(files));
  } else if (auto font = Read(path)) {
    auto files = std::make_shared<Kernel::ShxFontFiles>();
    files->font = std::move(font);
    files->fontPath = path;
    files->name = std::filesystem::path(path).filename().string();
    const std::string bigPath =
        bigFontFile.IsEmpty() ? std::string() : Locate(Lower(ShxFileName(bigFontFile.Bytes())), m_folders);
    if (!bigPath.empty())
      if (auto big = Read(bigPath)) {
        files->bigFont = std::move(big);
        files->bigFontPath = bigPath;
        files->name.append(1, '+').append(std::filesystem::path(bigPath).filename().string());
      }
    if (files->bigFont || files->font->GetKind() == Kernel::ShxFont::Kind::Big) files->codePage = m_charset;
    result = Kernel::FontCache::GetInstance().AddShxFont(std::move(files));
  }
  m_found.emplace(key, result);
  return result;
}

} // namespace DwgImport
