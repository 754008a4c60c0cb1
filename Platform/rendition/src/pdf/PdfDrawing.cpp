/*
 * Turns drawing calls into PDF page content, compressed in pieces as it grows, and writes fonts,
 * pictures, patterns and forms as objects of their own. Transforms are kept in m_state and mostly
 * applied to the coordinates before they are written, so content stays in page space, y down.
 * m_written mirrors what the reader's graphics state holds, so that only changes are written, and
 * m_writtenSaved has one entry for each q still open. Resources are named by their index in shared
 * lists, which Close writes out after the last page; without Close the document has no catalog.
 */
#include "PdfDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <unordered_map>
#include <new>
#include <span>

#include "GlyphStamps.h"
#include "MergingPathSink.h"
#include "PdfFile.h"
#include "PdfFonts.h"
#include "Renderer/DrawingRules.h"
#include "Renderer/FontFace.h"

namespace Renderer {

namespace {

using Params = Raster::AffineTransform::Params;

// Content is compressed in pieces of this size as it is written.
constexpr std::size_t kContentPiece = 1 << 16;
// zlib's level for the pixels of pictures, predicted. On a 1000 x 700 RGBA picture (2.1 MB of colour) level 1
// takes 7.9 ms for 178 KB, 2 takes 9.5 ms for 171 KB, 4 takes 14.7 ms for 144 KB; on a 994 x 965 photo (2.9 MB)
// 21.5 ms for 788 KB, 23.2 ms for 776 KB and 33.7 ms for 736 KB. Unpredicted, level 4 took 16.8 ms for 285 KB
// and 34.6 ms for 810 KB.
constexpr int kImageLevel = 1;

// Infinities and NaN have no form as PDF numbers, so maps are tested before they are written.
bool IsFinite(const Params& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) && std::isfinite(m.tx) &&
         std::isfinite(m.ty);
}

bool Invertible(const Params& m) {
  const double det = m.Determinant();
  // The reciprocal is tested too: a determinant of 1e-310 is not zero, but its reciprocal
  // overflows and so would the inverse.
  return IsFinite(m) && det != 0.0 && std::isfinite(1.0 / det);
}

// a, then b.
Params Then(Params a, const Params& b) { return a.AddMatrix(b); }

// The longer axis a unit of the map's source spans.
double AxisScale(const Params& m) { return std::max(std::hypot(m.a, m.c), std::hypot(m.b, m.d)); }

// Decimals for numbers of a space whose unit spans `scale` points: a thousandth of a point.
int DecimalsFor(double scale) {
  // A unit of 50 points has a log of 1.7, rounded up to 2, and gets 5 decimals; a unit of 0.01
  // points would get 1 and is held at 3. The negated test also sends NaN here.
  if (!(scale > 0.0) || !std::isfinite(scale)) return 3;
  return std::clamp(3 + static_cast<int>(std::ceil(std::log10(scale))), 3, 9);
}

// Whether the map scales every direction alike (a rotation, a reflection, a uniform scale).
bool IsSimilarity(const Params& m) {
  // The tolerance is relative to the map's size, so tiny and huge scales are judged alike. The
  // first case below is a rotation with a scale (a = d, b = -c), the second a reflection (a = -d,
  // b = c).
  const double tolerance = 1e-9 * AxisScale(m);
  return (std::abs(m.a - m.d) <= tolerance && std::abs(m.b + m.c) <= tolerance) ||
         (std::abs(m.a + m.d) <= tolerance && std::abs(m.b - m.c) <= tolerance);
}

double Channel(std::uint8_t v) { return v / 255.0; }

// A path walked into content: merged in page space (toPage), written in the space of `written` (the page, or the
// pen's space for a stroke whose pen is not a similarity). A figure that is a rectangle along the axes, as
// written, is written as one (re): the same points in the same order, in a third of the room.
class PdfPathSink : public MergingPathSink {
public:
  // The sink appends straight to the content string, past Put's size check, so it is given a way
  // to empty that string once it is large. A pixelsPerUnit of 0 turns merging off.
  PdfPathSink(std::string& out, std::function<void()> flush, double pixelsPerUnit, int decimals)
      : MergingPathSink(pixelsPerUnit), m_out(out), m_flush(std::move(flush)), m_decimals(decimals) {}
  // The held point has to be added while this class still exists: the base class's destructor
  // could no longer reach AddLine.
  ~PdfPathSink() override { End(); }
  void SetMaps(const Params& toPage, const Params& written) {
    // A held point belongs to the map it was taken with, so it is added before the maps change.
    // The figure held for a rectangle is text already and needs no such care.
    Flush();
    m_toPage = toPage;
    m_written = written;
  }
  // Writes what is held; whether anything was written.
  bool End() {
    // The order matters: Flush may add its point to the held figure, which Release then writes.
    Flush();
    Release();
    return m_wrote;
  }

private:
  struct Written {
    // Coordinates are kept as the text that will be written, so the rectangle test compares what
    // the reader will see and not doubles that differ below the last decimal.
    std::string x, y;
  };
  Device ToDevice(Kernel::PointT<double> p) const override {
    const Kernel::PointT<double> q = m_toPage.Apply(p);
    return {q.x, q.y};
  }
  Written Format(Kernel::PointT<double> p) const {
    const Kernel::PointT<double> q = m_written.Apply(p);
    Written w;
    AppendPdfNumber(w.x, q.x, m_decimals);
    AppendPdfNumber(w.y, q.y, m_decimals);
    return w;
  }
  void Point(const Written& w) {
    m_out += w.x;
    m_out += ' ';
    m_out += w.y;
    m_out += ' ';
  }
  void Op(const char* op) {
    m_out += op;
    m_wrote = true;
    // The buffer is emptied only between whole operators, once it has reached a piece's size.
    if (m_out.size() >= kContentPiece) m_flush();
  }
  // Writes the figure held while it could still be a rectangle.
  void Release() {
    // The first point of a held figure is its move, since AddLine adds only to a figure that has
    // begun.
    for (std::size_t i = 0; i < m_figure.size(); ++i) {
      Point(m_figure[i]);
      Op(i == 0 ? "m " : "l ");
    }
    m_figure.clear();
  }
  bool IsRectangle() const {
    const auto& f = m_figure;
    // Four points, or five when the last repeats the first, can be a rectangle; anything else is
    // written as lines.
    if (f.size() == 5 ? !(f[4].x == f[0].x && f[4].y == f[0].y) : f.size() != 4) return false;
    // The first side must run along x, as re draws it: (0,0), (10,0), (10,5), (0,5) becomes 0 0 10
    // 5 re. The same corners starting with the vertical side stay lines, which keeps their order
    // and so the start of a dash.
    return f[0].y == f[1].y && f[1].x == f[2].x && f[2].y == f[3].y && f[3].x == f[0].x;
  }
  void AddMove(Kernel::PointT<double> p) override {
    Release();
    m_figure.push_back(Format(p));
  }
  void AddLine(Kernel::PointT<double> p) override {
    // Up to five points are held back. A sixth shows that the figure is no rectangle: Release
    // writes the five, and as the figure is then empty, later lines go straight out.
    if (!m_figure.empty() && m_figure.size() < 5) {
      m_figure.push_back(Format(p));
      return;
    }
    Release();
    Point(Format(p));
    Op("l ");
  }
  void AddCurve(Kernel::PointT<double> a, Kernel::PointT<double> b, Kernel::PointT<double> p) override {
    Release();
    Point(Format(a));
    Point(Format(b));
    Point(Format(p));
    Op("c ");
  }
  void AddClose() override {
    if (!IsRectangle()) {
      Release();
      Op("h ");
      return;
    }
    // The corners' numbers have at most m_decimals decimals: so have their differences.
    Point(m_figure[0]);
    // Width and height come from the corners as written, not from the doubles, so that the far
    // edges land on the same rounded coordinates as they would when written as lines.
    AppendPdfNumber(m_out, std::strtod(m_figure[1].x.c_str(), nullptr) - std::strtod(m_figure[0].x.c_str(), nullptr),
                    m_decimals);
    m_out += ' ';
    AppendPdfNumber(m_out, std::strtod(m_figure[2].y.c_str(), nullptr) - std::strtod(m_figure[1].y.c_str(), nullptr),
                    m_decimals);
    m_figure.clear();
    Op(" re ");
  }

  std::string& m_out;
  std::function<void()> m_flush;
  int m_decimals;
  Params m_toPage, m_written;
  bool m_wrote = false;
  std::vector<Written> m_figure; // a figure of lines from its move, held while it may be a rectangle
};

// A gradient's colours along its positions 0 to 1, as cairo's pattern takes them: stops in order of position;
// where a midpoint bends the blend, 65 samples.
std::vector<std::pair<double, Pixel>> GradientStops(const Gradient& gradient) {
  const auto& stops = gradient.GetStops();
  std::vector<std::pair<double, Pixel>> out;
  // A PDF blend between two stops is written as linear here, so a midpoint other than 0.5 is
  // followed by sampling the gradient at steps of 1/64.
  const bool bent = std::any_of(stops.begin(), stops.end(), [](const ColourPosition& s) { return s.midpoint != 0.5; });
  if (bent) {
    constexpr int kSamples = 64;
    for (int i = 0; i <= kSamples; ++i) out.push_back({double(i) / kSamples, gradient.ColourAt(double(i) / kSamples)});
    return out;
  }
  // Positions outside 0 to 1 are clamped, one that is not finite counts as 0, and a stop without a
  // colour is taken as Pixel(0).
  for (const ColourPosition& s : stops)
    out.push_back({std::isfinite(s.position) ? std::clamp(s.position, 0.0, 1.0) : 0.0,
                   s.colour ? s.colour->GetRGBA8() : Pixel(0)});
  // Stops at the same position make a hard step, so their given order has to survive the sort.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

// A function of position 0 to 1 giving the stops' colours (RGB) or their alpha (gray), blended linearly between
// them and held beyond the ends.
std::string GradientFunction(std::vector<std::pair<double, Pixel>> stops, bool alpha) {
  // Needs at least one stop. The ends are padded to reach 0 and 1: stops at 0.25 and 0.75 become
  // four, at 0, 0.25, 0.75 and 1, the outer ones repeating their neighbour's colour.
  if (stops.front().first > 0.0) stops.insert(stops.begin(), {0.0, stops.front().second});
  if (stops.back().first < 1.0) stops.push_back({1.0, stops.back().second});
  auto values = [alpha](Pixel p) {
    std::string s = "[";
    if (alpha) {
      AppendPdfNumber(s, Channel(PixelAlpha(p)), 4);
    } else {
      for (std::uint8_t c : {PixelRed(p), PixelGreen(p), PixelBlue(p)}) {
        AppendPdfNumber(s, Channel(c), 4);
        s += ' ';
      }
    }
    return s + "]";
  };
  auto piece = [&](std::size_t i) {
    // A function of type 2 with exponent 1 is a straight blend from C0 to C1.
    return "<< /FunctionType 2 /Domain [0 1] /C0 " + values(stops[i].second) + " /C1 " + values(stops[i + 1].second) +
           " /N 1 >>";
  };
  // After the padding two stops can only lie at 0 and 1, so one piece covers the whole domain.
  if (stops.size() == 2) return piece(0);
  std::string functions, bounds, encode;
  for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
    // Type 3 joins the pieces. The four stops at 0, 0.25, 0.75 and 1 give three pieces, the bounds
    // 0.25 and 0.75, which are the inner stops only, and 0 1 as each piece's own range.
    functions += piece(i) + ' ';
    encode += "0 1 ";
    if (i > 0) {
      AppendPdfNumber(bounds, stops[i].first, 6);
      bounds += ' ';
    }
  }
  return "<< /FunctionType 3 /Domain [0 1] /Functions [" + functions + "] /Bounds [" + bounds + "] /Encode [" + encode +
         "] >>";
}

std::string Shading(int type, const std::string& function, bool alpha) {
  // The gradient has a fixed place in its own space: linear from x = -1 to x = 1, otherwise radial
  // from the origin to the unit circle. The caller's matrix puts it on the page, and Extend
  // carries the end colours beyond.
  return std::string("<< /ShadingType ") +
         (type == FillGradient::Linear ? "2 /Coords [-1 0 1 0]" : "3 /Coords [0 0 0 0 0 1]") +
         (alpha ? " /ColorSpace /DeviceGray" : " /ColorSpace /DeviceRGB") + " /Extend [true true] /Function " +
         function + " >>";
}

void AppendMatrix(std::string& out, const Params& m, int decimals) {
  // PDF lists a matrix by columns, so c is written before b: a point maps to (a x + b y + tx, c x
  // + d y + ty).
  for (double v : {m.a, m.c, m.b, m.d, m.tx, m.ty}) {
    AppendPdfNumber(out, v, decimals);
    out += ' ';
  }
}

// A text string of the document's information: plain when it is printable ASCII, else UTF-16 with its mark.
std::string TextString(const std::string& utf8) {
  const bool plain = std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  if (plain) {
    std::string out = "(";
    for (char c : utf8) {
      // Parentheses delimit the string and a backslash escapes, so these three are written with a
      // backslash before them.
      if (c == '(' || c == ')' || c == '\\') out += '\\';
      out += c;
    }
    return out + ")";
  }
  std::string out = "<FEFF";
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto unit = [&out](unsigned u) {
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 0xF];
  };
  for (char32_t c : Kernel::StringUtf8(utf8).ToUtf32()) {
    // Zero, lone surrogates and values beyond Unicode are replaced by U+FFFD, so the units written
    // form valid UTF-16.
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x10000) {
      unit(c);
    } else {
      // Characters above 0xFFFF take a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
      // ten bits are 0x3D and lower ten 0x200, giving D83D DE00.
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out + ">";
}

} // namespace

PdfDrawing::PdfDrawing(Kernel::FileReplacement& file, bool canWrite, const FileRenderTarget& owner, double width,
                       double height)
    : m_output(file), m_owner(owner) {
  // Without a PdfFile IsValid stays false, so the drawing calls do nothing and Close reports the
  // failure.
  if (!canWrite) return;
  Guarded([&] {
    m_file = std::make_unique<PdfFile>(File());
    m_fonts = std::make_unique<PdfFonts>();
    m_deflater = std::make_unique<PdfDeflater>();
    // These three are written last, in Close, but pages and forms refer to them earlier, so their
    // object numbers are taken now.
    m_catalog = m_file->Reserve();
    m_pages = m_file->Reserve();
    m_resources = m_file->Reserve();
    StartPage(width, height);
  });
}

PdfDrawing::~PdfDrawing() = default;

// Runs a step that may allocate or compress. Running out of memory fails the file and makes
// IsValid false from then on, so half-written content is not added to; other exceptions pass
// through. A return inside the step leaves the step only.
template <typename Step>
void PdfDrawing::Guarded(Step&& step) {
  try {
    step();
  } catch (const std::bad_alloc&) {
    m_outOfMemory = true;
    File().Fail("out of memory");
  }
}

bool PdfDrawing::IsValid() const { return m_file && m_file->IsOk() && !m_outOfMemory; }

// False also when the transform has collapsed or the clip is empty: the file is sound, but nothing
// drawn now could show.
bool PdfDrawing::Drawing() const { return IsValid() && !m_state.collapsed && !m_state.clippedOut; }

// Name('G', 3) is /G3. Close lists the resources under the same names, so an index is a position
// in its list and must not change once it is written.
std::string PdfDrawing::Name(char kind, int index) const { return '/' + (kind + std::to_string(index)); }

void PdfDrawing::Put(std::string_view text) {
  m_content.append(text);
  if (m_content.size() >= kContentPiece) {
    // A failure of the deflater is raised as bad_alloc, which Guarded turns into the file's error.
    if (!m_deflater->Add(m_content, m_compressed)) throw std::bad_alloc();
    m_content.clear();
  }
}

void PdfDrawing::PutNumber(double v, int decimals) {
  AppendPdfNumber(m_content, v, decimals);
  m_content += ' ';
}

void PdfDrawing::PutMatrix(const Params& m, int decimals) {
  AppendMatrix(m_content, m, decimals);
  // Adds no text, but runs the size check that appending the matrix directly has skipped.
  Put("");
}

void PdfDrawing::StartPage(double width, double height) {
  // A page is at least 1 point each way, and a size that is not finite becomes 1.
  m_width = std::isfinite(width) ? std::max(width, 1.0) : 1.0;
  m_height = std::isfinite(height) ? std::max(height, 1.0) : 1.0;
  m_content.clear();
  m_compressed.clear();
  // The page's space is y down, as the caller's.
  Put("1 0 0 -1 0 ");
  // With a height of 800 the matrix sends the caller's y = 0 to 800, the top edge in PDF, and y =
  // 800 to 0.
  PutNumber(m_height);
  Put("cm\n");
  // A page starts in the reader's default graphics state, so nothing remembered from the last page
  // holds.
  m_written = Written{};
  m_writtenSaved.clear();
  m_state.wroteQ = m_state.clippedOut = false;
  // Saved states outlive the page, but their q operators and clips ended with it. With the flags
  // cleared, a later Restore writes no Q that lacks its q on this page.
  for (State& s : m_saved) s.wroteQ = s.clippedOut = false;
}

void PdfDrawing::EndPage() {
  // One entry is kept for each open q, so this balances the page's content however many Saves are
  // still pending.
  for (std::size_t i = 0; i < m_writtenSaved.size(); ++i) Put("Q\n");
  if (!m_deflater->Add(m_content, m_compressed) || !m_deflater->Finish(m_compressed)) throw std::bad_alloc();
  m_content.clear();
  const int contents = m_file->Reserve(), page = m_file->Reserve();
  m_file->WriteStream(contents, "", m_compressed);
  m_compressed.clear();
  // The buffer's memory is given back, so one large page does not hold it for the rest of the
  // document.
  m_compressed.shrink_to_fit();
  std::string dict = "<< /Type /Page /Parent " + std::to_string(m_pages) + " 0 R /MediaBox [0 0 ";
  AppendPdfNumber(dict, m_width);
  dict += ' ';
  AppendPdfNumber(dict, m_height);
  dict += "] /Resources " + std::to_string(m_resources) + " 0 R /Contents " + std::to_string(contents) + " 0 R >>";
  m_file->Begin(page);
  m_file->Write(dict);
  m_file->End();
  // Close lists the pages in this order, which is their order in the document.
  m_pageObjects.push_back(page);
}

void PdfDrawing::NewPage(double width, double height) {
  if (!IsValid()) return;
  Guarded([&] {
    EndPage();
    StartPage(width, height);
  });
}

void PdfDrawing::SetMetadata(const std::string& title, const std::string& creator) {
  // Only remembered here and written by Close, so the last call before it counts.
  m_title = title;
  m_creator = creator;
}

void PdfDrawing::Close() {
  if (!IsValid()) {
    // A file that failed earlier already has its own error; only one that was never begun needs a
    // reason given.
    if (!m_file) File().Fail("the file could not be made");
    return;
  }
  Guarded([&] {
    EndPage();
    m_fonts->Write(*m_file);
    std::string resources = "<< /ExtGState <<";
    auto list = [&](char kind, const std::vector<int>& objects) {
      // Objects are listed by position, which gives them the names Name used in the content.
      for (std::size_t i = 0; i < objects.size(); ++i)
        resources += ' ' + Name(kind, static_cast<int>(i)) + ' ' + std::to_string(objects[i]) + " 0 R";
    };
    list('G', m_extGStates);
    resources += " >>\n/Pattern <<";
    list('P', m_patterns);
    resources += " >>\n/XObject <<";
    list('X', m_xobjects);
    resources += " >>\n/Font <<";
    list('F', m_fonts->Objects());
    resources += " >> >>";
    // One resource dictionary serves all pages and the forms made with shared resources. It can be
    // complete only now, after the last page has ended.
    m_file->Begin(m_resources);
    m_file->Write(resources);
    m_file->End();
    std::string kids;
    for (int page : m_pageObjects) kids += std::to_string(page) + " 0 R ";
    m_file->Begin(m_pages);
    m_file->Write("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(m_pageObjects.size()) + " >>");
    m_file->End();
    m_file->Begin(m_catalog);
    m_file->Write("<< /Type /Catalog /Pages " + std::to_string(m_pages) + " 0 R >>");
    m_file->End();
    // An info number of 0 says that there is neither title nor creator to write.
    int info = 0;
    if (!m_title.empty() || !m_creator.empty()) {
      info = m_file->Reserve();
      std::string dict = "<<";
      if (!m_title.empty()) dict += " /Title " + TextString(m_title);
      if (!m_creator.empty()) dict += " /Creator " + TextString(m_creator);
      m_file->Begin(info);
      m_file->Write(dict + " >>");
      m_file->End();
    }
    m_file->Close(m_catalog, info);
  });
}

// Graphics state.

void PdfDrawing::Save() {
  if (!IsValid()) return;
  Guarded([&] {
    // No q is written yet. The transform lives in the coordinates and colours are tracked in
    // m_written, so the reader's state needs saving only when a clip is set; OpenSaved writes the
    // q then.
    m_saved.push_back(m_state);
    m_state.wroteQ = false;
  });
}

void PdfDrawing::Restore() {
  if (!IsValid() || m_saved.empty()) return;
  Guarded([&] {
    // Only a level that wrote its q has one to close. After the Q the reader is back at the values
    // from before that q, so the mirror goes back with it; otherwise m_written still describes the
    // page as it stands.
    if (m_state.wroteQ) {
      Put("Q\n");
      m_written = m_writtenSaved.back();
      m_writtenSaved.pop_back();
    }
    m_state = m_saved.back();
    m_saved.pop_back();
  });
}

void PdfDrawing::OpenSaved() {
  // Without a Save there is nothing to return to, and the clip lasts to the end of the page. A
  // level needs only one q, however many clips it sets.
  if (m_saved.empty() || m_state.wroteQ) return;
  Put("q\n");
  m_writtenSaved.push_back(m_written);
  m_state.wroteQ = true;
}

void PdfDrawing::Transform(const Params& m) {
  if (!IsValid() || m_state.collapsed) return;
  // The new map is applied first and the one in force after it.
  const Params ctm = Then(m, m_state.ctm);
  if (!Invertible(m) || !Invertible(ctm)) {
    // Collapse is remembered as a flag, leaving ctm at its last invertible value. It lasts until
    // SetTransform or a Restore to a state without it.
    m_state.collapsed = true;
    return;
  }
  m_state.ctm = ctm;
}

void PdfDrawing::SetTransform(const Params& m) {
  if (!IsValid()) return;
  m_state.ctm = Params();
  // The map is replaced, not added to, so an earlier collapse is lifted before m is tested.
  m_state.collapsed = false;
  Transform(m);
  // The pen is fixed here: later calls of Transform move the geometry but not line widths. For a
  // collapsed map the pen becomes a scale of 1e-12, which can still be inverted.
  m_pen = m_state.collapsed ? Params::Scale(1e-12, 1e-12) : m_state.ctm;
  m_hasPen = true;
}

// Until the first SetTransform the pen follows the current map.
PdfDrawing::Params PdfDrawing::PenMatrix() const { return m_hasPen ? m_pen : m_state.ctm; }

double PdfDrawing::GetPenLength(Kernel::PointT<double> v) const {
  if (!IsValid()) return std::hypot(v.x, v.y);
  if (m_state.collapsed) return 0.0;
  const Params& m = m_state.ctm;
  // The vector goes to the page by the linear part alone and then back into the pen's space. After
  // SetTransform with a scale of 2 and Transform with a scale of 3, (1, 0) becomes 6 on the page
  // and 3 in pen units.
  double x = m.a * v.x + m.b * v.y, y = m.c * v.x + m.d * v.y;
  if (m_hasPen && Invertible(m_pen)) {
    const Params inverse = m_pen.GetInverse();
    const double px = inverse.a * x + inverse.b * y, py = inverse.c * x + inverse.d * y;
    x = px, y = py;
  }
  return std::hypot(x, y);
}

// Paths.

bool PdfDrawing::PutPath(const PathSource& source, bool merge, const Params* out, int decimals) {
  // Writes a path and tells whether anything came of it; callers write a painting or clipping
  // operator only if so. Merging is measured on the page, while out, when given, names another
  // space to write the coordinates in.
  PdfPathSink sink(
      m_content,
      [this] {
        // The sink appends to m_content without Put, so the same compression step is repeated
        // here.
        if (!m_deflater->Add(m_content, m_compressed)) throw std::bad_alloc();
        m_content.clear();
      },
      merge ? GetResolution() : 0.0, decimals);
  if (source.curves) {
    sink.SetMaps(m_state.ctm, out ? *out : m_state.ctm);
    source.curves->Walk(sink);
  } else if (source.glyphs) {
    for (const PlacedGlyph& g : source.glyphs->glyphs) {
      const Params place = source.glyphs->Placement(g);
      // An empty outline adds nothing, and a collapsed placement has no area to fill, so both are
      // left out.
      if (g.glyph->outline->IsEmpty() || !Invertible(place)) continue;
      sink.SetMaps(Then(place, m_state.ctm), Then(place, out ? *out : m_state.ctm));
      g.glyph->outline->Walk(sink);
    }
  }
  return sink.End();
}

void PdfDrawing::ClipToCurves(const Geometry::PolyCurveDbl& curves, FillRule rule) {
  if (!IsValid() || m_state.clippedOut) return;
  Guarded([&] {
    if (m_state.collapsed || curves.IsEmpty()) {
      // An empty area shows nothing until the state is restored. The flag stands in for a clip
      // path, and Drawing then turns painting away.
      m_state.clippedOut = true;
      return;
    }
    // The q must come before the path: PDF allows no such operator between building a path and
    // ending it, and it has to precede the clip for Restore to undo it.
    OpenSaved();
    if (!PutPath({&curves, nullptr}, true)) {
      m_state.clippedOut = true;
      return;
    }
    // W only marks the path as the clip; n ends the path without painting it, and the clip then
    // takes hold.
    Put(rule == FillRule::EvenOdd ? "W* n\n" : "W n\n");
  });
}

void PdfDrawing::ClipToUnion(const std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>>& areas) {
  if (!IsValid() || m_state.clippedOut) return;
  Guarded([&] {
    // With outlines wound alike, the nonzero rule gives the union: where two areas overlap the
    // winding is 2, which is still inside, while the even-odd rule would cut a hole there.
    const Geometry::PolyCurveDbl all = PositivelyWound(areas);
    if (m_state.collapsed || all.IsEmpty()) {
      m_state.clippedOut = true;
      return;
    }
    OpenSaved();
    if (!PutPath({&all, nullptr}, true)) {
      m_state.clippedOut = true;
      return;
    }
    Put("W n\n");
  });
}

// Paint.

void PdfDrawing::SetAlpha(double alpha, bool stroke) {
  // Alphas are shared by thousandths, so 0.3333 and 0.333 both use the entry for 333 and a drawing
  // with many opacities cannot make more than 1001 entries each for strokes and fills.
  const int thousandths = static_cast<int>(std::lround(std::clamp(alpha, 0.0, 1.0) * 1000));
  int& written = stroke ? m_written.strokeAlpha : m_written.fillAlpha;
  // A negative index means that no alpha has been set in this state, which is opaque by default.
  // Once one has been set, going back to opaque needs an entry of its own.
  if (thousandths == 1000 && written < 0) return;
  // The index proposed is the next free place in m_extGStates, which the push below fills. Soft
  // masks go into the same list, so the index cannot be taken from the size of m_alphas.
  auto [it, added] = m_alphas.emplace(std::pair{thousandths, stroke}, static_cast<int>(m_extGStates.size()));
  if (added) {
    const int object = m_file->Reserve();
    std::string dict = stroke ? "<< /Type /ExtGState /CA " : "<< /Type /ExtGState /ca ";
    AppendPdfNumber(dict, thousandths / 1000.0);
    m_file->Begin(object);
    m_file->Write(dict + " >>");
    m_file->End();
    m_extGStates.push_back(object);
  }
  if (written == it->second) return;
  written = it->second;
  Put(Name('G', it->second) + " gs\n");
}

void PdfDrawing::SetColour(Pixel p, double opacity, bool stroke) {
  const std::int64_t rgb = p & 0xFFFFFF;
  std::int64_t& written = stroke ? m_written.stroke : m_written.fill;
  // A pattern leaves -1 here, which equals no colour, so the next solid colour is written even
  // when it is the one used before the pattern.
  if (written != rgb) {
    written = rgb;
    for (std::uint8_t c : {PixelRed(p), PixelGreen(p), PixelBlue(p)}) PutNumber(Channel(c), 3);
    Put(stroke ? "RG\n" : "rg\n");
  }
  // The colour's own alpha and the opacity are multiplied: alpha 128 at opacity 0.5 gives 0.251.
  SetAlpha(Channel(PixelAlpha(p)) * opacity, stroke);
}

// Returns -1 when there is nothing to paint with, 0 when the paint is set, and 1 when it also
// opened a q, which the caller has to Pop after painting.
int PdfDrawing::SetPaint(const FillDescriptor& fill, double opacity, bool stroke) {
  const Fill* f = fill.GetFill().Get();
  if (!f) return -1;
  if (const auto* solid = dynamic_cast<const FillSolid*>(f)) {
    SetColour(solid->GetPixel(), opacity, stroke);
    return 0;
  }
  const auto* gradient = dynamic_cast<const FillGradient*>(f);
  if (!gradient || !gradient->GetGradient() || gradient->GetGradient()->GetStops().empty()) return -1;
  const auto stops = GradientStops(*gradient->GetGradient());
  // A placement that cannot be inverted shows the gradient's first colour, and one stop is that colour alone.
  const Params& place = fill.GetTransform();
  const Params toPage = Then(place, m_state.ctm);
  if (stops.size() == 1 || !Invertible(place) || !Invertible(toPage)) {
    const auto& first = gradient->GetGradient()->GetStops().front();
    SetColour(stops.size() == 1 ? stops.front().second : (first.colour ? first.colour->GetRGBA8() : Pixel(0)), opacity,
              stroke);
    return 0;
  }
  int opened = 0;
  // A shading pattern has no alpha of its own, so the stops' alpha needs a mask; opaque gradients
  // go without.
  const bool translucent =
      std::any_of(stops.begin(), stops.end(), [](const auto& s) { return PixelAlpha(s.second) < 255; });
  if (translucent) {
    // The stops' alpha as a soft mask: a group drawing the same gradient in gray, in the page's space.
    const int form = m_file->Reserve(), state = m_file->Reserve();
    std::string content;
    // A soft mask is placed by the matrix in force when its state is set. The callers therefore
    // set the paint before any cm of the pen, or the mask would be moved by it.
    AppendMatrix(content, toPage, DecimalsFor(AxisScale(toPage)));
    content += "cm /S0 sh\n";
    std::string entries = " /Type /XObject /Subtype /Form /BBox [0 0 ";
    AppendPdfNumber(entries, m_width);
    entries += ' ';
    AppendPdfNumber(entries, m_height);
    entries += "] /Group << /S /Transparency /CS /DeviceGray >> /Resources << /Shading << /S0 " +
               Shading(gradient->GetType(), GradientFunction(stops, true), true) + " >> >>";
    m_file->WriteCompressed(form, entries, content);
    m_file->Begin(state);
    m_file->Write("<< /Type /ExtGState /SMask << /Type /Mask /S /Luminosity /G " + std::to_string(form) + " 0 R >> >>");
    m_file->End();
    // m_written has no field for a mask, so it is set inside its own q and ends with the matching
    // Q, before it can touch later drawing.
    Put("q\n");
    m_writtenSaved.push_back(m_written);
    opened = 1;
    Put(Name('G', static_cast<int>(m_extGStates.size())) + " gs\n");
    m_extGStates.push_back(state);
  }
  // A shading pattern's matrix maps to the page's default space (y up), whatever the current one.
  const int pattern = m_file->Reserve();
  std::string dict = "<< /Type /Pattern /PatternType 2 /Matrix [";
  // The second matrix takes y to m_height - y, from the page's y down to PDF's y up.
  AppendMatrix(dict, Then(toPage, Params(1, 0, 0, 0, -1, m_height)), DecimalsFor(AxisScale(toPage)));
  dict += "] /Shading " + Shading(gradient->GetType(), GradientFunction(stops, false), false) + " >>";
  m_file->Begin(pattern);
  m_file->Write(dict);
  m_file->End();
  (stroke ? m_written.stroke : m_written.fill) = -1;
  // Choosing a pattern replaces the solid colour in the reader's state, which is why the record of
  // it was set to -1.
  Put(stroke ? "/Pattern CS " : "/Pattern cs ");
  Put(Name('P', static_cast<int>(m_patterns.size())) + (stroke ? " SCN\n" : " scn\n"));
  m_patterns.push_back(pattern);
  // Only the opacity is left to apply: the stops are either opaque or have their alpha in the
  // mask.
  SetAlpha(opacity, stroke);
  return opened;
}

// Each Push needs a Pop within the same drawing call, as Restore takes the last entry to be that
// of its own level.
void PdfDrawing::Push() {
  Put("q\n");
  m_writtenSaved.push_back(m_written);
}

void PdfDrawing::Pop(int levels) {
  for (; levels > 0; --levels) {
    Put("Q\n");
    // The reader forgets what was set since the q, so the mirror must as well, or the next colour
    // or width might be taken as already set.
    m_written = m_writtenSaved.back();
    m_writtenSaved.pop_back();
  }
}

void PdfDrawing::FillCurves(const Geometry::PolyCurveDbl& curves, const FillDescriptor& fill, double opacity,
                            FillRule rule) {
  Guarded([&] { FillPath({&curves, nullptr}, fill, opacity, rule, true); });
}

void PdfDrawing::FillPath(const PathSource& source, const FillDescriptor& fill, double opacity, FillRule rule,
                          bool merge) {
  // The negated comparison refuses an opacity of NaN along with zero and negative ones.
  if (!Drawing() || fill.IsNone() || !(opacity > 0.0)) return;
  const int opened = SetPaint(fill, std::min(opacity, 1.0), false);
  if (opened < 0) return;
  // A painting operator needs a path before it, so none is written for an empty one. The levels
  // are popped either way.
  if (PutPath(source, merge)) Put(rule == FillRule::EvenOdd ? "f*\n" : "f\n");
  Pop(opened);
}

// Strokes.

PdfDrawing::StrokeStyle PdfDrawing::MakeStrokeStyle(const LineStyle& style, double width, double scale) const {
  StrokeStyle out;
  // The scale takes pen units to the units written: a pen that doubles lengths, written in page
  // space, turns a width of 1.5 into 3. In the pen's own space it is 1.
  out.width = width * scale;
  // Precision follows the points that one written unit spans. For a pen of 100 by 1 written in its
  // own space, DecimalsFor(100) gives 5, and one more makes 6.
  out.decimals = DecimalsFor(AxisScale(PenMatrix()) / scale) + 1;
  // Ours: butt, square, round; PDF's: butt, round, square. Ours: miter, bevel, round; PDF's: miter, round, bevel.
  static constexpr int kCaps[] = {0, 2, 1}, kJoins[] = {0, 2, 1};
  const StrokeShape shape = DrawnStrokeShape(style);
  out.cap = kCaps[shape.cap];
  out.join = kJoins[shape.join];
  out.miter = shape.miterLimit;
  // The dash rules are given the pixels that a pen unit spans along its longer axis. No dashes
  // back means a solid line.
  const std::vector<double> dashes = DrawnDashes(style, GetResolution() * AxisScale(PenMatrix()));
  if (dashes.empty()) return out;
  out.dash = "[";
  for (double d : dashes) {
    AppendPdfNumber(out.dash, d * scale, out.decimals);
    out.dash += ' ';
  }
  out.dash += "] 0 d\n";
  return out;
}

void PdfDrawing::SetStrokeStyle(const StrokeStyle& style) {
  StrokeStyle& written = m_written.line;
  // Each setting is compared with the page's and written only when it differs, so a run of like
  // strokes costs the style once.
  if (style.width != written.width) {
    AppendPdfNumber(m_content, style.width, style.decimals);
    Put(" w\n");
  }
  if (style.cap != written.cap) Put(std::to_string(style.cap) + " J\n");
  if (style.join != written.join) Put(std::to_string(style.join) + " j\n");
  // Only a mitred join reads the limit.
  const bool miter = style.join == 0 && style.miter != written.miter;
  if (miter) {
    PutNumber(style.miter);
    Put("M\n");
  }
  if (style.dash != written.dash) Put(style.dash.empty() ? "[] 0 d\n" : style.dash);
  // If the limit was not written, the page keeps its old one and the record must say so. After a
  // limit of 10, a bevelled style with 4 leaves 10 recorded, and a later mitred one with 4 is
  // still written.
  const double limit = miter ? style.miter : written.miter;
  written = style;
  written.miter = limit;
}

void PdfDrawing::StrokeCurves(const Geometry::PolyCurveDbl& curves, const LineStyleDescriptor& lineStyle,
                              const FillDescriptor& pen, double opacity) {
  Guarded([&] { StrokePath({&curves, nullptr}, lineStyle, pen, opacity, true); });
}

void PdfDrawing::StrokePath(const PathSource& source, const LineStyleDescriptor& lineStyle, const FillDescriptor& pen,
                            double opacity, bool merge) {
  if (!Drawing() || lineStyle.IsNone() || pen.IsNone() || !(opacity > 0.0)) return;
  const LineStyle& style = *lineStyle.GetLineStyle();
  double width = style.GetWidth();
  if (!std::isfinite(width) || width <= 0.0) return;
  const Params penMatrix = PenMatrix();
  if (!Invertible(penMatrix)) return;
  int opened = 0;
  // PDF strokes lie centred on the path. Other alignments are drawn as a centred stroke of
  // adjusted width, cut to one side by a clip along the same path.
  const StrokePlacement placement = PlaceStroke(lineStyle.GetStrokeAlignment());
  width *= placement.widthFactor;
  if (placement.clip != StrokePlacement::NoClip) {
    // The clip must not outlast this stroke, so it gets its own level; opened counts the levels
    // that the exits below have to pop.
    Push();
    opened = 1;
    const bool inside = placement.clip == StrokePlacement::ClipInside;
    if (!PutPath(source, merge)) return Pop(opened);
    // All that is shown lies on the page.
    if (!inside) {
      // A rectangle one point larger than the page is added to the path. Under the even-odd rule a
      // point outside a simple figure then lies in one outline and is kept, while one inside it
      // lies in two and is cut.
      Put("-1 -1 ");
      PutNumber(m_width + 2);
      PutNumber(m_height + 2);
      Put("re ");
    }
    Put(inside ? "W n\n" : "W* n\n");
  }
  // The paint comes before the pen's cm, which would otherwise move a gradient's mask.
  const int paint = SetPaint(pen, std::min(opacity, 1.0), true);
  if (paint < 0) return Pop(opened);
  opened += paint;
  if (IsSimilarity(penMatrix)) {
    // A similarity keeps a round pen round, so the path can stay in page space with its width
    // scaled: a determinant of 4 gives a factor of 2.
    SetStrokeStyle(MakeStrokeStyle(style, width, std::sqrt(std::abs(penMatrix.Determinant()))));
    if (PutPath(source, merge)) Put("S\n");
  } else {
    // Width and dashes are read in the pen's space: the path is written in it, mapped to the page by cm.
    Push();
    ++opened;
    const int decimals = DecimalsFor(1.0 / std::max(AxisScale(penMatrix.GetInverse()), 1e-9));
    // The matrix gets three more decimals than its scale asks for, because an error in an entry is
    // multiplied by the coordinates it is applied to.
    PutMatrix(penMatrix, DecimalsFor(AxisScale(penMatrix)) + 3);
    Put("cm\n");
    SetStrokeStyle(MakeStrokeStyle(style, width, 1.0));
    // The path is taken back through the pen's inverse, so that the cm just written returns it to
    // its place on the page while the width is stretched with the pen.
    const Params out = Then(m_state.ctm, penMatrix.GetInverse());
    if (PutPath(source, merge, &out, decimals)) Put("S\n");
  }
  Pop(opened);
}

void PdfDrawing::StrokeCurvesRun(const std::vector<StrokePart>& parts, const LineStyleDescriptor& lineStyle,
                                 const FillDescriptor& pen) {
  if (!IsValid() || parts.empty()) return;
  // Paints many curves as one path with one S, so overlapping parts are painted once. It relies on
  // what CanRunStrokes tests, a centred stroke in an opaque solid colour, and does not test it
  // again.
  Guarded([&] {
    if (!Drawing()) return;
    const LineStyle& style = *lineStyle.GetLineStyle();
    const double width = style.GetWidth();
    if (!std::isfinite(width) || width <= 0.0 || !Invertible(m_pen)) return;
    Pixel colour = 0;
    pen.GetSolidPixel(colour);
    SetColour(colour, 1.0, true);
    const bool similar = IsSimilarity(m_pen);
    const Params inverse = m_pen.GetInverse();
    int decimals = 3;
    if (similar) {
      SetStrokeStyle(MakeStrokeStyle(style, width, std::sqrt(std::abs(m_pen.Determinant()))));
    } else {
      Push();
      PutMatrix(m_pen, DecimalsFor(AxisScale(m_pen)) + 3);
      Put("cm\n");
      SetStrokeStyle(MakeStrokeStyle(style, width, 1.0));
      decimals = DecimalsFor(1.0 / std::max(AxisScale(inverse), 1e-9));
    }
    PdfPathSink sink(
        m_content,
        [this] {
          if (!m_deflater->Add(m_content, m_compressed)) throw std::bad_alloc();
          m_content.clear();
        },
        GetResolution(), decimals);
    for (const StrokePart& part : parts) {
      const Params toPage = Then(part.transform, m_state.ctm);
      if (!Invertible(part.transform) || !Invertible(toPage)) continue;
      // Changing the maps first adds the point held from the part before, under that part's own
      // map.
      sink.SetMaps(toPage, similar ? toPage : Then(toPage, inverse));
      part.curves->Walk(sink);
    }
    // End has to come before the S, as it writes the last point and any figure still held.
    if (sink.End()) Put("S\n");
    if (!similar) Pop(1);
  });
}

// Text.

void PdfDrawing::FillGlyphs(const GlyphRun& run, const FillDescriptor& fill, double opacity) {
  Guarded([&] {
    if (!Drawing() || fill.IsNone() || !(opacity > 0.0) || run.glyphs.empty()) return;
    Pixel colour = 0;
    // Real text needs a face for each glyph, and one whose outlines are filled. A run with
    // anything else is filled as curves.
    const bool ours = std::all_of(run.glyphs.begin(), run.glyphs.end(), [](const PlacedGlyph& g) {
      return g.glyph->face && !g.glyph->face->IsSingleStroke();
    });
    if (ours && fill.GetSolidPixel(colour)) {
      SetColour(colour, std::min(opacity, 1.0), false);
      ShowText(run, false);
      return;
    }
    // Outlines of small glyphs would lose their shape to merging, so they are written whole.
    FillPath({nullptr, &run}, fill, opacity, FillRule::NonZero, false);
  });
}

void PdfDrawing::StrokeGlyphs(const GlyphRun& run, const LineStyleDescriptor& lineStyle, const FillDescriptor& pen,
                              double opacity) {
  Guarded([&] {
    if (run.glyphs.empty()) return;
    GlyphRun rest;
    // When stamping declines, the whole run is stroked as a path; when it accepts, rest holds the
    // glyphs it left over.
    if (!StampGlyphs(run, lineStyle, pen, opacity, rest))
      StrokePath({nullptr, &run}, lineStyle, pen, opacity, false);
    else if (!rest.glyphs.empty())
      StrokePath({nullptr, &rest}, lineStyle, pen, opacity, false);
    // The characters of single-stroke text, as text that shows nothing over its strokes (the glyphs its face
    // lacks, taken from outline faces, among them).
    if (!Drawing() || lineStyle.IsNone() || pen.IsNone() || !(opacity > 0.0)) return;
    // One single-stroke glyph is enough for the run's text to be added, in the invisible mode, so
    // that a reader can still select and search it.
    if (std::any_of(run.glyphs.begin(), run.glyphs.end(),
                    [](const PlacedGlyph& g) { return g.glyph->face && g.glyph->face->IsSingleStroke(); }))
      ShowText(run, true);
  });
}

void PdfDrawing::ShowText(const GlyphRun& run, bool blank) {
  // Only the linear part is kept: the run's position is taken from its first glyph, so the run
  // must not be empty, as both callers make sure.
  const Params linear(run.matrix.a, run.matrix.b, 0, run.matrix.c, run.matrix.d, 0);
  if (!Invertible(linear)) return; // collapsed: nothing to see
  const Params inverse = linear.GetInverse();
  const Kernel::PointT<double> origin = run.glyphs.front().origin;
  // Text space is y up, its unit the glyphs' size 1.
  Params place = linear;
  place.tx = origin.x;
  place.ty = origin.y;
  // Read from the inside: glyph space is flipped to y down, placed by the run's matrix at the
  // first glyph, then mapped to the page.
  const Params textToPage = Then(Then(Params(1, 0, 0, 0, -1, 0), place), m_state.ctm);
  if (!Invertible(textToPage)) return;
  const int decimals = DecimalsFor(AxisScale(textToPage));
  Put(blank ? "BT\n3 Tr\n" : "BT\n");
  PutMatrix(textToPage, decimals);
  Put("Tm\n");
  int font = -1;
  bool inArray = false;
  double lineX = 0.0, lineY = 0.0, cursor = 0.0; // where the reader's line starts and its pen is
  auto closeArray = [&] {
    if (inArray) Put("] TJ\n");
    inArray = false;
  };
  for (const PlacedGlyph& g : run.glyphs) {
    const PdfFonts::Code code = m_fonts->Find(*g.glyph, g.character, blank, *m_file);
    // The first glyph's origin is (0, 0) here, and the others are measured from it in units of the
    // text size.
    const Kernel::PointT<double> at = inverse.Apply({g.origin.x - origin.x, g.origin.y - origin.y});
    const double x = at.x, y = -at.y;
    if (code.font != font) {
      // A font cannot change inside a TJ array, so the array is ended first.
      closeArray();
      font = code.font;
      Put(Name('F', font) + " 1 Tf\n");
    }
    if (std::abs(y - lineY) > 1e-7 || !std::isfinite(y)) {
      closeArray();
      // Td moves from the start of the current line and not from the pen, so the step is taken
      // from lineX and lineY. Glyphs on one baseline need none.
      PutNumber(x - lineX, decimals);
      PutNumber(y - lineY, decimals);
      Put("Td\n");
      lineX = cursor = x;
      lineY = y;
    }
    if (!inArray) Put("[");
    inArray = true;
    // A move from where the pen is, in thousandths of the text's unit (positive moves left). Moves below half a
    // thousandth are left to the next glyph's: the pen is never farther than that from where the glyph lies.
    const double shift = std::round((cursor - x) * 10000.0) / 10.0;
    // With the pen at 0.6 and the glyph at 0.65 the shift is -50: TJ subtracts it, moving right by
    // 0.05, and the cursor follows to 0.65.
    if (std::abs(shift) >= 0.5 && std::isfinite(shift)) {
      AppendPdfNumber(m_content, shift, 1);
      cursor -= shift / 1000.0;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    // A code is one byte, written as two hex digits: 0x41 becomes <41>.
    const char hex[] = {'<', kHex[code.code >> 4], kHex[code.code & 0xF], '>'};
    Put(std::string_view(hex, 4));
    cursor += std::round(g.glyph->advance * 10000.0) / 10000.0;
  }
  closeArray();
  // The render mode outlives the text object, so it is set back to 0, or later text would be
  // invisible too.
  Put(blank ? "0 Tr\nET\n" : "ET\n");
}

// Stroked glyphs written once.

// Stamps as forms that take the colour they are placed with, placed by a translation.
class PdfDrawing::Stamps : public StampWriter {
public:
  explicit Stamps(PdfDrawing& pdf) : m_pdf(pdf) {}
  GlyphStamps glyphs{false};

  Made MakeStamp(const Geometry::PolyCurveDbl& outline, const Params& linear, const Params& penMatrix,
                 const LineStyle& style, Pixel, const double (&ink)[4], double reach) override {
    Made made;
    // The stroke spreads beyond the outline, and a form is cut at its box: ink of 0, 0, 5, 7 with
    // a reach of 1 gives -1, -1, 6, 8.
    const double box[4] = {ink[0] - reach, ink[1] - reach, ink[2] + reach, ink[3] + reach};
    std::copy(box, box + 4, made.box);
    // The form sets the whole stroke style: it is drawn in the state of the page where it is placed.
    std::string content;
    const bool similar = IsSimilarity(penMatrix);
    const StrokeStyle stroke =
        m_pdf.MakeStrokeStyle(style, style.GetWidth(), similar ? std::sqrt(std::abs(penMatrix.Determinant())) : 1.0);
    Params written = linear;
    if (!similar) {
      AppendMatrix(content, penMatrix, DecimalsFor(AxisScale(penMatrix)) + 3);
      content += "cm\n";
      // As in StrokePath, the pen's matrix is written and the outline is taken through its
      // inverse.
      written = Then(linear, penMatrix.GetInverse());
    }
    AppendPdfNumber(content, stroke.width, stroke.decimals);
    content += " w " + std::to_string(stroke.cap) + " J " + std::to_string(stroke.join) + " j ";
    AppendPdfNumber(content, stroke.miter);
    content += " M " + (stroke.dash.empty() ? std::string("[] 0 d\n") : stroke.dash);
    {
      // The block ends the sink's life before the S is added, so that its destructor has written
      // all that was held. The stamp's text is not page content, so there is nothing to empty
      // while it grows, and a resolution of 0 merges nothing.
      PdfPathSink sink(
          content, [] {}, 0.0, similar ? 3 : DecimalsFor(1.0 / std::max(AxisScale(penMatrix.GetInverse()), 1e-9)));
      sink.SetMaps(linear, written);
      outline.Walk(sink);
    }
    content += "S\n";
    // A stamp names no resources, so it is written with an empty dictionary.
    made.stamp = m_pdf.WriteForm(content, made.box, false);
    return made;
  }
  // The forms set no colour, so the stroke colour set on the page is the one they are drawn in.
  void StartPlacing(Pixel colour) override { m_pdf.SetColour(colour, 1.0, true); }
  void PlaceStamps(const std::vector<PlacedStamp>& placed) override {
    // The moves add up in the reader's matrix, so they are enclosed in q and Q. Nothing tracked in
    // m_written changes between the two, so Push is not needed.
    std::string content = "q\n";
    Place(content, placed);
    m_pdf.Put(content + "Q\n");
  }
  int MakeRun(const std::vector<PlacedStamp>& relative, const double (&box)[4]) override {
    std::string content;
    Place(content, relative);
    // A run draws other forms by name, so it needs the shared resources.
    return m_pdf.WriteForm(content, box, true);
  }
  void PlaceRun(int run, Kernel::PointT<double> at) override {
    std::string content = "q 1 0 0 1 ";
    AppendPdfNumber(content, at.x);
    content += ' ';
    AppendPdfNumber(content, at.y);
    m_pdf.Put(content + " cm /X" + std::to_string(run) + " Do Q\n");
  }

private:
  // Forms placed by moves from one to the next: where each lands as the numbers written put it.
  static void Place(std::string& out, const std::vector<PlacedStamp>& forms) {
    Kernel::PointT<double> from{0, 0};
    for (const auto& [form, at] : forms) {
      std::string move = "1 0 0 1 ";
      const std::size_t x = move.size();
      AppendPdfNumber(move, at.x - from.x);
      // The position is advanced by the number as written, read back from the text. Each move then
      // corrects the rounding of the one before, and the error does not grow along the run.
      from.x += std::strtod(move.c_str() + x, nullptr);
      move += ' ';
      const std::size_t y = move.size();
      AppendPdfNumber(move, at.y - from.y);
      from.y += std::strtod(move.c_str() + y, nullptr);
      out += move + " cm /X" + std::to_string(form) + " Do\n";
    }
  }
  PdfDrawing& m_pdf;
};

int PdfDrawing::WriteForm(const std::string& content, const double (&box)[4], bool sharedResources) {
  std::string entries = " /Type /XObject /Subtype /Form /BBox [";
  for (double v : box) {
    AppendPdfNumber(entries, v);
    entries += ' ';
  }
  entries += "] /Resources ";
  entries += sharedResources ? std::to_string(m_resources) + " 0 R" : "<< >>";
  const int object = m_file->Reserve();
  m_file->WriteCompressed(object, entries, content);
  m_xobjects.push_back(object);
  // Forms and pictures share one list, so this index is the number in the name /X.
  return static_cast<int>(m_xobjects.size()) - 1;
}

bool PdfDrawing::StampGlyphs(const GlyphRun& run, const LineStyleDescriptor& lineStyle, const FillDescriptor& pen,
                             double opacity, GlyphRun& rest) {
  if (!Drawing()) return false;
  // Made at the first stroked glyph and kept for the whole document. Forms are found through the
  // shared resources, so a stamp written for one page can be placed on another.
  if (!m_stamps) m_stamps = std::make_unique<Stamps>(*this);
  return m_stamps->glyphs.Stroke(run, lineStyle, pen, opacity, m_state.ctm, PenMatrix(), *m_stamps, rest);
}

// Pictures.

int PdfDrawing::WriteImage(const ImagePixels& pixels) {
  const int w = pixels.GetWidth(), h = pixels.GetHeight();
  // Embedding the picture's own encoded bytes spares decoding and recompressing; if that is
  // refused, the pixels are written below.
  if (const Kernel::Counted<const Raster::EncodedPicture> file = pixels.Encoded())
    if (const int index = WriteEncodedImage(*file, w, h); index >= 0) return index;
  const std::size_t width = static_cast<std::size_t>(w);
  std::vector<std::uint8_t> row(width * 4);
  bool translucent = false;
  // The scan stops after the first row with an alpha below 255. An opaque picture is read in full,
  // but then gets no mask.
  for (int y = 0; y < h && !translucent; ++y) {
    pixels.ReadRow(y, row.data());
    for (std::size_t x = 0; x < width; ++x) translucent |= row[4 * x + 3] != 255;
  }
  const int image = m_file->Reserve(), mask = translucent ? m_file->Reserve() : 0;
  // The rows' colour (3 bytes a pixel) or alpha (1), compressed as they are read. Each row is written as PNG's
  // "up" prediction (a tag byte 2, then each byte less the one above it): flat and vertically repeating areas turn
  // into runs of zeros, which the fastest level of deflate packs tighter than a slower level packs the samples.
  auto write = [&](int object, bool alpha, int smask) {
    // The stream is written as it is compressed, before its size is known, so the length is an
    // object of its own written afterwards.
    const int length = m_file->Reserve();
    const std::size_t channels = alpha ? 1 : 3, rowBytes = width * channels;
    std::string head = " /Type /XObject /Subtype /Image /Width " + std::to_string(w) + " /Height " + std::to_string(h) +
                       (alpha ? " /ColorSpace /DeviceGray" : " /ColorSpace /DeviceRGB") +
                       " /BitsPerComponent 8 /Interpolate true /Filter /FlateDecode /DecodeParms << /Predictor 12 "
                       "/Colors " +
                       std::to_string(channels) + " /BitsPerComponent 8 /Columns " + std::to_string(w) +
                       " >> /Length " + std::to_string(length) + " 0 R";
    if (smask) head += " /SMask " + std::to_string(smask) + " 0 R";
    m_file->Begin(object);
    m_file->Write("<<" + head + " >>\nstream\n");
    PdfDeflater deflater(15, 8, kImageLevel);
    // The row above the first one counts as zeros, so the first row is written as it is.
    std::vector<std::uint8_t> line(rowBytes), above(rowBytes, 0);
    std::string packed, compressed;
    packed.reserve(kContentPiece + rowBytes + 1);
    std::size_t total = 0;
    for (int y = 0; y < h; ++y) {
      pixels.ReadRow(y, row.data());
      if (alpha) {
        for (std::size_t x = 0; x < width; ++x) line[x] = row[4 * x + 3];
      } else {
        for (std::size_t x = 0; x < width; ++x) {
          line[3 * x] = row[4 * x];
          line[3 * x + 1] = row[4 * x + 1];
          line[3 * x + 2] = row[4 * x + 2];
        }
      }
      const std::size_t used = packed.size();
      packed.resize(used + 1 + rowBytes);
      auto* to = reinterpret_cast<std::uint8_t*>(packed.data() + used);
      to[0] = 2;
      // The difference wraps at 256: 10 below 12 is stored as 254, and the reader's 12 + 254 = 266
      // wraps back to 10.
      for (std::size_t i = 0; i < rowBytes; ++i) to[1 + i] = static_cast<std::uint8_t>(line[i] - above[i]);
      // The row just written becomes the one above, and the old buffer is filled anew in the next
      // turn.
      line.swap(above);
      if (packed.size() >= kContentPiece || y + 1 == h) {
        if (!deflater.Add(packed, compressed)) throw std::bad_alloc();
        packed.clear();
      }
      // The stream is finished on the last row, so the picture must have at least one; DrawImage
      // turns away empty ones.
      if (y + 1 == h && !deflater.Finish(compressed)) throw std::bad_alloc();
      total += compressed.size();
      m_file->Write(compressed);
      compressed.clear();
    }
    m_file->Write("\nendstream");
    // The image object is closed before the length object begins, as objects do not nest.
    m_file->End();
    m_file->Begin(length);
    m_file->Write(std::to_string(total));
    m_file->End();
  };
  write(image, false, mask);
  // The colour image already refers to the mask by its reserved number, so the mask can follow it.
  // It is reached through /SMask alone and needs no name among the resources.
  if (mask) write(mask, true, 0);
  m_xobjects.push_back(image);
  return static_cast<int>(m_xobjects.size()) - 1;
}

int PdfDrawing::WriteEncodedImage(const Raster::EncodedPicture& file, int width, int height) {
  // A return of -1 makes WriteImage fall back to the pixels, here because the encoded picture is
  // not the size to be shown.
  if (file.Width() != width || file.Height() != height) return -1;
  switch (file.GetKind()) {
    case Raster::EncodedPicture::Kind::Jpeg: {
      // Grey or YCbCr samples: the reader turns YCbCr into RGB as the decoder did. A JPEG has no alpha.
      if (file.Components() != 1 && file.Components() != 3) return -1;
      const int image = m_file->Reserve();
      const std::string entries = " /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
                                  std::to_string(height) +
                                  (file.Components() == 1 ? " /ColorSpace /DeviceGray" : " /ColorSpace /DeviceRGB") +
                                  " /BitsPerComponent 8 /Interpolate true";
      const std::span<const std::byte> bytes = file.Bytes();
      // The bytes go in unchanged: DCTDecode tells the reader to decode them as JPEG.
      m_file->WriteStream(image, entries, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                          "/DCTDecode");
      m_xobjects.push_back(image);
      return static_cast<int>(m_xobjects.size()) - 1;
    }
  }
  return -1;
}

void PdfDrawing::PaintImage(int index, int width, int height, double opacity) {
  // The cm below stays in force for what follows it, so it is kept within its own level.
  Push();
  SetAlpha(std::min(opacity, 1.0), false);
  // The picture's unit square, its first row at the top, onto (0, 0)-(width, height).
  const Params place = Then(Params(width, 0, 0, 0, -height, height), m_state.ctm);
  // PDF puts a picture's first row at y = 1 of the unit square, and the map sends y = 1 to 0 and y
  // = 0 to height. The entries are as large as the whole picture, so the decimals are chosen from
  // what one pixel spans.
  PutMatrix(place, DecimalsFor(AxisScale(place) / std::max(width, height)) + 1);
  Put("cm\n" + Name('X', index) + " Do\n");
  Pop(1);
}

void PdfDrawing::DrawImage(const ImagePixels& pixels, double opacity) {
  Guarded([&] {
    if (!Drawing() || !(opacity > 0.0) || pixels.GetWidth() <= 0 || pixels.GetHeight() <= 0) return;
    // A picture passed by plain reference is written again on each call; only the counted overload
    // can share it.
    PaintImage(WriteImage(pixels), pixels.GetWidth(), pixels.GetHeight(), opacity);
  });
}

void PdfDrawing::DrawImage(const Kernel::Counted<const ImagePixels>& pixels, double opacity) {
  Guarded([&] {
    if (!pixels || !Drawing() || !(opacity > 0.0) || pixels->GetWidth() <= 0 || pixels->GetHeight() <= 0) return;
    // A picture is written once and then painted by its index, on later pages as well. The map's
    // entry holds a reference, so the pixels stay alive as long as the drawing.
    auto found = m_shared.find(pixels->Source());
    if (found == m_shared.end())
      found = m_shared.emplace(pixels->Source(), SharedImage{pixels, WriteImage(*pixels)}).first;
    PaintImage(found->second.index, pixels->GetWidth(), pixels->GetHeight(), opacity);
  });
}

void PdfDrawing::Clear(Pixel pixel) {
  Guarded([&] {
    // A file's page starts clear: only a colour that shows is painted.
    if (!Drawing() || PixelAlpha(pixel) == 0) return;
    // The rectangle is written in page space, so the current transform does not move it, though a
    // clip in force still cuts it.
    SetColour(pixel, 1.0, false);
    Put("0 0 ");
    PutNumber(m_width);
    PutNumber(m_height);
    Put("re f\n");
  });
}

void PdfDrawing::FillBackground(const Kernel::RectT<double>& page, Pixel colour) {
  Geometry::PolyCurveDbl rect;
  rect.AddRectangle(page);
  // Unlike Clear, this passes through the current transform, since page is given in the caller's
  // space.
  FillCurves(rect, *FillDescriptor::CreateSolid(colour));
}

} // namespace Renderer
