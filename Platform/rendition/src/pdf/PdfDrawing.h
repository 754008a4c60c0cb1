#pragma once
// The PDF writer's drawing, which PdfRenderTarget hands its calls to: each page's content is compressed as it is
// drawn, pictures, fonts and shadings are written as objects of their own. Filled text of installed faces is text
// of Type 3 fonts made from the glyph outlines (searchable); the characters of stroked single-stroke text are
// written as invisible text over the strokes.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Kernel/FileReplacement.h"
#include "Renderer/FileRenderTarget.h"
#include "Renderer/RenderTarget.h"

namespace Renderer {

class PdfFile;
class PdfFonts;
class PdfDeflater;

class PdfDrawing : public RenderTarget {
public:
  // Writes to `file` (nothing when canWrite is false: the drawing is then invalid), at the owner's resolution.
  PdfDrawing(Kernel::FileReplacement& file, bool canWrite, const FileRenderTarget& owner, double width, double height);
  ~PdfDrawing() override;
  // Ends the current page and starts a new one of the given size.
  void NewPage(double width, double height);
  // The document's title and the program that made it, in its metadata (UTF-8; empty ones are left out).
  void SetMetadata(const std::string& title, const std::string& creator);

  bool IsValid() const override;
  bool RanOutOfMemory() const override { return m_outOfMemory; }
  void Save() override;
  void Restore() override;
  void Transform(const Raster::AffineTransform::Params& m) override;
  void SetTransform(const Raster::AffineTransform::Params& m) override;
  double GetPenLength(Kernel::PointT<double> v) const override;
  void ClipToCurves(const Geometry::PolyCurveDbl& curves, FillRule rule = FillRule::NonZero) override;
  void ClipToUnion(const std::vector<Kernel::Counted<const Geometry::PolyCurveDbl>>& areas) override;
  void FillCurves(const Geometry::PolyCurveDbl& curves, const FillDescriptor& fill, double opacity = 1.0,
                  FillRule rule = FillRule::NonZero) override;
  void StrokeCurves(const Geometry::PolyCurveDbl& curves, const LineStyleDescriptor& lineStyle,
                    const FillDescriptor& pen, double opacity = 1.0) override;
  // The run as one path: the front hands only runs that may be drawn so.
  void StrokeCurvesRun(const std::vector<StrokePart>& parts, const LineStyleDescriptor& lineStyle,
                       const FillDescriptor& pen) override;
  bool JoinsStrokeRuns() const override { return true; }
  void FillGlyphs(const GlyphRun& run, const FillDescriptor& fill, double opacity = 1.0) override;
  void StrokeGlyphs(const GlyphRun& run, const LineStyleDescriptor& lineStyle, const FillDescriptor& pen,
                    double opacity = 1.0) override;
  void DrawImage(const ImagePixels& pixels, double opacity = 1.0) override;
  void DrawImage(const Kernel::Counted<const ImagePixels>& pixels, double opacity = 1.0) override;
  void Clear(Pixel pixel) override;
  void FillBackground(const Kernel::RectT<double>& page, Pixel colour) override;

  // Writes the rest of the file; a failure is recorded on the file.
  void Close();

private:
  Kernel::FileReplacement& File() { return m_output; }
  double GetResolution() const { return m_owner.GetResolution(); }
  using Params = Raster::AffineTransform::Params;
  // What a fill or stroke draws: curves, or the outlines of a glyph run.
  struct PathSource {
    const Geometry::PolyCurveDbl* curves = nullptr;
    const GlyphRun* glyphs = nullptr;
  };
  // Runs a drawing step; running out of memory ends the drawing (RanOutOfMemory).
  template <typename Step>
  void Guarded(Step&& step);
  bool Drawing() const; // valid, and something drawn now can show
  void StartPage(double width, double height);
  void EndPage();
  // Content of the current page.
  void Put(std::string_view text);
  void PutNumber(double v, int decimals = 3);
  void PutMatrix(const Params& m, int decimals = 3); // six numbers, PDF's order
  // Writes q when the current Save has not yet written one (before a clip changes the state Restore restores).
  void OpenSaved();
  // A q of our own, and the Q of `levels` of them.
  void Push();
  void Pop(int levels);
  // Writes the path of the source, mapped to the page (or by `out`, numbers with `decimals`); false when it has
  // no element. Merged paths leave out what the file's resolution cannot show.
  bool PutPath(const PathSource& source, bool merge, const Params* out = nullptr, int decimals = 3);
  // Sets what fills or strokes paint with: the number of q it opened (a gradient's soft mask), -1 when there is
  // nothing to paint with.
  int SetPaint(const FillDescriptor& fill, double opacity, bool stroke);
  void SetColour(Pixel p, double opacity, bool stroke);
  void SetAlpha(double alpha, bool stroke);
  void FillPath(const PathSource& source, const FillDescriptor& fill, double opacity, FillRule rule, bool merge);
  void StrokePath(const PathSource& source, const LineStyleDescriptor& lineStyle, const FillDescriptor& pen,
                  double opacity, bool merge);
  // Line width, caps, joins and dashes of the style in the pen's space, scaled by `scale` to the space the path is
  // written in.
  struct StrokeStyle {
    double width = 1.0;
    int cap = 0, join = 0;
    double miter = 10.0;
    std::string dash; // as written; empty for a solid line
    int decimals = 4; // of the width and dashes
  };
  StrokeStyle MakeStrokeStyle(const LineStyle& style, double width, double scale) const;
  void SetStrokeStyle(const StrokeStyle& style);
  // Glyph outlines stroked alike many times are written once, as a form placed by a translation wherever they
  // recur; the glyphs not placed that way are left in `rest`. False when the pen or the stroke does not allow it
  // (translucent, not solid, not centred).
  bool StampGlyphs(const GlyphRun& run, const LineStyleDescriptor& lineStyle, const FillDescriptor& pen, double opacity,
                   GlyphRun& rest);
  class Stamps;
  // The pen's space: the page of the last SetTransform, or the current space without one.
  Params PenMatrix() const;
  // A form of the content, its box and resources given; its index among the XObjects.
  int WriteForm(const std::string& content, const double (&box)[4], bool sharedResources);
  // The run as text of our fonts (blank: the fonts that show nothing).
  void ShowText(const GlyphRun& run, bool blank);
  // Writes a picture; its index among the XObjects.
  int WriteImage(const ImagePixels& pixels);
  // Writes the file the picture's pixels were decoded from, as it is, when a PDF can hold it so and its size is
  // the pixels'; its index among the XObjects, or -1.
  int WriteEncodedImage(const Raster::EncodedPicture& file, int width, int height);
  void PaintImage(int index, int width, int height, double opacity);
  std::string Name(char kind, int index) const;

  Kernel::FileReplacement& m_output;
  const FileRenderTarget& m_owner;
  std::unique_ptr<PdfFile> m_file;
  std::unique_ptr<PdfFonts> m_fonts;
  std::unique_ptr<PdfDeflater> m_deflater;
  bool m_outOfMemory = false;
  int m_catalog = 0, m_pages = 0, m_resources = 0;
  std::string m_title, m_creator;
  std::vector<int> m_pageObjects;
  double m_width = 0.0, m_height = 0.0;
  std::string m_content;    // the page's content not yet compressed
  std::string m_compressed; // the page's content compressed so far
  // The drawing state Save keeps and Restore brings back.
  struct State {
    Params ctm;
    bool collapsed = false;  // the transform is singular: nothing drawn shows
    bool clippedOut = false; // the clip is empty
    bool wroteQ = false;     // this level's q was written
  };
  State m_state;
  std::vector<State> m_saved;
  // The page transform last set with SetTransform. Strokes are drawn in it: a line's width and dashes are page
  // lengths, which the transforms of the nodes above it move and scale the outline by, never the pen.
  Params m_pen;
  bool m_hasPen = false;
  // What the content has set of the graphics state (q and Q keep and bring back the same).
  struct Written {
    std::int64_t fill = -1, stroke = -1;  // colours as 0xRRGGBB; -1 none yet (or a pattern)
    int fillAlpha = -1, strokeAlpha = -1; // ExtGState index; -1 opaque
    StrokeStyle line;
  };
  Written m_written;
  std::vector<Written> m_writtenSaved;
  // Resources shared by every page, by kind: ExtGStates (alpha by its thousandths, and soft masks), patterns,
  // XObjects (pictures and forms).
  std::map<std::pair<int, bool>, int> m_alphas; // (thousandths, stroke) -> ExtGState index
  std::vector<int> m_extGStates, m_patterns, m_xobjects;
  std::unique_ptr<Stamps> m_stamps;
  struct SharedImage {
    Kernel::Counted<const ImagePixels> pixels; // keeps the source's address unique
    int index = 0;
  };
  std::unordered_map<const void*, SharedImage> m_shared;
};

} // namespace Renderer
