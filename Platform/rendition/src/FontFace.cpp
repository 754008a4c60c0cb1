#include "Renderer/FontFace.h"

#include "Kernel/FontBound.h"
#include "Kernel/LffFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <fontconfig/fontconfig.h>
#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <string>

namespace Renderer {
namespace {

using Point = Kernel::PointT<double>;

// One FreeType library for the process; FreeType wants face creation and destruction serialised on it.
struct Library {
  FT_Library library = nullptr;
  std::mutex mutex;
  Library() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
};
Library& TheLibrary() {
  static Library* lib = new Library; // never destroyed: faces may outlive static destruction order
  return *lib;
}

// Collects a FreeType outline as curves in text space at size 1.
struct OutlineBuilder {
  double scale = 1.0;
  Kernel::Counted<Geometry::PolyCurveDbl> poly = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  Kernel::Counted<Geometry::CurveDbl> curve;
  Point last{};

  Point Map(const FT_Vector* v) const { return {v->x * scale, -v->y * scale}; }
  void Node(Point p, int kind, int ctrl = 0) {
    Geometry::CurveDbl::CurveNode n;
    n.x = p.x;
    n.y = p.y;
    n.kind = kind;
    n.ctrl = ctrl;
    curve->AddNode(n);
    last = p;
  }
  void Close() {
    if (curve && curve->GetNodeCount() > 1) {
      curve->MakeClosed();
      poly->AddCurve(curve);
    }
    curve.Reset();
  }
};

// Gives a single-stroke glyph its outline: each stroke an open polyline of corners, its points placed by `map`
// (from the font's units to text space at size 1).
template <class Strokes, class Map>
void SetStrokeOutline(Glyph& glyph, const Strokes& strokes, Map map) {
  auto outline = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  for (const auto& stroke : strokes) {
    auto curve = Kernel::MakeCounted<Geometry::CurveDbl>();
    for (const auto& p : stroke) {
      Geometry::CurveDbl::CurveNode n;
      const Point q = map(p);
      n.x = q.x;
      n.y = q.y;
      n.kind = Geometry::CurveDbl::Corner;
      curve->AddNode(n);
    }
    outline->AddCurve(curve);
  }
  if (!outline->IsEmpty()) glyph.bounds = outline->GetExactBBox();
  glyph.outline = outline;
}

int MoveTo(const FT_Vector* to, void* user) {
  auto* b = static_cast<OutlineBuilder*>(user);
  b->Close();
  b->curve = Kernel::MakeCounted<Geometry::CurveDbl>();
  b->Node(b->Map(to), Geometry::CurveDbl::Corner);
  return 0;
}
int LineTo(const FT_Vector* to, void* user) {
  auto* b = static_cast<OutlineBuilder*>(user);
  if (b->curve) b->Node(b->Map(to), Geometry::CurveDbl::Corner);
  return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* b = static_cast<OutlineBuilder*>(user);
  if (!b->curve) return 0;
  const Point p0 = b->last, q = b->Map(control), p = b->Map(to);
  b->Node({p0.x + (q.x - p0.x) * 2.0 / 3.0, p0.y + (q.y - p0.y) * 2.0 / 3.0}, Geometry::CurveDbl::Control, 1);
  b->Node({p.x + (q.x - p.x) * 2.0 / 3.0, p.y + (q.y - p.y) * 2.0 / 3.0}, Geometry::CurveDbl::Control, 2);
  b->Node(p, Geometry::CurveDbl::OnCurve);
  return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* b = static_cast<OutlineBuilder*>(user);
  if (!b->curve) return 0;
  b->Node(b->Map(c1), Geometry::CurveDbl::Control, 1);
  b->Node(b->Map(c2), Geometry::CurveDbl::Control, 2);
  b->Node(b->Map(to), Geometry::CurveDbl::OnCurve);
  return 0;
}

} // namespace

struct FontFace::Impl {
  FT_Face face = nullptr;
  double unitsPerEm = 1000.0;
};

// A face fontconfig offers for characters a face lacks: its character set, and the face once opened.
struct FontFace::Fallback {
  std::string path;
  int index = 0;
  bool opened = false;
  Kernel::Counted<const FontFace> face;
};

namespace {

std::atomic<std::size_t> g_shxPointsHeld{0};

// Whether the font bound has room left for the most points one character may draw: once it has not, characters
// are refused before they are drawn, as a hostile font's would each be drawn only to be refused.
bool RoomForAGlyph() {
  constexpr std::uint64_t kLargest = std::max<std::uint64_t>(Kernel::ShxFont::kMaxWork, Kernel::LffFont::kMaxPoints) *
                                     Kernel::FontBound::kBytesPerPoint;
  return Kernel::FontBound::kMaxBytes - std::min(Kernel::FontBound::Held(), Kernel::FontBound::kMaxBytes) >= kLargest;
}

// Takes points from the font bound: false, taking none, when they do not fit.
bool TakeShxPoints(std::size_t points) {
  if (!Kernel::FontBound::Take(std::uint64_t(points) * Kernel::FontBound::kBytesPerPoint)) return false;
  g_shxPointsHeld += points;
  return true;
}

} // namespace

std::size_t FontFace::GetShxPointsHeld() { return g_shxPointsHeld.load(); }

Glyph FontFace::RefusedGlyph(Glyph& glyph) const {
  ++m_shxRefused;
  return glyph;
}

std::size_t FontFace::GetShxCharactersRefused() const {
  std::lock_guard lock(m_mutex);
  return m_shxRefused;
}

FontFace::~FontFace() {
  g_shxPointsHeld -= m_shxPoints;
  Kernel::FontBound::Give(std::uint64_t(m_shxPoints) * Kernel::FontBound::kBytesPerPoint);
  if (m_impl && m_impl->face) {
    std::lock_guard lock(TheLibrary().mutex);
    FT_Done_Face(m_impl->face);
  }
}

Kernel::Counted<const FontFace> FontFace::FromFile(const Kernel::StringUtf8& path, int faceIndex) {
  Library& lib = TheLibrary();
  if (!lib.library) return nullptr;
  Kernel::Counted<FontFace> face(new FontFace());
  face->m_impl = std::make_unique<Impl>();
  {
    std::lock_guard lock(lib.mutex);
    if (FT_New_Face(lib.library, path.CStr(), faceIndex, &face->m_impl->face) != 0) {
      face->m_impl->face = nullptr;
      return nullptr;
    }
  }
  FT_Face f = face->m_impl->face;
  // Bitmap-only faces have no outlines and no scalable metrics; they cannot serve as vector text.
  if (!FT_IS_SCALABLE(f) || f->units_per_EM == 0) return nullptr;
  face->m_impl->unitsPerEm = f->units_per_EM;
  face->m_path = path;
  face->m_family = Kernel::StringUtf8(f->family_name ? f->family_name : "");
  face->m_faceIndex = faceIndex;
  face->m_ascent = f->ascender / face->m_impl->unitsPerEm;
  face->m_descent = -f->descender / face->m_impl->unitsPerEm;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  if (os2 && os2->version >= 2 && os2->sCapHeight > 0) {
    face->m_capHeight = os2->sCapHeight / face->m_impl->unitsPerEm;
  } else {
    const Glyph h = face->LoadGlyph(U'H');
    if (h.found && !Kernel::IsEmptyRectValue(h.bounds)) face->m_capHeight = -h.bounds.top;
  }
  return face;
}

namespace {

// The set's own layout: the baseline at y = 9, capitals 21 units tall, the body from -16 to 16.
constexpr int kStrokeBaseline = 9;
constexpr int kStrokeCapHeight = 21;
constexpr int kStrokeBodyTop = -16;
constexpr int kStrokeBodyBottom = 16;
constexpr double kStrokeCapPerSize = 0.75;

} // namespace

Kernel::Counted<const FontFace> FontFace::FromStrokeSet(const Kernel::StringUtf8& setName, bool monospaced) {
  const Kernel::StrokeGlyphSet* set = Kernel::FindStrokeGlyphSet(setName.Bytes());
  if (!set || set->GetSize() == 0) return nullptr;
  Kernel::Counted<FontFace> face(new FontFace());
  face->m_strokes = set;
  face->m_family = setName;
  int capHeight = kStrokeCapHeight;
  if (const Kernel::StrokeGlyph* h = set->Find(U'H')) {
    int top = kStrokeBaseline;
    for (const auto& stroke : h->strokes)
      for (const auto& p : stroke) top = std::min<int>(top, p.y);
    if (top < kStrokeBaseline) capHeight = kStrokeBaseline - top;
  }
  const double size = capHeight / kStrokeCapPerSize;
  face->m_strokeUnit = 1.0 / size;
  face->m_capHeight = kStrokeCapPerSize;
  face->m_ascent = (kStrokeBaseline - kStrokeBodyTop) / size;
  face->m_descent = (kStrokeBodyBottom - kStrokeBaseline) / size;
  if (monospaced) {
    for (char32_t c : std::u32string(U"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
      if (const Kernel::StrokeGlyph* g = set->Find(c))
        face->m_monospacedWidth = std::max(face->m_monospacedWidth, g->right - g->left);
  }
  return face;
}

namespace {

// The bytes of a character in a code page (an iconv name); empty when the code page lacks it.
std::string EncodeInCodePage(char32_t ch, const std::string& codePage) {
  iconv_t cd = iconv_open(codePage.c_str(), "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char in[4] = {char(ch & 0xFF), char((ch >> 8) & 0xFF), char((ch >> 16) & 0xFF), char((ch >> 24) & 0xFF)};
  char out[8];
  char* inPtr = in;
  char* outPtr = out;
  std::size_t inLeft = sizeof in, outLeft = sizeof out;
  const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1) || inLeft != 0) return {};
  return std::string(out, sizeof out - outLeft);
}

} // namespace

Kernel::Counted<const FontFace> FontFace::FromShx(std::shared_ptr<const Kernel::ShxFontFiles> files) {
  if (!files || (!files->font && !files->lff)) return nullptr;
  Kernel::Counted<FontFace> face(new FontFace());
  const double above = files->lff ? Kernel::LffFont::kCapHeight : files->font->GetAbove();
  const double below = files->lff ? files->lff->GetBelow() : files->font->GetBelow();
  face->m_family = Kernel::StringUtf8(files->name);
  face->m_path = Kernel::StringUtf8(files->fontPath);
  face->m_shx = std::move(files);
  // The font's height above the baseline is the text height, as for the built-in sets.
  face->m_strokeUnit = kStrokeCapPerSize / above;
  face->m_capHeight = kStrokeCapPerSize;
  face->m_ascent =
      std::max(kStrokeCapPerSize, (kStrokeBaseline - kStrokeBodyTop) * kStrokeCapPerSize / kStrokeCapHeight);
  face->m_descent = std::max(below * face->m_strokeUnit,
                             (kStrokeBodyBottom - kStrokeBaseline) * kStrokeCapPerSize / kStrokeCapHeight);
  return face;
}

bool FontFace::FindShxShape(char32_t ch, const Kernel::ShxFont*& font, unsigned& shape) const {
  if (!m_shx->font) return false;
  const Kernel::ShxFont& main = *m_shx->font;
  auto tryShape = [&](const Kernel::ShxFont& f, unsigned number) {
    if (!f.HasShape(number)) return false;
    font = &f;
    shape = number;
    return true;
  };
  if (main.GetKind() == Kernel::ShxFont::Kind::Unicode) {
    if (ch <= 0xFFFF && tryShape(main, static_cast<unsigned>(ch))) return true;
  } else if (ch < 0x80) {
    if (tryShape(main, static_cast<unsigned>(ch))) return true;
  } else {
    // Fonts of one-byte codes keep the degree, plus-minus and diameter signs at shapes 256 to 258.
    const unsigned symbol = ch == U'\u00B0' ? 256 : ch == U'\u00B1' ? 257 : ch == U'\u2205' ? 258 : 0;
    if (symbol && tryShape(main, symbol)) return true;
    if (ch <= 0xFF && main.GetKind() == Kernel::ShxFont::Kind::Shapes && tryShape(main, static_cast<unsigned>(ch)))
      return true;
  }
  // A big font draws the two-byte codes of the drawing's code page.
  const Kernel::ShxFont* big = m_shx->bigFont                                 ? m_shx->bigFont.get()
                               : main.GetKind() == Kernel::ShxFont::Kind::Big ? &main
                                                                              : nullptr;
  if (!big || m_shx->codePage.empty() || ch < 0x80) return false;
  const std::string bytes = EncodeInCodePage(ch, m_shx->codePage);
  if (bytes.size() == 2 && big->IsLeadByte(static_cast<unsigned char>(bytes[0])))
    return tryShape(*big, (unsigned(static_cast<unsigned char>(bytes[0])) << 8) | static_cast<unsigned char>(bytes[1]));
  if (bytes.size() == 1) return tryShape(*big, static_cast<unsigned char>(bytes[0]));
  return false;
}

Glyph FontFace::LoadShxGlyph(char32_t ch) const {
  Glyph glyph;
  glyph.outline = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  Kernel::ShxFont::Outline drawn;
  // A big font's characters stand at the text height too.
  double unit = 0.0;
  if (m_shx->lff) {
    if (!m_shx->lff->HasCharacter(ch)) return glyph;
    if (!RoomForAGlyph()) return RefusedGlyph(glyph);
    if (!m_shx->lff->Draw(ch, drawn)) return glyph;
    unit = kStrokeCapPerSize / Kernel::LffFont::kCapHeight;
  } else {
    const Kernel::ShxFont* font = nullptr;
    unsigned shape = 0;
    if (!FindShxShape(ch, font, shape)) return glyph;
    if (!RoomForAGlyph()) return RefusedGlyph(glyph);
    if (!font->Draw(shape, drawn)) return glyph;
    unit = kStrokeCapPerSize / font->GetAbove();
  }
  std::size_t points = 0;
  for (const auto& stroke : drawn.strokes) points += stroke.size() + kShxPointsPerStroke;
  if (!TakeShxPoints(points)) return RefusedGlyph(glyph);
  m_shxPoints += points;
  glyph.found = true;
  glyph.index = static_cast<unsigned>(ch);
  glyph.face = this;
  glyph.advance = std::max(0.0, drawn.advance.x * unit);
  SetStrokeOutline(glyph, drawn.strokes, [unit](const auto& p) { return Point{p.x * unit, -p.y * unit}; });
  return glyph;
}

namespace {
std::mutex g_facesMutex;
std::map<std::pair<std::string, int>, Kernel::Counted<const FontFace>>& Faces() {
  static auto* faces = new std::map<std::pair<std::string, int>, Kernel::Counted<const FontFace>>;
  return *faces;
}

Kernel::Counted<const FontFace> FaceForFile(const std::string& path, int index) {
  const auto key = std::make_pair(path, index);
  std::lock_guard lock(g_facesMutex);
  auto it = Faces().find(key);
  if (it != Faces().end()) return it->second;
  auto face = FontFace::FromFile(Kernel::StringUtf8(path), index);
  Faces()[key] = face;
  return face;
}

Kernel::Counted<const FontFace> FaceForStrokeSet(const Kernel::StringUtf8& set, bool monospaced) {
  static auto* faces = new std::map<std::pair<std::string, bool>, Kernel::Counted<const FontFace>>;
  const auto key = std::make_pair(set.Bytes(), monospaced);
  std::lock_guard lock(g_facesMutex);
  auto it = faces->find(key);
  if (it != faces->end()) return it->second;
  auto face = FontFace::FromStrokeSet(set, monospaced);
  (*faces)[key] = face;
  return face;
}

} // namespace

Kernel::Counted<const FontFace> FontFace::ForFont(const Kernel::Font& font) {
  const Kernel::InstalledFont* installed = Kernel::FontCache::GetInstance().FindInstalled(font);
  if (!installed) installed = Kernel::FontCache::GetInstance().FindInstalled(Kernel::Font::GetDefault());
  if (!installed) return nullptr;
  if (installed->shx) {
    static auto* faces = new std::map<std::string, Kernel::Counted<const FontFace>>;
    std::lock_guard lock(g_facesMutex);
    auto& face = (*faces)[installed->font.GetName().Bytes()];
    if (!face) face = FromShx(installed->shx);
    if (face) return face;
  }
  if (installed->IsSingleStroke()) {
    if (auto face = FaceForStrokeSet(installed->strokeSet, installed->monospaced)) return face;
    installed = Kernel::FontCache::GetInstance().FindInstalled(Kernel::Font::GetDefault());
    if (!installed || installed->IsSingleStroke()) return nullptr;
  }
  return FaceForFile(installed->filePath.Bytes(), installed->faceIndex);
}

Glyph FontFace::LoadStrokeGlyph(char32_t ch) const {
  Glyph glyph;
  glyph.outline = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  const Kernel::StrokeGlyph* source = m_strokes->Find(ch);
  if (!source) return glyph;
  glyph.found = true;
  glyph.index = static_cast<unsigned>(ch);
  glyph.face = this;
  const int width = source->right - source->left;
  // A monospaced face centres each glyph in its cell.
  const double shift = m_monospacedWidth > 0 ? (m_monospacedWidth - width) / 2.0 : 0.0;
  glyph.advance = (m_monospacedWidth > 0 ? m_monospacedWidth : width) * m_strokeUnit;
  const double unit = m_strokeUnit, left = source->left;
  SetStrokeOutline(glyph, source->strokes, [unit, left, shift](const auto& p) {
    return Point{(p.x - left + shift) * unit, (p.y - kStrokeBaseline) * unit};
  });
  return glyph;
}

Glyph FontFace::LoadGlyph(char32_t ch) const {
  if (m_strokes) return LoadStrokeGlyph(ch);
  if (m_shx) return LoadShxGlyph(ch);
  Glyph glyph;
  glyph.outline = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  FT_Face f = m_impl->face;
  const FT_UInt index = FT_Get_Char_Index(f, ch);
  if (index == 0) return glyph;
  if (FT_Load_Glyph(f, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return glyph;
  glyph.found = true;
  glyph.index = index;
  glyph.face = this;
  const double scale = 1.0 / m_impl->unitsPerEm;
  glyph.advance = f->glyph->advance.x * scale;
  if (f->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return glyph;
  OutlineBuilder builder;
  builder.scale = scale;
  FT_Outline_Funcs funcs{};
  funcs.move_to = &MoveTo;
  funcs.line_to = &LineTo;
  funcs.conic_to = &ConicTo;
  funcs.cubic_to = &CubicTo;
  FT_Outline_Decompose(&f->glyph->outline, &funcs, &builder);
  builder.Close();
  glyph.bounds = builder.poly->GetExactBBox();
  glyph.outline = builder.poly;
  return glyph;
}

const Glyph& FontFace::Record(char32_t ch) const {
  auto it = m_glyphs.find(ch);
  if (it == m_glyphs.end()) it = m_glyphs.emplace(ch, LoadGlyph(ch)).first;
  return it->second;
}

Glyph FontFace::OwnGlyph(char32_t ch) const {
  std::lock_guard lock(m_mutex);
  return Record(ch);
}

Glyph FontFace::FallbackGlyph(char32_t ch) const {
  // Characters below the space and line breaks are never drawn; looking them up elsewhere would only cost time.
  if (ch < 0x20 || ch == 0x2029 || ch == 0xFFFD) return {};
  // Its own lock: the glyph lock of this face is never held while another face is asked.
  std::lock_guard lock(m_fallbackMutex);
  if (!m_fallbacks) {
    m_fallbacks = std::make_unique<std::vector<Fallback>>();
    Kernel::FontCache::GetInstance(); // fontconfig initialised
    FcPattern* pattern = FcPatternCreate();
    // A single-stroke face takes its missing characters from the faces of the default family.
    const char* family = IsSingleStroke() || m_family.IsEmpty() ? "sans-serif" : m_family.CStr();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    // Trimmed: each face listed adds characters the ones before it lack, so the list stays short.
    if (FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result)) {
      for (int i = 0; i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        if (m_path.Bytes() == reinterpret_cast<const char*>(file) && index == m_faceIndex) continue;
        m_fallbacks->push_back({reinterpret_cast<const char*>(file), index, false, nullptr});
      }
      FcFontSetDestroy(set);
    }
    FcPatternDestroy(pattern);
  }
  // The faces are opened on first need; each is asked for the character's index before its glyph is made.
  for (Fallback& f : *m_fallbacks) {
    if (!f.opened) {
      f.opened = true;
      f.face = FaceForFile(f.path, f.index);
    }
    if (!f.face || !f.face->HasChar(ch)) continue;
    Glyph g = f.face->OwnGlyph(ch);
    if (g.found) return g;
  }
  return {};
}

bool FontFace::HasChar(char32_t ch) const {
  if (m_strokes) return m_strokes->Find(ch) != nullptr;
  if (m_shx) {
    if (m_shx->lff) return m_shx->lff->HasCharacter(ch);
    const Kernel::ShxFont* font = nullptr;
    unsigned shape = 0;
    return FindShxShape(ch, font, shape);
  }
  std::lock_guard lock(m_mutex);
  return FT_Get_Char_Index(m_impl->face, ch) != 0;
}

const Glyph* FontFace::FindGlyph(char32_t ch) const {
  {
    std::lock_guard lock(m_mutex);
    const Glyph& own = Record(ch);
    if (own.found) return &own;
  }
  Glyph fallback = FallbackGlyph(ch);
  if (!fallback.found) return nullptr;
  // Remembered as this face's glyph, so the next look-up is one map search. A found record is read without the
  // lock and never written again: where another thread stored the fallback meanwhile, that one stays.
  std::lock_guard lock(m_mutex);
  Glyph& own = m_glyphs[ch];
  if (!own.found) own = std::move(fallback);
  return &own;
}

Glyph FontFace::GetGlyph(char32_t ch) const {
  if (const Glyph* found = FindGlyph(ch)) return *found;
  std::lock_guard lock(m_mutex);
  return Record(ch);
}

double FontFace::GetKerning(char32_t left, char32_t right) const {
  if (IsSingleStroke()) return 0.0;
  std::lock_guard lock(m_mutex);
  FT_Face f = m_impl->face;
  if (!FT_HAS_KERNING(f)) return 0.0;
  FT_Vector delta{};
  if (FT_Get_Kerning(f, FT_Get_Char_Index(f, left), FT_Get_Char_Index(f, right), FT_KERNING_UNSCALED, &delta) != 0)
    return 0.0;
  return delta.x / m_impl->unitsPerEm;
}

Kernel::Counted<const FontMetrics> FontMetrics::Make(const Kernel::Font& font) {
  return Kernel::Counted<const FontMetrics>(new FontMetrics(FontFace::ForFont(font)));
}

Kernel::RectT<double> FontMetrics::GetGlyphMetrics(char32_t ch) const {
  if (!m_face) return Kernel::EmptyRectDbl();
  return m_face->GetGlyph(ch).bounds;
}

} // namespace Renderer
