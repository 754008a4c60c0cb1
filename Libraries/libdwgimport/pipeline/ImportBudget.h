#pragma once
// The work one import may do, bounded by what its file holds. Every piece of work the translation makes is paid
// for before it is done: entities visited (every viewport's walk of model space, every copy a block reference or an
// array makes), drawn segments (pattern lines, dashes, curve pieces), glyphs, picture pixels, polygon clipping by
// its vertices and crossings, and drawing the page (pixels covered, dashes stroked), each weighed by what it costs.
//
// Time is counted per sheet: each layout the import builds has its own allowance, so that a document of six sheets
// may take what six imports of one sheet each would. The allowance holds a floor that any small drawing may use
// plus an allowance for what the file holds (its objects: entities, vertices, records), never more than its size
// allows, so that a real drawing never meets it while a file of a few hundred bytes, or one padded to look large,
// cannot ask for millions of dashes. Memory is counted apart, in bytes, over the whole import, since every sheet is
// held until the document is written: what the nodes of all sheets hold stays within a floor plus a multiple of the
// file's size, less what the reader keeps of it.
//
// Work is paid before it is done where its size is known beforehand (a block's entities before its walk, a text's
// characters before its layout, a picture's pixels before it is decoded); what the budget cannot pay for is left
// out and tallied by kind for the import's warning. Counts saturate rather than wrap.

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

class Node;
namespace Geometry {
class PolyCurveDbl;
}

namespace DwgImport {

class ImportBudget {
public:
  // Tests: an entity's extents held against a viewport's window before it is walked.
  enum class Work : std::size_t {
    Entities,
    Segments,
    Glyphs,
    Pixels,
    CoveredKilopixels,
    StrokedKilopixels,
    Dashes,
    Tests,
    Crossings
  };
  static constexpr std::size_t kWorkKinds = 9;

  // What the translation leaves out or draws more simply when the budget cannot pay for it, as the warning names
  // it: entities, hatch patterns, texts, pictures and hatch fills (whose boundaries' clipping it cannot pay for)
  // left out; entities not drawn for what they would cost to draw (the pixels they cover, the dashes they make);
  // lines drawn solid rather than dashed; wide polylines whose overlapping pieces are kept apart (the same fill).
  enum class Cut : std::size_t { Entities, HatchPatterns, Texts, Pictures, HatchFills, Drawn, Linetypes, Unions };
  static constexpr std::size_t kCutKinds = 8;

  // The cost of one piece of work of each kind, in sixteenths of a unit. A unit is about what one drawn segment
  // costs from the drawing to the written page: about a microsecond and 200 bytes at the peak. An entity visit
  // makes a node, which costs six times that in time and nine in memory; a glyph is laid out and written with its
  // outline, twice a segment's time; a pixel is decoded, held and drawn. Drawing an image covers pixels at about
  // a quarter of a nanosecond each (a unit buys 4 Ki of them), strokes a thin line at about 30 nanoseconds a pixel
  // of its length (a Ki pixel of length is 32 units), and a dash of a dashed line in about eight units' time. What
  // a stroke costs besides its length (its node, its segments) is paid by the entity's visit: a short stroke pays
  // only the pixels it is long (see DrawingCost).
  // A window test reads an entity's extents: about a segment's time. A path whose edges cross each other costs the
  // rasteriser half a unit for each crossing, as it keeps its edges in order along every row (a star of 3,001
  // points, some three million crossings, takes 1.4 s at 300 dpi).
  static constexpr std::array<std::uint64_t, kWorkKinds> kSixteenthsPerPiece = {96, 16, 32, 1, 4, 512, 128, 16, 8};
  // Every import may spend this much whatever its size (about half a second and 40 MB at the weights above),
  // and more for what its file holds: kUnitsPerObject for each object the reader made of it and for each point or
  // character an object holds past its first (a short label of eight characters earns eight times a line's
  // allowance, as it costs eight glyphs), but never more than kUnitsPerByte for each byte, which keeps the whole
  // within 0.3 s a megabyte. Dense real drawings (floor plans of short lines and labels) spend about a tenth of a
  // unit a byte.
  static constexpr std::uint64_t kFloorUnits = 200'000;
  static constexpr std::uint64_t kUnitsPerObject = 16;
  static constexpr double kUnitsPerByte = 0.25;
  // A picture's own file pays for its pixels at this much a byte: a compressed photograph holds far more than a
  // drawing's bytes do, and decodes in time that grows with its pixels alone.
  static constexpr std::uint64_t kPictureUnitsPerByte = 8;

  // The drawn segments a glyph's price covers: single-stroke glyphs of font files pay for the segments they draw
  // past this as segments (real fonts draw a few dozen a glyph).
  static constexpr std::uint64_t kSegmentsInAGlyph = 1000;

  // What the import's nodes may hold, in bytes: a floor (what the rule allows any drawing, less what the program
  // holds before it reads) plus kMemoryBytesPerByte for each byte of the file, less what the reader keeps of it
  // (about kReaderBytesPerObject for each object). The bytes each piece of work leaves held until the document is
  // written: a node of an entity visited, a point of a segment, a glyph's place and outline, a picture's pixel in
  // its decoded copy and its copy for the output. Drawing leaves nothing held.
  static constexpr std::uint64_t kMemoryFloorBytes = 150ull << 20;
  static constexpr std::uint64_t kMemoryBytesPerByte = 15;
  static constexpr std::uint64_t kReaderBytesPerObject = 150;
  static constexpr std::array<std::uint64_t, kWorkKinds> kBytesPerPiece = {600, 48, 160, 8, 0, 0, 0, 0, 0};

  // The budget of a file of inputBytes bytes from which the reader made `objects` objects (counting the points
  // and characters they hold: a spline of a million control points is a million objects, a text of twelve
  // characters twelve).
  ImportBudget(std::uint64_t inputBytes, std::uint64_t objects);
  // A budget of exactly limitUnits units a sheet and memoryBytes bytes (tests reach it with small drawings).
  static ImportBudget WithLimit(std::uint64_t limitUnits, std::uint64_t memoryBytes = ~std::uint64_t(0));
  // A budget that never refuses (drawings the user trusts); the work is still counted.
  static ImportBudget Unlimited();

  // Starts the next sheet: its time is counted afresh, the memory its nodes hold adds to what earlier sheets hold.
  void StartSheet();

  // Pays for count pieces of work: true when the rest of the budget covers them, else false and nothing is spent.
  bool Pay(Work kind, std::uint64_t count);
  // Pays for several kinds of work at once, or for none.
  bool Pay(std::initializer_list<std::pair<Work, std::uint64_t>> work);
  // True when the rest of the budget would cover count pieces of work; nothing is spent.
  bool CanPay(Work kind, std::uint64_t count) const;
  // How many pieces of work of a kind the rest of the budget covers.
  std::uint64_t Affordable(Work kind) const;

  // Tallies count things of a kind left out for want of budget.
  void LeaveOut(Cut kind, std::uint64_t count = 1);
  std::uint64_t LeftOut(Cut kind) const { return m_leftOut[static_cast<std::size_t>(kind)]; }
  // True once anything was left out for want of budget.
  bool WasExceeded() const;

  // A sheet's allowance, and the most any sheet spent of it so far.
  std::uint64_t LimitUnits() const { return m_limit / 16; }
  std::uint64_t SpentUnits() const { return std::max(m_spent, m_mostSpent) / 16; }
  std::uint64_t MemoryLimitBytes() const { return m_memoryLimit; }
  std::uint64_t MemorySpentBytes() const { return m_memorySpent; }
  bool IsUnlimited() const { return m_unlimited; }
  std::uint64_t InputBytes() const { return m_inputBytes; }
  std::uint64_t Spent(Work kind) const { return m_pieces[static_cast<std::size_t>(kind)]; }

  // One line for the import's warning naming what was left out; empty when nothing was.
  std::string Describe() const;

  // Pays for decoding a picture of that many pixels read from a file of fileBytes bytes. The picture's own file
  // pays first, as the drawing's file pays for the drawing: a real photograph is never refused, while a small file
  // that unpacks to a huge picture is. Only the picture's pixels draw on that share.
  bool PayForPicture(std::uint64_t pixels, std::uint64_t fileBytes);

  // The work a node and everything below it holds: segments of its curves and glyphs of its texts (entities are
  // paid for by the walk that visits them, pictures once when decoded, however often they are placed).
  struct NodeWork {
    std::uint64_t segments = 0;
    std::uint64_t glyphs = 0;
  };
  static NodeWork Measure(const Node& node);
  // The drawn segments of curves.
  static std::uint64_t Segments(const Geometry::PolyCurveDbl& curves);
  // Pays for everything a node holds, or for nothing.
  bool PayFor(const NodeWork& work);

private:
  ImportBudget() = default;
  static std::uint64_t Cost(Work kind, std::uint64_t count);
  static std::uint64_t Bytes(Work kind, std::uint64_t count);
  // True when the rest of the sheet's time and of the import's memory cover both.
  bool Covers(std::uint64_t sixteenths, std::uint64_t bytes) const;
  void Charge(std::uint64_t sixteenths, std::uint64_t bytes);
  void Count(Work kind, std::uint64_t count);

  std::uint64_t m_inputBytes = 0;
  // In sixteenths of a unit: a sheet's allowance, what this sheet spent, the most an earlier sheet spent.
  std::uint64_t m_limit = 0;
  std::uint64_t m_spent = 0;
  std::uint64_t m_mostSpent = 0;
  std::uint64_t m_memoryLimit = ~std::uint64_t(0);
  std::uint64_t m_memorySpent = 0;
  bool m_unlimited = false;
  std::array<std::uint64_t, kWorkKinds> m_pieces{};
  std::array<std::uint64_t, kCutKinds> m_leftOut{};
};

// Adds without wrapping: a count of what a cap left out never turns small.
constexpr std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) { return a > ~b ? ~std::uint64_t(0) : a + b; }
constexpr std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > ~std::uint64_t(0) / b ? ~std::uint64_t(0) : a * b;
}

} // namespace DwgImport
