#include "geometry/ShxFontFinder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace DwgImport {
namespace {

// Folders with more entries than this are listed this far: a font folder holds a few hundred.
constexpr std::size_t kMaxListing = 100000;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The file-name part of a name as a drawing writes it (either separator), ".shx" added when it has none.
std::string ShxFileName(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  while (!file.empty() && file.back() == ' ') file.pop_back();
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

void ShxFontFinder::SetFolders(std::vector<std::string> folders, const std::string& drawingCodePage) {
  folders.erase(std::remove(folders.begin(), folders.end(), std::string()), folders.end());
  m_folders = std::move(folders);
  m_charset = TwoByteCharset(drawingCodePage);
  m_listings.clear();
  m_found.clear();
  m_byFile.clear();
  m_bytesRead = 0;
}

std::string ShxFontFinder::Locate(const std::string& name) {
  const std::string wanted = Lower(ShxFileName(name));
  if (wanted.empty()) return {};
  for (const std::string& folder : m_folders) {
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
    if (const auto file = listing->second.find(wanted); file != listing->second.end()) return file->second;
  }
  return {};
}

std::shared_ptr<const Kernel::ShxFont> ShxFontFinder::Read(const std::string& path) {
  if (const auto it = m_read.find(path); it != m_read.end()) return it->second;
  // One file under several names (links) is read once; all the files an import reads stay within kMaxBytesRead.
  struct stat st {};
  const bool known = ::stat(path.c_str(), &st) == 0;
  const std::pair<std::uint64_t, std::uint64_t> file{known ? st.st_dev : 0, known ? st.st_ino : 0};
  if (known)
    if (const auto same = m_byFile.find(file); same != m_byFile.end())
      return m_read.emplace(path, same->second).first->second;
  std::string reason;
  std::shared_ptr<const Kernel::ShxFont> font;
  if (known && std::uint64_t(st.st_size) > kMaxBytesRead - std::min(m_bytesRead, kMaxBytesRead))
    reason = "left out: the font files this drawing names come to more than the " +
             std::to_string(kMaxBytesRead >> 20) + " MB an import reads";
  else
    font = Kernel::ShxFont::Load(path, reason);
  if (font) m_bytesRead += std::uint64_t(st.st_size);
  if (!font) m_unreadable.emplace_back(path, reason);
  if (known && font) m_byFile.emplace(file, font);
  m_read.emplace(path, font);
  return font;
}

Kernel::Font ShxFontFinder::Find(const Kernel::StringUtf8& fontFile, const Kernel::StringUtf8& bigFontFile) {
  if (m_folders.empty() || fontFile.IsEmpty()) return {};
  const std::string key = Lower(fontFile.Bytes()) + '\n' + Lower(bigFontFile.Bytes());
  if (const auto it = m_found.find(key); it != m_found.end()) return it->second;
  Kernel::Font result;
  const std::string path = Locate(fontFile.Bytes());
  if (!path.empty())
    if (auto font = Read(path)) {
      auto files = std::make_shared<Kernel::ShxFontFiles>();
      files->font = std::move(font);
      files->fontPath = path;
      files->name = std::filesystem::path(path).filename().string();
      const std::string bigPath = bigFontFile.IsEmpty() ? std::string() : Locate(bigFontFile.Bytes());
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
