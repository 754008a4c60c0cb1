// Holds the pictures cadimport draws of the real drawings against the pictures an independent renderer drew of them
// (fidelity/references, made by scripts/make-fidelity-references), page by page, in drawing coordinates: each
// reference was drawn over a window its maker recorded (the model's extent, or a paper layout's paper), and ours is
// drawn over the same window at the same scale, 150 dpi, so that a drawing moved, scaled or fitted wrongly differs.
// Each row is a drawing's model (DRAWING) or one paper layout (DRAWING@LAYOUT), imported through the library and
// written as PNG and as PDF (rasterised by pdftoppm); figures, each from 0 to 1:
//   overlap  the share of both pictures' ink that lies within 3 pixels (0.5 mm) of the other's ink;
//   colour   in tiles of 32 pixels inked in both, how far the shares of the ink's colour families (black/grey and
//            six hues) agree, weighed by the ink;
//   layers   how far the numbers of layers that hold content agree (ours read from the document's layer groups);
//   pdf      the lower of overlap and colour for the PDF against the reference;
//   twin     the PDF against the PNG of the same page, pixel for pixel: the lower of the share of ink within a pixel
//            of the other's and the share of pixels inked in both whose colour families agree.
// Rows DRAWING#pages and DRAWING#grid run cadopen --pages or --grid to PNG as a user does: every sheet with content
// must be there, one file each, in the order of the document's layouts, and whole (its overlap and colour against
// the reference of its layout; the row's layers figure is the share of sheets found).
// fidelity/floors.txt gives each row's floors (CorpusCheck.h says how they are read and judged).
//
// What this check still cannot see:
// - a fault that the peer shares, or a difference smaller than the row's margin below its figure: floors sit a few
//   hundredths below what the import scores, for text widths and line weights that differ between renderers;
// - anything within 3 pixels (0.5 mm at 150 dpi): line weights, a dash pattern finer than that, small shifts;
// - a change to a small share of a page's ink, below the row's margin: dashed lines drawn solid or their dashes
//   ten times as long where they are a few hundredths of the ink ($LTSCALE x10 on the bracket sample is not caught;
//   on a drawing of centre lines it is), a hatch under another's ink or one small hatch of many;
// - dashes that the peer scales otherwise: it draws the ISO linetypes of the sample drawings (in inches) solid;
// - colour within a family (two reds, a grey for black), and a colour fault in a tile where the other picture has
//   no ink (that shows in overlap only);
// - faults in what the peer does not draw (raster pictures, clipped viewports, layers off in the model): rows
//   whose reference lacks them carry lower floors, named in the row;
// - the import's own fit of the model to its page (model rows draw over the reference's window; --pages and
//   layouts without paper are the page as a user gets it);
// - SVG output, and the DWG reader except through DWG rows held against their DXF twins' references.
//
//   cadopen_fidelity FLOORS KEY...          check these rows (exit 0 pass, 1 fail, 77 skipped: no corpus)
//   cadopen_fidelity FLOORS --coverage      fail when a reference has no row in the table
//   cadopen_fidelity FLOORS --faults [DIR]  the check checks itself: every simulated fault of its table must fail
//                                           the row it touches (with DIR, only write the faulty drawings there, in
//                                           the corpus's folders, one folder a fault)
// FIDELITY_DUMP=FILE.png writes where one row's ink differs: ours in red, the reference's in blue, both in black;
// FIDELITY_SIDE_BY_SIDE=FILE.png writes ours and the reference side by side.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "Aspecta/DocumentController.h"
#include "Aspecta/DocumentRenderer.h"
#include "Aspecta/PluginManager.h"
#include "CorpusCheck.h"
#include "RunProcess.h"
#include "Tessary/Application.h"
#include "pipeline/ImportOptions.h"
#include "pipeline/RegisterDwgImportLoadProc.h"

namespace {

using namespace CadOpenTest;

constexpr double kDpi = 150.0;
constexpr int kNear = 3;      // pixels: ink this close to the other picture's ink matches it
constexpr int kTile = 32;     // pixels a side of the tiles colour is measured in
constexpr int kSizeSlack = 2; // pixels two pictures of one page may differ by (rounding of the page's size)

const std::vector<std::string> kFigures = {"overlap", "colour", "layers", "pdf", "twin"};

fs::path ReferencesDir(const fs::path& table) { return table.parent_path() / "references"; }

// ---- the references ------------------------------------------------------------------------------------------

struct Reference {
  std::optional<std::array<double, 4>> window; // none: a stored preview (compared cropped to its ink)
  long layers = -1;                            // -1 not known
  bool drawn = false;                          // false: the peer could not draw it
};

std::map<std::string, Reference> ReadReferences(const fs::path& table) {
  std::map<std::string, Reference> refs;
  std::ifstream in(ReferencesDir(table) / "references.tsv");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    if (fields.size() < 5) continue;
    Reference ref;
    ref.drawn = fields[2] != "-";
    std::istringstream window(fields[1]);
    std::array<double, 4> w{};
    if (window >> w[0] >> w[1] >> w[2] >> w[3]) ref.window = w;
    if (fields[4] != "?" && fields[4] != "-") ref.layers = std::atol(fields[4].c_str());
    refs[fields[0]] = ref;
  }
  return refs;
}

// ---- the import, through the library -------------------------------------------------------------------------

struct Imported {
  Kernel::Counted<DocumentNode> document;
  std::string failure;
};

// Imports a drawing as cadopen does: the model over `window`, or one paper layout, or every layout.
// Every layout: each on a spread of its own (pages), or all on one spread, each an artboard (grid).
enum class AllLayouts { No, Pages, Grid };

Imported Import(const fs::path& drawing, const std::string& layout, const std::optional<std::array<double, 4>>& window,
                AllLayouts allLayouts = AllLayouts::No) {
  static const bool registered = (DwgImport::RegisterDwgImportLoadProc(), true);
  (void)registered;
  static Tessary::Application application(Tessary::Product{}, Tessary::UIParadigm{}, {});
  Imported result;
  const PluginManager& plugins = PluginManager::GetInstance();
  LoadDocumentFunction load = plugins.FindLoadDocumentFunction(drawing.string());
  if (!load) load = plugins.FindLoadDocumentFunction("drawing.dwg"); // recognised by its content, as cadopen does
  auto options = Kernel::MakeCounted<DwgImport::ImportOptions>();
  options->SetDpi(kDpi);
  application.SetPrefersMultipleSpreads(allLayouts == AllLayouts::Pages);
  if (allLayouts != AllLayouts::No) {
    options->LayoutSelectionType = DwgImport::AllPages;
  } else if (layout.empty()) {
    options->LayoutSelectionType = DwgImport::Model;
  } else {
    options->LayoutSelectionType = DwgImport::SinglePage;
    options->LayoutName = Kernel::StringUtf8(layout);
  }
  options->FitWindow = window;
  DocumentController controller;
  OpenDocumentFailedNotification notification;
  try {
    result.document = load(controller, drawing.string(), options, notification);
  } catch (const std::exception& e) {
    result.failure = e.what();
  }
  if (!result.document && result.failure.empty())
    result.failure = "the import failed: " + notification.GetFailureReason().Bytes();
  return result;
}

const std::vector<Kernel::Counted<Node>>& Spreads(const DocumentNode& document) {
  return document.GetChildren(StructureInterface::ChildListChildren);
}

// The layers that hold content on a spread: its layer groups (a layer drawn before and after a wipeout has two)
// that hold nodes, by name without case, as the drawing program compares them.
long LayersWithContent(const Node& spread) {
  std::set<std::string> names;
  std::function<void(const Node&)> walk = [&](const Node& node) {
    for (const auto& child : node.GetChildren(StructureInterface::ChildListChildren)) {
      if (dynamic_cast<const SelectionGroupNode*>(child.Get())) {
        if (child->IsVisible() && child->GetChildCount() > 0) {
          std::string name = child->GetUserDescription().Bytes();
          std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
          names.insert(name);
        }
      } else {
        walk(*child); // an artboard of a grid
      }
    }
  };
  walk(spread);
  return static_cast<long>(names.size());
}

// ---- comparing pictures of one page --------------------------------------------------------------------------

using Mask = std::vector<unsigned char>;

Mask InkMask(const Picture& p, int w, int h) {
  Mask m(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) m[static_cast<size_t>(y) * w + x] = p.IsInk(x, y);
  return m;
}

// The mask grown by r pixels each way (a square): a pixel is set when the mask holds ink within r of it.
Mask Grow(const Mask& m, int w, int h, int r) {
  Mask rows(m.size()), out(m.size());
  std::vector<long> sums(static_cast<size_t>(std::max(w, h)) + 1);
  auto any = [&](int at, int size) { // ink in [at - r, at + r] of the line whose running sums are in sums
    const int lo = std::max(0, at - r), hi = std::min(size, at + r + 1);
    return sums[hi] - sums[lo] > 0;
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) sums[x + 1] = sums[x] + m[static_cast<size_t>(y) * w + x];
    for (int x = 0; x < w; ++x) rows[static_cast<size_t>(y) * w + x] = any(x, w);
  }
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) sums[y + 1] = sums[y] + rows[static_cast<size_t>(y) * w + x];
    for (int y = 0; y < h; ++y) out[static_cast<size_t>(y) * w + x] = any(y, h);
  }
  return out;
}

struct Comparison {
  double overlap = 1.0, colour = 1.0;
  long oursInk = 0, refInk = 0;
  std::string worst; // where the most unmatched ink lies
};

// Two pictures of one page: `near` pixels of slack for the overlap; colour per tile (pixelColour: pixel for pixel,
// for two renderings of one document).
Comparison Compare(const Picture& ours, const Picture& ref, int near, bool pixelColour, const char* dump = nullptr) {
  const int w = std::min(ours.width, ref.width), h = std::min(ours.height, ref.height);
  const Mask a = InkMask(ours, w, h), b = InkMask(ref, w, h);
  const Mask aNear = Grow(a, w, h, near), bNear = Grow(b, w, h, near);
  Comparison c;
  long matched = 0;
  const int tw = (w + kTile - 1) / kTile, th = (h + kTile - 1) / kTile;
  std::vector<std::array<long, 7>> oursFamilies(static_cast<size_t>(tw) * th), refFamilies(oursFamilies.size());
  std::vector<long> unmatched(oursFamilies.size());
  long samePixels = 0, bothPixels = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x, tile = static_cast<size_t>(y / kTile) * tw + x / kTile;
      if (a[i]) {
        ++c.oursInk;
        if (bNear[i])
          ++matched;
        else
          ++unmatched[tile];
        ++oursFamilies[tile][Family(ours, ours.At(x, y))];
      }
      if (b[i]) {
        ++c.refInk;
        if (aNear[i])
          ++matched;
        else
          ++unmatched[tile];
        ++refFamilies[tile][Family(ref, ref.At(x, y))];
      }
      if (a[i] && b[i]) {
        ++bothPixels;
        samePixels += Family(ours, ours.At(x, y)) == Family(ref, ref.At(x, y));
      }
    }
  // Ink beyond the common part (a page a pixel or two larger) is unmatched.
  auto beyond = [&](const Picture& p) {
    long n = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = y < h ? w : 0; x < p.width; ++x) n += p.IsInk(x, y);
    return n;
  };
  const long extra = beyond(ours) + beyond(ref);
  const long all = c.oursInk + c.refInk + extra;
  c.overlap = all == 0 ? 1.0 : static_cast<double>(matched) / all;
  if (pixelColour) {
    c.colour = bothPixels == 0 ? 1.0 : static_cast<double>(samePixels) / bothPixels;
  } else {
    double agree = 0, weight = 0;
    for (size_t t = 0; t < oursFamilies.size(); ++t) {
      long na = 0, nb = 0;
      for (int f = 0; f < 7; ++f) na += oursFamilies[t][f], nb += refFamilies[t][f];
      if (na == 0 || nb == 0) continue;
      double common = 0;
      for (int f = 0; f < 7; ++f)
        common += std::min(static_cast<double>(oursFamilies[t][f]) / na, static_cast<double>(refFamilies[t][f]) / nb);
      agree += common * (na + nb);
      weight += na + nb;
    }
    c.colour = weight == 0 ? 1.0 : agree / weight;
  }
  const auto most = std::max_element(unmatched.begin(), unmatched.end()) - unmatched.begin();
  if (!unmatched.empty() && unmatched[most] > 0) {
    char text[96];
    std::snprintf(text, sizeof text, "most unmatched ink (%ld px) at %.0f,%.0f mm from the top left", unmatched[most],
                  (most % tw + 0.5) * kTile * 25.4 / kDpi, (most / tw + 0.5) * kTile * 25.4 / kDpi);
    c.worst = text;
  }
  if (dump) WriteInkDifference(a, b, w, h, dump);
  return c;
}

// Writes two pictures side by side, ours on the left, to look at before a floor is set.
void WriteSideBySide(const Picture& ours, const Picture& ref, const char* file) {
  const int w = ours.width + 8 + ref.width, h = std::max(ours.height, ref.height);
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3, 160);
  auto put = [&](const Picture& p, int left) {
    for (int y = 0; y < p.height; ++y)
      std::copy_n(p.At(0, y), static_cast<size_t>(p.width) * 3, &rgb[(static_cast<size_t>(y) * w + left) * 3]);
  };
  put(ours, 0);
  put(ref, ours.width + 8);
  WriteRgbPng(rgb, w, h, file);
}

// The part of a picture that a row's crop names (millimetres from the top left at kDpi).
Picture Cropped(const Picture& p, const std::array<double, 4>& mm) {
  auto px = [](double v, int limit) { return std::clamp(static_cast<int>(std::lround(v / 25.4 * kDpi)), 0, limit); };
  const int x0 = px(mm[0], p.width), y0 = px(mm[1], p.height), x1 = px(mm[2], p.width), y1 = px(mm[3], p.height);
  Picture c;
  c.width = std::max(0, x1 - x0);
  c.height = std::max(0, y1 - y0);
  std::copy_n(p.background, 3, c.background);
  c.rgb.resize(static_cast<size_t>(c.width) * c.height * 3);
  for (int y = 0; y < c.height; ++y)
    std::copy_n(p.At(x0, y0 + y), static_cast<size_t>(c.width) * 3, &c.rgb[static_cast<size_t>(y) * c.width * 3]);
  return c;
}

bool SameSize(const Picture& a, const Picture& b) {
  return std::abs(a.width - b.width) <= kSizeSlack && std::abs(a.height - b.height) <= kSizeSlack;
}

std::string Size(const Picture& p) { return std::to_string(p.width) + "x" + std::to_string(p.height); }

// ---- one row -------------------------------------------------------------------------------------------------

struct Key {
  std::string drawing, layout, run; // run: "pages" or "grid" for a row of cadopen's own sheets
};

// Layout names in keys and file names write a space as %20: the table's columns are separated by spaces.
std::string Encoded(const std::string& name) {
  std::string out;
  for (char c : name) out += c == ' ' ? std::string("%20") : std::string(1, c);
  return out;
}

std::string Decoded(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name.compare(i, 3, "%20") == 0) {
      out += ' ';
      i += 2;
    } else {
      out += name[i];
    }
  }
  return out;
}

Key ParseKey(const std::string& key) {
  Key k;
  k.drawing = key;
  if (const size_t hash = key.rfind('#'); hash != std::string::npos) {
    k.run = key.substr(hash + 1);
    k.drawing = key.substr(0, hash);
  } else if (const size_t at = key.rfind('@'); at != std::string::npos) {
    k.layout = Decoded(key.substr(at + 1));
    k.drawing = key.substr(0, at);
  }
  return k;
}

class Checker {
public:
  Checker(fs::path table, std::map<std::string, Reference> refs, std::optional<fs::path> pdftoppm)
      : m_table(std::move(table)), m_refs(std::move(refs)), m_pdftoppm(std::move(pdftoppm)) {}

  // 0 pass, 1 fail, kSkipped. `drawing` stands in for the row's own drawing when given (a faulty copy).
  int Check(const Row& row, const std::optional<fs::path>& drawing = std::nullopt) const {
    const Key key = ParseKey(row.key);
    const fs::path path = drawing ? *drawing : DrawingPath(key.drawing);
    if (!fs::exists(path)) {
      std::printf("%s: skipped, %s is absent\n", row.key.c_str(), path.c_str());
      return kSkipped;
    }
    std::vector<double> figures;
    const int done = key.run.empty() ? Page(row, key, path, figures) : Sheets(row, key, path, figures);
    if (done != 0) return done;
    return Judge(row, kFigures, figures);
  }

private:
  const Reference* FindReference(const std::string& name) const {
    const auto ref = m_refs.find(name);
    return ref == m_refs.end() || !ref->second.drawn ? nullptr : &ref->second;
  }

  std::optional<Picture> ReadReference(const std::string& name, bool preview) const {
    return ReadPng(ReferencesDir(m_table) / (name + ".png"), preview);
  }

  fs::path Work() const {
    const fs::path work = fs::temp_directory_path() / ("cadopen-fidelity-" + std::to_string(::getpid()));
    fs::create_directories(work);
    return work;
  }

  // A model or one layout, drawn through the library.
  int Page(const Row& row, const Key& key, const fs::path& drawing, std::vector<double>& figures) const {
    const std::string refName = row.reference;
    const Reference* ref = FindReference(refName);
    const bool preview = ref && !ref->window;
    auto refPicture = ref ? ReadReference(refName, preview) : std::nullopt;
    if (!refPicture) {
      std::printf("%s: no reference picture %s (scripts/make-fidelity-references)\n", row.key.c_str(), refName.c_str());
      return 1;
    }
    const Imported imported = Import(drawing, key.layout, preview ? std::nullopt : ref->window);
    if (!imported.document || Spreads(*imported.document).empty()) {
      std::printf("%s: %s\n", row.key.c_str(), imported.failure.empty() ? "no page" : imported.failure.c_str());
      return 1;
    }
    const Node& spread = *Spreads(*imported.document).front();
    const long ourLayers = LayersWithContent(spread);
    const fs::path work = Work(), png = work / "page.png", pdf = work / "page.pdf", raster = work / "raster";
    RenderOptions options;
    options.documentDpi = options.outputDpi = kDpi;
    options.background = 0xFFFFFFFFu;
    std::string error;
    std::optional<Picture> ours, twin;
    if (DocumentRenderer::WritePng(spread, png.string(), options, &error)) ours = ReadPng(png);
    const bool pdfWritten = DocumentRenderer::WritePdf(spread, pdf.string(), options, &error);
    if (pdfWritten && m_pdftoppm) {
      const auto run =
          RunProcess(m_pdftoppm->string(), {"-r", "150", "-png", "-singlefile", pdf.string(), raster.string()});
      if (run.exitCode == 0)
        twin = ReadPng(raster.string() + ".png");
      else
        error = "pdftoppm failed: " + run.err;
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
    if (!ours || !pdfWritten || (m_pdftoppm && !twin)) {
      std::printf("%s: not drawn: %s\n", row.key.c_str(), error.c_str());
      return 1;
    }

    if (preview) {
      // A stored preview has no recorded window: both are cropped to their ink, as the preview is.
      const Ink oursInk = Measure(*ours), refInk = Measure(*refPicture);
      figures = {Overlap(*ours, oursInk, *refPicture, refInk, InkGrid{256, 2}),
                 Agreement(oursInk.families, refInk.families), 1.0, 1.0, 1.0};
      std::printf("%s: overlap %.2f  colour %.2f (against the preview stored in the drawing, cropped to the ink)\n",
                  row.key.c_str(), figures[0], figures[1]);
    } else {
      if (!SameSize(*ours, *refPicture)) {
        std::printf("%s: our page is %s, the reference %s: not the same window\n", row.key.c_str(), Size(*ours).c_str(),
                    Size(*refPicture).c_str());
        return 1;
      }
      if (row.crop) {
        std::printf("%s: compared within %.0f,%.0f-%.0f,%.0f mm\n", row.key.c_str(), (*row.crop)[0], (*row.crop)[1],
                    (*row.crop)[2], (*row.crop)[3]);
        *ours = Cropped(*ours, *row.crop);
        *refPicture = Cropped(*refPicture, *row.crop);
        if (twin) *twin = Cropped(*twin, *row.crop);
      }
      const Comparison png = Compare(*ours, *refPicture, kNear, false, std::getenv("FIDELITY_DUMP"));
      if (const char* side = std::getenv("FIDELITY_SIDE_BY_SIDE")) WriteSideBySide(*ours, *refPicture, side);
      const double layers =
          ref->layers < 0 || std::max(ourLayers, ref->layers) == 0
              ? 1.0
              : static_cast<double>(std::min(ourLayers, ref->layers)) / std::max(ourLayers, ref->layers);
      figures = {png.overlap, png.colour, layers, 1.0, 1.0};
      std::printf("%s: overlap %.2f  colour %.2f  layers %.2f (%ld / peer %ld)", row.key.c_str(), png.overlap,
                  png.colour, layers, ourLayers, ref->layers);
      if (twin) {
        const Comparison vsRef = Compare(*twin, *refPicture, kNear, false);
        figures[3] = std::min(vsRef.overlap, vsRef.colour);
        std::printf("  pdf %.2f (%.2f, %.2f)", figures[3], vsRef.overlap, vsRef.colour);
      }
      std::printf("\n  ink %ld / peer %ld pixels; %s\n", png.oursInk, png.refInk,
                  png.worst.empty() ? "all ink matched" : png.worst.c_str());
    }
    if (twin) {
      if (!SameSize(*ours, *twin)) {
        std::printf("%s: the PNG is %s, the rasterised PDF %s\n", row.key.c_str(), Size(*ours).c_str(),
                    Size(*twin).c_str());
        return 1;
      }
      const Comparison pair = Compare(*ours, *twin, 1, true);
      figures[4] = std::min(pair.overlap, pair.colour);
      std::printf("  twin %.2f (PDF against PNG: overlap %.2f, colour %.2f)\n", figures[4], pair.overlap, pair.colour);
    } else {
      std::printf("  pdf and twin not measured: no pdftoppm on PATH (Debian poppler-utils)\n");
    }
    return 0;
  }

  // cadopen --pages to PNG: one file a sheet, plan-1.png, plan-2.png, ... (plan.png when there is one); --grid: one
  // file, every sheet an artboard on it.
  int Sheets(const Row& row, const Key& key, const fs::path& drawing, std::vector<double>& figures) const {
    const bool grid = key.run == "grid";
    const Imported imported = Import(drawing, "", std::nullopt, grid ? AllLayouts::Grid : AllLayouts::Pages);
    if (!imported.document || Spreads(*imported.document).empty()) {
      std::printf("%s: %s\n", row.key.c_str(), imported.failure.empty() ? "no page" : imported.failure.c_str());
      return 1;
    }
    // The sheets a user expects, in the document's order: its layouts with content, by name, and for a grid where
    // each lies on the one picture (document units are pixels at kDpi, from the spread's top left).
    struct Sheet {
      std::string name;
      Kernel::RectT<double> box;
    };
    std::vector<Sheet> sheets;
    if (grid) {
      const auto& spread = static_cast<const SpreadNode&>(*Spreads(*imported.document).front());
      const auto page = spread.GetSpreadRect();
      for (const auto& child : spread.GetChildren(StructureInterface::ChildListChildren))
        if (const auto* artboard = dynamic_cast<const ShapeNode*>(child.Get());
            artboard && artboard->IsArtboardEnabled() && LayersWithContent(*artboard) > 0) {
          // The artboard's rectangle (its paper) where the spread shows it; what it holds may reach beyond.
          const auto& rect = artboard->GetRectangle();
          const auto a = artboard->GetTransform().Apply({rect.left, rect.top});
          const auto b = artboard->GetTransform().Apply({rect.right, rect.bottom});
          const Kernel::RectT<double> box(std::min(a.x, b.x) - page.left, std::min(a.y, b.y) - page.top,
                                          std::max(a.x, b.x) - page.left, std::max(a.y, b.y) - page.top);
          sheets.push_back({artboard->GetUserDescription().Bytes(), box});
        }
    } else {
      for (const auto& spread : Spreads(*imported.document))
        if (LayersWithContent(*spread) > 0) sheets.push_back({spread->GetUserDescription().Bytes(), {}});
    }
    const fs::path work = Work();
    const auto run = RunProcess(
        CADOPEN_PATH, {drawing.string(), "--" + key.run, "-q", "--dpi", "150", "-o", (work / "plan.png").string()});
    const size_t files = grid ? 1 : Spreads(*imported.document).size();
    auto fileOf = [&](size_t i) {
      return work / (grid || files == 1 ? std::string("plan.png") : "plan-" + std::to_string(i + 1) + ".png");
    };
    const auto whole = grid ? ReadPng(fileOf(0)) : std::nullopt;
    double worstOverlap = 1.0, worstColour = 1.0;
    long found = 0;
    std::string report;
    for (size_t i = 0; i < sheets.size(); ++i) {
      std::optional<Picture> ours;
      if (!grid) {
        // The sheet's file: its place among every spread of the document (an empty one keeps its number).
        size_t number = 0;
        for (const auto& spread : Spreads(*imported.document)) {
          if (spread->GetUserDescription().Bytes() == sheets[i].name) break;
          ++number;
        }
        ours = ReadPng(fileOf(number));
      } else if (whole) {
        const auto& b = sheets[i].box;
        ours =
            Cropped(*whole, {b.left * 25.4 / kDpi, b.top * 25.4 / kDpi, b.right * 25.4 / kDpi, b.bottom * 25.4 / kDpi});
      }
      const std::string refName = ParseKey(row.reference).drawing + "@" + Encoded(sheets[i].name);
      const auto ref = FindReference(refName) ? ReadReference(refName, false) : std::nullopt;
      if (!ours || !ref || !SameSize(*ours, *ref)) {
        report += "  sheet " + std::to_string(i + 1) + " (" + sheets[i].name + "): " +
                  (!ours  ? "missing"
                   : !ref ? "no reference " + refName
                          : "is " + Size(*ours) + ", its layout " + Size(*ref)) +
                  "\n";
        worstOverlap = worstColour = 0.0;
        continue;
      }
      ++found;
      const Comparison c = Compare(*ours, *ref, kNear, false);
      worstOverlap = std::min(worstOverlap, c.overlap);
      worstColour = std::min(worstColour, c.colour);
      char line[160];
      std::snprintf(line, sizeof line, "  sheet %zu (%s): overlap %.2f  colour %.2f\n", i + 1, sheets[i].name.c_str(),
                    c.overlap, c.colour);
      report += line;
    }
    const bool extra = !grid && files > 1 && fs::exists(work / ("plan-" + std::to_string(files + 1) + ".png"));
    std::error_code ignored;
    fs::remove_all(work, ignored);
    const double share = sheets.empty() ? 0.0 : static_cast<double>(found) / sheets.size();
    figures = {worstOverlap, worstColour, extra ? 0.0 : share, 1.0, 1.0};
    std::printf(
        "%s: cadopen --%s (exit %d): %ld of %zu sheet(s) with content whole%s; worst overlap %.2f, colour "
        "%.2f\n%s",
        row.key.c_str(), key.run.c_str(), run.exitCode, found, sheets.size(), extra ? ", and more files" : "",
        worstOverlap, worstColour, report.c_str());
    return 0;
  }

  fs::path m_table;
  std::map<std::string, Reference> m_refs;
  std::optional<fs::path> m_pdftoppm;
};

// ---- the simulated faults ------------------------------------------------------------------------------------

// An ASCII DXF file as its pairs of group code and value.
struct Pair {
  int code;
  std::string value;
};
using Dxf = std::vector<Pair>;

std::optional<Dxf> ReadDxf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  Dxf dxf;
  for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
    auto trim = [](std::string s) {
      while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
      s.erase(0, s.find_first_not_of(' '));
      return s;
    };
    char* end = nullptr;
    const std::string c = trim(code);
    const long number = std::strtol(c.c_str(), &end, 10);
    if (c.empty() || *end != '\0') return std::nullopt;
    dxf.push_back({static_cast<int>(number), trim(value)});
  }
  return dxf;
}

void WriteDxf(const Dxf& dxf, const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  for (const Pair& p : dxf) out << p.code << '\n' << p.value << '\n';
}

// An entity (or table record): its pairs [begin, end), the section it lies in and the block it belongs to.
struct Item {
  size_t begin, end;
  std::string type, section, block;
};

std::vector<Item> Items(const Dxf& dxf) {
  std::vector<Item> items;
  std::string section, block;
  for (size_t i = 0; i < dxf.size(); ++i) {
    if (dxf[i].code != 0) continue;
    const std::string& type = dxf[i].value;
    if (type == "SECTION" && i + 1 < dxf.size()) section = dxf[i + 1].value;
    size_t end = i + 1;
    while (end < dxf.size() && dxf[end].code != 0) ++end;
    if (type == "BLOCK")
      for (size_t j = i + 1; j < end; ++j)
        if (dxf[j].code == 2) block = dxf[j].value;
    items.push_back({i, end, type, section, type == "BLOCK" || type == "ENDBLK" ? "" : block});
    if (type == "ENDBLK") block.clear();
  }
  return items;
}

std::optional<size_t> Find(const Dxf& dxf, const Item& item, int code) {
  for (size_t i = item.begin + 1; i < item.end; ++i)
    if (dxf[i].code == code) return i;
  return std::nullopt;
}

std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

// Sets an entity's group, adding it after the layer (code 8) when it has none.
void Set(Dxf& dxf, const Item& item, int code, const std::string& value) {
  if (const auto at = Find(dxf, item, code)) {
    dxf[*at].value = value;
    return;
  }
  const auto layer = Find(dxf, item, 8);
  dxf.insert(dxf.begin() + static_cast<long>(layer ? *layer + 1 : item.end), {code, value});
}

bool Is(const Item& item, const char* type) { return item.type == type; }
bool InModelEntities(const Item& item) { return item.section == "ENTITIES"; }

struct Fault {
  std::string row; // the row it must fail
  std::string what;
  // Edits the drawing; false when the drawing offers nothing to edit (the table is out of date).
  std::function<bool(Dxf&)> edit;
  // Why the check does not see it yet (empty: it must): the test fails once it does, so that the mark goes.
  std::string unseen = {};
};

// Drops the n-th entity of a type in the ENTITIES section.
bool DropNth(Dxf& dxf, const char* type, size_t n) {
  size_t seen = 0;
  for (const Item& item : Items(dxf))
    if (InModelEntities(item) && Is(item, type) && seen++ == n) {
      dxf.erase(dxf.begin() + static_cast<long>(item.begin), dxf.begin() + static_cast<long>(item.end));
      return true;
    }
  return false;
}

bool ScaleHeader(Dxf& dxf, const std::string& variable, double factor) {
  for (size_t i = 0; i + 1 < dxf.size(); ++i)
    if (dxf[i].code == 9 && dxf[i].value == variable) {
      dxf[i + 1].value = Number(std::atof(dxf[i + 1].value.c_str()) * factor);
      return true;
    }
  return false;
}

// Every entity of the section's items (back to front, so that insertions keep earlier items in place).
template <class Edit>
int ForEach(Dxf& dxf, const std::function<bool(const Item&)>& which, Edit edit) {
  const auto items = Items(dxf);
  int n = 0;
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (which(*it)) {
      edit(*it);
      ++n;
    }
  return n;
}

std::vector<Fault> Faults() {
  std::vector<Fault> faults;
  faults.push_back(
      {"corpus/ezdxf/hatches_1.dxf", "one hatch of many dropped", [](Dxf& d) { return DropNth(d, "HATCH", 9); }});
  // A drawing of centre lines, their dashes most of its ink (on the bracket sample they are a few hundredths of it).
  faults.push_back(
      {"corpus/repro/centre_lines_fit.dxf", "$LTSCALE x10", [](Dxf& d) { return ScaleHeader(d, "$LTSCALE", 10.0); }});
  faults.push_back({"corpus/repro/mtext_colours.dxf", "MTEXT forced to colour 7", [](Dxf& d) {
                      return ForEach(
                                 d, [](const Item& i) { return InModelEntities(i) && Is(i, "MTEXT"); },
                                 [&](const Item& i) {
                                   if (const auto tc = Find(d, i, 420)) d.erase(d.begin() + static_cast<long>(*tc));
                                   Set(d, i, 62, "7");
                                 }) > 0;
                    }});
  faults.push_back(
      {"corpus/libredwg/r2.6/dim.dxf", "the text of a dimension's block deleted", [](Dxf& d) {
         std::set<std::string> blocks;
         for (const Item& i : Items(d))
           if (InModelEntities(i) && Is(i, "DIMENSION"))
             if (const auto name = Find(d, i, 2)) blocks.insert(d[*name].value);
         return ForEach(
                    d,
                    [&](const Item& i) {
                      return i.section == "BLOCKS" && blocks.count(i.block) && (Is(i, "MTEXT") || Is(i, "TEXT"));
                    },
                    [&](const Item& i) {
                      d.erase(d.begin() + static_cast<long>(i.begin), d.begin() + static_cast<long>(i.end));
                    }) > 0;
       }});
  faults.push_back(
      {"corpus/ezdxf/text_alignments.dxf", "every entity moved by a tenth of the drawing's size", [](Dxf& d) {
         // The drawing's size from its points; each point moved, vectors and distances kept.
         double lo = 1e300, hi = -1e300;
         for (const Item& i : Items(d))
           if (InModelEntities(i))
             for (size_t j = i.begin; j < i.end; ++j)
               if (d[j].code >= 10 && d[j].code <= 18) {
                 lo = std::min(lo, std::atof(d[j].value.c_str()));
                 hi = std::max(hi, std::atof(d[j].value.c_str()));
               }
         const double shift = (hi - lo) / 10.0;
         return ForEach(d, InModelEntities,
                        [&](const Item& i) {
                          const bool vectors = Is(i, "MTEXT") || Is(i, "ELLIPSE") || Is(i, "XLINE") || Is(i, "RAY");
                          for (size_t j = i.begin; j < i.end; ++j)
                            if ((d[j].code >= 10 && d[j].code <= 18 && !(vectors && d[j].code == 11)) ||
                                (d[j].code >= 20 && d[j].code <= 28 && !(vectors && d[j].code == 21)))
                              d[j].value = Number(std::atof(d[j].value.c_str()) + shift);
                        }) > 0 &&
                hi > lo;
       }});
  faults.push_back({"corpus/ezdxf/text_fonts.dxf", "text width factors x2", [](Dxf& d) {
                      return ForEach(
                                 d, [](const Item& i) { return InModelEntities(i) && Is(i, "TEXT"); },
                                 [&](const Item& i) {
                                   const auto w = Find(d, i, 41);
                                   Set(d, i, 41, Number((w ? std::atof(d[*w].value.c_str()) : 1.0) * 2.0));
                                 }) > 0;
                    }});
  faults.push_back({"corpus/ezdxf/colors.dxf", "one layer's entities moved to layer 0", [](Dxf& d) {
                      return ForEach(
                                 d,
                                 [&](const Item& i) {
                                   const auto layer = Find(d, i, 8);
                                   return InModelEntities(i) && layer && d[*layer].value == "RED";
                                 },
                                 [&](const Item& i) { d[*Find(d, i, 8)].value = std::string(1, '0'); }) > 0;
                    }});
  faults.push_back({"corpus/ezdxf/colors.dxf", "a layer's colour 7 given true-colour white", [](Dxf& d) {
                      return ForEach(
                                 d,
                                 [&](const Item& i) {
                                   const auto name = Find(d, i, 2);
                                   return i.section == "TABLES" && Is(i, "LAYER") && name && d[*name].value == "BLUE";
                                 },
                                 [&](const Item& i) {
                                   const auto colour = Find(d, i, 62);
                                   const bool off = colour && std::atoi(d[*colour].value.c_str()) < 0;
                                   Set(d, i, 420, "16777215");
                                   Set(d, i, 62, off ? "-7" : "7");
                                 }) > 0;
                    }});
  return faults;
}

// Runs the table: each fault on a copy of its row's drawing must fail that row. With `writeTo`, only writes the
// faulty drawings (DIR/N/<corpus path>) for another check to read. 0 every fault caught, 1 not.
int RunFaults(const Checker& checker, const std::map<std::string, Row>& rows, const std::optional<fs::path>& writeTo) {
  const auto faults = Faults();
  int result = 0, caught = 0, skipped = 0;
  const fs::path work = fs::temp_directory_path() / ("cadopen-fidelity-faults-" + std::to_string(::getpid()));
  for (size_t n = 0; n < faults.size(); ++n) {
    const Fault& fault = faults[n];
    const Key key = ParseKey(fault.row);
    const fs::path original = DrawingPath(key.drawing);
    const auto row = rows.find(fault.row);
    if (!fs::exists(original)) {
      std::printf("%-60s skipped: %s is absent\n", fault.what.c_str(), original.c_str());
      ++skipped;
      continue;
    }
    auto dxf = ReadDxf(original);
    if ((row == rows.end() && !writeTo) || !dxf || !fault.edit(*dxf)) {
      std::printf("%-60s FAIL: %s has no row, is no ASCII DXF or offers nothing to edit\n", fault.what.c_str(),
                  fault.row.c_str());
      result = 1;
      continue;
    }
    // The copy keeps the drawing's path below its root (corpus/ or samples/).
    const fs::path copy =
        (writeTo ? *writeTo / std::to_string(n + 1) : work) / key.drawing.substr(key.drawing.find('/') + 1);
    fs::create_directories(copy.parent_path());
    // Pictures and fonts the drawing names beside itself come along.
    for (const auto& entry : fs::directory_iterator(original.parent_path()))
      if (entry.is_regular_file() && entry.path() != original && entry.path().extension() != ".dxf" &&
          entry.path().extension() != ".dwg")
        fs::copy_file(entry.path(), copy.parent_path() / entry.path().filename(), fs::copy_options::overwrite_existing);
    WriteDxf(*dxf, copy);
    if (writeTo) {
      std::printf("%zu  %s  %s\n", n + 1, fault.row.c_str(), fault.what.c_str());
      continue;
    }
    std::printf("---- %s, on %s\n", fault.what.c_str(), fault.row.c_str());
    std::fflush(stdout);
    const int one = checker.Check(row->second, copy);
    std::error_code ignored;
    fs::remove_all(work, ignored);
    if (one == 1) {
      ++caught;
      std::printf("  caught\n");
      if (!fault.unseen.empty()) {
        std::printf("  FAIL: marked unseen (%s), but caught: remove the mark\n", fault.unseen.c_str());
        result = 1;
      }
    } else if (!fault.unseen.empty()) {
      std::printf("  not caught, as marked: %s\n", fault.unseen.c_str());
    } else {
      std::printf("  NOT CAUGHT: the row passes with the fault\n");
      result = 1;
    }
  }
  if (!writeTo)
    std::printf("%d of %zu simulated faults caught%s\n", caught, faults.size() - skipped,
                skipped ? " (others skipped: no corpus)" : "");
  if (!writeTo && skipped == static_cast<int>(faults.size())) return kSkipped;
  return result;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: cadopen_fidelity FLOORS KEY... | --coverage | --faults [DIR]\n");
    return 2;
  }
  const fs::path table = argv[1];
  std::string error;
  const auto rows = ReadTable(table, kFigures, error);
  if (!error.empty()) {
    std::printf("%s\n", error.c_str());
    return 1;
  }
  const std::string first = argv[2];
  const auto refs = ReadReferences(table);
  if (first == "--coverage") {
    int result = 0;
    for (const auto& [key, ref] : refs)
      if (ref.drawn && rows.count(key) == 0) {
        std::printf("%s has a reference but no row in %s\n", key.c_str(), table.c_str());
        result = 1;
      }
    return result;
  }
  const Checker checker(table, refs, FindProgram("pdftoppm"));
  if (first == "--faults") return RunFaults(checker, rows, argc > 3 ? std::optional<fs::path>(argv[3]) : std::nullopt);
  return CheckRows(rows, table, {argv + 2, argv + argc}, [&](const Row& row) { return checker.Check(row); });
}
