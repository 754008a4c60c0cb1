#pragma once
// A story: runs of text, each with its glyph attributes, laid out on lines from the story's origin (0, 0), the
// start of the first baseline, y down. A line break (U+000A or U+2029) starts a new line 1.2 font sizes lower.

#include <string>
#include <vector>

#include "Geometry/PolyCurveDbl.h"
#include "Renderer/GlyphRun.h"
#include "Story/GlyphAtts.h"

namespace Story {

// Characters of a run, from UTF-8 (length -1: up to the terminating zero). Invalid bytes become U+FFFD.
class GlyphString {
public:
  GlyphString(const char* utf8, long length = -1);
  const std::u32string& GetChars() const { return m_chars; }

private:
  std::u32string m_chars;
};

class ParagraphAtts : public Kernel::Countable {};

enum StoryChangeType : int { StoryChangeTypeAll = 0 };

// What changed in a story, for a node to lay it out again.
class StoryChange {
public:
  explicit StoryChange(StoryChangeType type) : m_type(type) {}
  StoryChangeType GetType() const { return m_type; }

private:
  StoryChangeType m_type;
};

// One drawable piece of a laid-out story: the glyphs of a run (the face's own outlines, each placed by the run's
// map and its origin) and its underline and strike-through bars, in story space, with how to paint them.
//
// Glyphs of outline faces and the bars are filled with the glyph fill, or outlined by the pen (outline fill and
// line style) when there is no glyph fill: never both, so a filled glyph keeps its own shape. Glyphs of
// single-stroke faces are their centre lines, drawn with the pen (or, without one, in the glyph fill's colour by
// a pen kDefaultStrokePerCapHeight of their capital height wide), never wider than kMaxStrokePerCapHeight of
// their capital height, so that small text stays open.
struct StoryShape {
  static constexpr double kMaxStrokePerCapHeight = 1.0 / 8.0;
  static constexpr double kDefaultStrokePerCapHeight = 1.0 / 10.0;

  Renderer::GlyphRun glyphs;                                   // of outline faces
  Renderer::GlyphRun strokes;                                  // of single-stroke faces, placed by the same map
  Kernel::Counted<Geometry::PolyCurveDbl> curves;              // the bars; never null, often empty
  Kernel::Counted<const Renderer::FillDescriptor> fill;        // null: not filled
  Kernel::Counted<const Renderer::FillDescriptor> outlineFill; // null: not stroked
  Kernel::Counted<const Renderer::LineStyleDescriptor> outlineStyle;

  // Glyphs and bars as placed curves (copies): for clip areas and measuring, not for drawing.
  Kernel::Counted<Geometry::PolyCurveDbl> GetCurves() const;
  Kernel::RectT<double> GetBounds() const;
  // The capital height of the single-stroke glyphs as a vector in story space (up the glyphs' own y axis); zero
  // without any.
  Kernel::PointT<double> GetStrokeCapHeight() const;
  // The width of the pen single-stroke glyphs are drawn with, for a pen of `penWidth` (0 for none) and a capital
  // height of `capHeight`, both measured on the page.
  static double StrokeWidth(double penWidth, double capHeight);
};

class Story : public Kernel::Countable {
public:
  struct Run {
    std::u32string chars;
    Kernel::Counted<const GlyphAtts> atts;
    Kernel::Counted<const ParagraphAtts> paragraph;
  };

  Story() = default;

  // A run with null attributes takes the default attributes.
  void AppendText(const GlyphString& text, Kernel::Counted<const GlyphAtts> atts,
                  Kernel::Counted<const ParagraphAtts> paragraph = nullptr);
  Kernel::Counted<Story> Clone() const { return Kernel::MakeCounted<Story>(*this); }

  const std::vector<Run>& GetRuns() const { return m_runs; }
  Kernel::StringUtf8 GetText() const;
  bool IsEmpty() const;

  // The laid-out story: glyph outlines per run (and underline and strike-through bars), in run order.
  std::vector<StoryShape> Layout() const;
  // How far the pen moves along the longest line: the story's advance width, spaces included.
  double GetAdvanceWidth() const;
  // The exact bounds of the laid-out outlines; EmptyRectDbl() for a story without ink.
  Kernel::RectT<double> GetInkBounds() const;

private:
  std::vector<Run> m_runs;
};

} // namespace Story
