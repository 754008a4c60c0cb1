#include "Kernel/Font.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <atomic>
#include <map>
#include <system_error>
#include <thread>

#include <fontconfig/fontconfig.h>

#include "Kernel/StrokeFont.h"

namespace Kernel {
namespace {

bool EqualNoCase(const StringUtf8& a, const StringUtf8& b) { return CharTraits<TEncUtf8>::CompareNoCase(a, b) == 0; }

StringUtf8 GetString(FcPattern* p, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(p, object, 0, &value) != FcResultMatch || !value) return {};
  return StringUtf8(reinterpret_cast<const char*>(value));
}

// The thread FontCache::PrepareInBackground started, if any; never destroyed before it is joined.
std::thread* g_preparation = nullptr;
std::atomic<bool> g_fontconfigUp{false};

// fontconfig keeps its configuration until FcFini; releasing it at exit keeps leak checkers quiet. A preparation
// still running uses fontconfig: the release waits for it first.
void ReleaseFontconfigAtExit() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::atexit([] {
      if (g_preparation) {
        g_preparation->join();
        delete g_preparation;
        g_preparation = nullptr;
      }
      if (g_fontconfigUp) FcFini();
    });
  });
}

bool InitFontconfig() {
  static const bool ok = [] {
    ReleaseFontconfigAtExit();
    if (!FcInit()) return false;
    g_fontconfigUp = true;
    return true;
  }();
  return ok;
}

std::vector<InstalledFont> ListFontconfigFonts() {
  std::vector<InstalledFont> fonts;
  if (!InitFontconfig()) return fonts;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_STYLE, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT,
                                          static_cast<char*>(nullptr));
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* p = set->fonts[i];
      InstalledFont f;
      FcChar8* value = nullptr;
      const StringUtf8 family = GetString(p, FC_FAMILY);
      StringUtf8 full = GetString(p, FC_FULLNAME);
      if (full.IsEmpty()) full = family + StringUtf8(" ") + GetString(p, FC_STYLE);
      int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, index = 0;
      FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(p, FC_SLANT, 0, &slant);
      FcPatternGetInteger(p, FC_INDEX, 0, &index);
      f.font = Font(full, family, weight >= FC_WEIGHT_BOLD, slant != FC_SLANT_ROMAN);
      f.filePath = GetString(p, FC_FILE);
      f.faceIndex = index;
      f.legacyFamily = family;
      for (int k = 1; FcPatternGetString(p, FC_FAMILY, k, &value) == FcResultMatch && value; ++k)
        f.legacyFamily = StringUtf8(reinterpret_cast<const char*>(value));
      if (!family.IsEmpty() && !f.filePath.IsEmpty()) fonts.push_back(std::move(f));
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return fonts;
}

std::vector<InstalledFont> ListInstalledFonts() {
  std::vector<InstalledFont> fonts = ListFontconfigFonts();
  // The single-stroke families built in, unless an installed font carries the name already.
  for (const StrokeFamily& family : GetStrokeFamilies()) {
    const StringUtf8 name{std::string(family.family)};
    const bool taken = std::any_of(fonts.begin(), fonts.end(),
                                   [&](const InstalledFont& f) { return EqualNoCase(f.font.GetFamilyName(), name); });
    if (taken) continue;
    InstalledFont f;
    f.font = Font(name, name);
    f.legacyFamily = name;
    f.strokeSet = StringUtf8(std::string(family.set));
    f.monospaced = family.monospaced;
    fonts.push_back(std::move(f));
  }
  // A stable order whatever the order fontconfig lists in.
  std::sort(fonts.begin(), fonts.end(), [](const InstalledFont& a, const InstalledFont& b) {
    return std::tie(a.font, a.filePath, a.faceIndex) < std::tie(b.font, b.filePath, b.faceIndex);
  });
  return fonts;
}

// The family values fontconfig's configuration gives a pattern of one family name, in order.
std::vector<StringUtf8> SubstitutedFamilies(const StringUtf8& family) {
  std::vector<StringUtf8> out;
  if (!InitFontconfig()) return out;
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.CStr()));
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &value) == FcResultMatch && value; ++i)
    out.emplace_back(reinterpret_cast<const char*>(value));
  FcPatternDestroy(p);
  return out;
}

// The first family of each generic list: where a name's own substitutes end and the generic fallbacks begin.
const std::vector<StringUtf8>& GenericListStarts() {
  static const std::vector<StringUtf8> starts = [] {
    std::vector<StringUtf8> names;
    for (const char* generic :
         {"sans-serif", "serif", "monospace", "cursive", "fantasy", "system-ui", "emoji", "math"}) {
      names.emplace_back(generic);
      const auto families = SubstitutedFamilies(StringUtf8(generic));
      if (!families.empty()) names.push_back(families.front());
    }
    return names;
  }();
  return starts;
}

} // namespace

int CharTraits<TEncUtf8>::CompareNoCase(const StringT<TEncUtf8>& a, const StringT<TEncUtf8>& b) {
  const std::string& x = a.Bytes();
  const std::string& y = b.Bytes();
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int cx = std::tolower(static_cast<unsigned char>(x[i]));
    const int cy = std::tolower(static_cast<unsigned char>(y[i]));
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

FontCache::FontCache() : m_fonts(ListInstalledFonts()) {}

FontCache& FontCache::GetInstance() {
  static FontCache cache;
  return cache;
}

void FontCache::PrepareInBackground() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Exit handlers run in the reverse order of their registration: what the preparation reads besides what it
    // makes itself is made here, before the handler that waits for it, so that none of it is destroyed while it
    // runs. Once the cache is made (its destruction registered after the handler) the thread touches nothing.
    GetStrokeFamilies();
    ReleaseFontconfigAtExit();
    try {
      g_preparation = new std::thread([] { GetInstance(); });
    } catch (const std::system_error&) {
      // No thread to spare: the first use does the work, as without a preparation.
    }
  });
}

StringUtf8 FontCache::GetFamilyFromFullFontName(const StringUtf8& fullName) const {
  if (fullName.IsEmpty()) return {};
  for (const auto& f : m_fonts)
    if (EqualNoCase(f.font.GetName(), fullName)) return f.font.GetFamilyName();
  for (const auto& f : m_fonts)
    if (EqualNoCase(f.font.GetFamilyName(), fullName)) return f.font.GetFamilyName();
  StringUtf8 best;
  for (const auto& f : m_fonts) {
    const std::string& fam = f.font.GetFamilyName().Bytes();
    const std::string& name = fullName.Bytes();
    if (fam.size() < name.size() && name[fam.size()] == ' ' &&
        EqualNoCase(StringUtf8(name.substr(0, fam.size())), f.font.GetFamilyName()) && fam.size() > best.Size())
      best = f.font.GetFamilyName();
  }
  return best;
}

StringUtf8 FontCache::GetMetricCompatibleFamily(const StringUtf8& family) const {
  if (family.IsEmpty() || FindFontFamilyByFamilyName(family)) return {};
  const auto& generics = GenericListStarts();
  auto isGeneric = [&](const StringUtf8& name) {
    return std::any_of(generics.begin(), generics.end(), [&](const StringUtf8& g) { return EqualNoCase(g, name); });
  };
  const std::vector<StringUtf8> families = SubstitutedFamilies(family);
  // The configuration lists a name's metric aliases right after it (and after its own metric aliases, the
  // aliases of those); the generic lists follow. Any installed family before them is bound as the same metrics.
  for (std::size_t i = 1; i < families.size() && !isGeneric(families[i]); ++i)
    if (auto found = FindFontFamilyByFamilyName(families[i])) return found->GetName();
  return {};
}

Counted<FontFamily> FontCache::FindFontFamilyByFamilyName(const StringUtf8& family) const {
  std::vector<Font> fonts;
  StringUtf8 name;
  for (const auto& f : m_fonts) {
    if (!EqualNoCase(f.font.GetFamilyName(), family)) continue;
    if (name.IsEmpty()) name = f.font.GetFamilyName();
    fonts.push_back(f.font);
  }
  if (fonts.empty()) return nullptr;
  return MakeCounted<FontFamily>(name, std::move(fonts));
}

Counted<FontFamilyList> FontCache::GetFontFamilies() const {
  std::map<std::string, std::vector<Font>> byFamily;
  for (const auto& f : m_fonts) byFamily[f.font.GetFamilyName().Bytes()].push_back(f.font);
  std::vector<Counted<FontFamily>> families;
  for (auto& [name, fonts] : byFamily) families.push_back(MakeCounted<FontFamily>(StringUtf8(name), std::move(fonts)));
  return MakeCounted<FontFamilyList>(std::move(families));
}

std::pair<Font, int> FontCache::GetBestFontMatch(const Font& wanted, int) const {
  std::pair<Font, int> best{Font::GetEmpty(), kNoMatch};
  for (const auto& f : m_fonts) {
    if (!EqualNoCase(f.font.GetFamilyName(), wanted.GetFamilyName())) continue;
    const int d = 2 * (f.font.IsBold() != wanted.IsBold()) + (f.font.IsItalic() != wanted.IsItalic());
    if (d < best.second) best = {f.font, d};
  }
  return best;
}

const InstalledFont* FontCache::FindInstalled(const Font& font) const {
  if (font.IsEmpty()) return nullptr;
  if (!font.GetName().IsEmpty()) {
    for (const auto& f : m_fonts)
      if (EqualNoCase(f.font.GetName(), font.GetName())) return &f;
    std::lock_guard lock(m_addedMutex);
    for (const auto& f : m_added)
      if (f.font.GetName() == font.GetName()) return &f;
  }
  const InstalledFont* best = nullptr;
  int bestDistance = kNoMatch;
  for (const auto& f : m_fonts) {
    if (!EqualNoCase(f.font.GetFamilyName(), font.GetFamilyName())) continue;
    const int d = 2 * (f.font.IsBold() != font.IsBold()) + (f.font.IsItalic() != font.IsItalic());
    if (d < bestDistance) {
      best = &f;
      bestDistance = d;
    }
  }
  return bestDistance == 0 ? best : nullptr;
}

Font FontCache::AddShxFont(std::shared_ptr<const ShxFontFiles> files) {
  if (!files || (!files->font && !files->lff)) return Font();
  std::lock_guard lock(m_addedMutex);
  for (const auto& f : m_added)
    if (f.shx->fontPath == files->fontPath && f.shx->bigFontPath == files->bigFontPath &&
        f.shx->codePage == files->codePage)
      return f.font;
  // Named after the files, numbered when files of the same names were read from elsewhere.
  const std::string kind = files->lff ? "LFF " : "SHX ";
  std::string name = kind + files->name;
  const auto taken = [&](const std::string& n) {
    return std::any_of(m_added.begin(), m_added.end(),
                       [&](const InstalledFont& f) { return f.font.GetName().Bytes() == n; });
  };
  for (int k = 2; taken(name); ++k) name = kind + files->name + " (" + std::to_string(k) + ")";
  InstalledFont f;
  f.font = Font(StringUtf8(name), StringUtf8(name));
  f.legacyFamily = f.font.GetFamilyName();
  f.filePath = StringUtf8(files->fontPath);
  f.shx = std::move(files);
  m_added.push_back(std::move(f));
  return m_added.back().font;
}

bool FontCache::IsSingleStroke(const Font& font) const {
  const InstalledFont* installed = FindInstalled(font);
  return installed && installed->IsSingleStroke();
}

Font Font::GetDefault() {
  static const Font font = [] {
    FontCache& cache = FontCache::GetInstance();
    if (!InitFontconfig()) return Font();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    Font found;
    if (match) {
      const StringUtf8 file = GetString(match, FC_FILE);
      for (const auto& f : cache.GetInstalledFonts())
        if (f.filePath == file) {
          found = f.font;
          break;
        }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    // Without fontconfig's choice: the first font with a file, else the first of all.
    for (const auto& f : cache.GetInstalledFonts())
      if (found.IsEmpty() && !f.IsSingleStroke()) found = f.font;
    if (found.IsEmpty() && !cache.GetInstalledFonts().empty()) found = cache.GetInstalledFonts().front().font;
    return found;
  }();
  return font;
}

Counted<FontHandle> FontHandle::MakeEnumOnly(const Font& font, int) {
  const InstalledFont* installed = FontCache::GetInstance().FindInstalled(font);
  if (!installed) return nullptr;
  return Counted<FontHandle>(new FontHandle(*installed));
}

FontNameTable::FontNameTable(const Counted<FontHandle>& handle) {
  if (!handle) return;
  m_fullName = handle->GetFont().GetName();
  m_limitedFamily = handle->GetInstalled().legacyFamily;
}

} // namespace Kernel
