#pragma once
// The work one import may do, bounded by what its file holds. Every piece of work the translation makes is paid
// for before it is done: entities visited (every viewport's walk of model space, every copy a block reference or an
// array makes), drawn segments (pattern lines, dashes, curve pieces), glyphs, picture pixels, polygon clipping by
// its vertices and crossings, and drawing the page (pixels covered, dashes stroked), each weighed by what it costs.
//
// Time is counted per sheet, in the rule's own currency: each piece of work is paid at the processor time it was
// measured to take (the table of weights below), and each layout the import builds has an allowance of its own,
// the rule's processor time for a file of its size less what reading the file was charged, so that a document of
// six sheets may take what six imports of one sheet each would, and none more than the rule. Reading is charged
// by what the reader made (the file's bytes and the objects it made of them) rather than timed: the same drawing
// gets the same allowance on every machine and under any load, so that what a drawing loses to its limits never
// depends on how busy the machine was. Memory is counted apart, in bytes, over the whole import, since every
// sheet is held until the document is written: what the nodes of all sheets hold stays within a floor plus a
// multiple of the file's size, less what the reader keeps of it.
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

// What one piece of work of each kind costs: the processor time it takes from the drawing to the written page, in
// nanoseconds (a unit of the budget is one of them), and the bytes it leaves held until the document is written
// (drawing leaves nothing held). Each was measured by bench/weights/measure, which runs cadopen on two sizes of a
// small drawing that asks for little but that kind of work, as PNG at 300 dpi and as PDF, and takes the difference
// in processor time (the least of three runs each), less what the other kinds of this table account for, over the
// difference in pieces; a weight is the costlier output's, rounded up. Measured on an 8-core x86-64 machine shared
// with other builds (as CI's is), where the benchmark fails when one is off by more than twice.
struct BudgetWeight {
  std::uint64_t nanoseconds;
  std::uint64_t bytes;
};
struct BudgetWeights {
  // An entity visited, which makes a node (with its pen, place and stroke): copies of a block of one short line by
  // an array insert, 20,000 against 100,000 (5.9 to 7.6 us as PNG, 3.6 to 8.2 as PDF).
  BudgetWeight entity{6500, 600};
  // A drawn segment of a curve, made, held and drawn: copies of a block of a 1,000-vertex staircase a few pixels
  // wide, 100 against 2,000 (0.32 to 0.37 us either way).
  BudgetWeight segment{360, 48};
  // A curve of a path past its first (a dash of a hatch's pattern), made, held and drawn as a piece of its own: the
  // stroker starts it afresh and caps both its ends. A hatch of a dashed pattern over the page, dashes of 1.75
  // against 0.35 pixels (140,000 against 700,000 pieces), less their segments (15 to 18 us as PNG, 2 as PDF).
  BudgetWeight piece{18000, 100};
  // A glyph laid out and written with its outline: copies of a block of a text of 100 small characters, 200
  // against 5,000 (0.8 to 1.2 us as PNG, 0.6 as PDF).
  BudgetWeight glyph{1000, 160};
  // A pixel of a picture, decoded, held and drawn: an uncompressed picture placed small, 1,000 against 3,000
  // pixels a side (41 to 93 ns as PNG, 28 to 48 as PDF).
  BudgetWeight pixel{60, 8};
  // A Ki pixel covered by a fill, a text's or picture's box or a stroke's width: solids over the whole page, 50
  // against 250 (170 to 380 ns as PNG; a PDF pays nothing for them).
  BudgetWeight coveredKilopixel{280, 0};
  // A Ki pixel of a stroke's length: thin lines across the page, 500 against 2,500 (29 to 64 us as PNG).
  BudgetWeight strokedKilopixel{40000, 0};
  // A dash of a dashed line: lines across the page in a pattern of a dash and a gap of 3.5 pixels each, 20
  // against 100 (10 to 29 us as PNG).
  BudgetWeight dash{18000, 0};
  // An entity's extents held against a viewport's window, then passed over: 10 against 100 viewports on empty
  // windows of a model of 5,000 short lines (0.26 to 0.32 us as PNG, 0.2 as PDF).
  BudgetWeight windowTest{320, 0};
  // A crossing of a path's edges with each other, which the rasteriser pays keeping its edges in order along
  // every row: a stroked star across the page of 1,001 against 2,501 points (0.14 to 0.31 us as PNG).
  BudgetWeight crossing{220, 0};
  // Reading, charged to every sheet's allowance by what the reader made: a byte of the file (comments, 100 KB
  // against 64 MB: about 1 ns), and an object with each point or character it holds past its first (points of a
  // block nothing inserts, 20,000 against 1,000,000: 0.7 to 1.4 us), which the reader also keeps in memory.
  BudgetWeight readByte{1, 0};
  BudgetWeight readObject{1400, 150};
  // A point or character an object holds past its first is read as an object is, but kept in a point's 16 bytes
  // and its share of the list's slack (a polyline of 9 M vertices: 0.92 GB at its peak).
  BudgetWeight readPart{1400, 32};
  // A run of a drawing of one line, less that line: the program's start, an A4 sheet at 300 dpi cleared and
  // written (0.35 to 0.38 s as PNG, 0.03 to 0.04 s as PDF), charged to every sheet's allowance as reading is.
  BudgetWeight sheet{360'000'000, 0};
};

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
    Crossings,
    Pieces
  };
  static constexpr std::size_t kWorkKinds = 10;

  // What the translation leaves out or draws more simply when the budget cannot pay for it, as the warning names
  // it: entities, hatch patterns, texts, pictures and hatch fills (whose boundaries' clipping it cannot pay for)
  // left out; entities not drawn for what they would cost to draw (the pixels they cover, the dashes they make);
  // lines drawn solid rather than dashed; wide polylines whose overlapping pieces are kept apart (the same fill).
  enum class Cut : std::size_t { Entities, HatchPatterns, Texts, Pictures, HatchFills, Drawn, Linetypes, Unions };
  static constexpr std::size_t kCutKinds = 8;

  using Weight = BudgetWeight;
  static constexpr BudgetWeights kWeights{};
  static constexpr const Weight& WeightOf(Work kind) {
    switch (kind) {
      case Work::Entities: return kWeights.entity;
      case Work::Segments: return kWeights.segment;
      case Work::Glyphs: return kWeights.glyph;
      case Work::Pixels: return kWeights.pixel;
      case Work::CoveredKilopixels: return kWeights.coveredKilopixel;
      case Work::StrokedKilopixels: return kWeights.strokedKilopixel;
      case Work::Dashes: return kWeights.dash;
      case Work::Tests: return kWeights.windowTest;
      case Work::Crossings: return kWeights.crossing;
      case Work::Pieces: return kWeights.piece;
    }
    return kWeights.entity;
  }

  // The rule every sheet keeps to: 2 s of processor time and 0.3 s for each MB of the file. A sheet's allowance is
  // a third of what the rule leaves once reading the file and a sheet that draws nothing are paid: the rest is the
  // margin for a machine slower or busier than the one the weights were measured on, for weights that the
  // benchmark holds within twice, and for work the table weighs low (40,000 long lines each on a layer of its own
  // cost about twice what they are charged). Never less than kLeastShare of the rule: the reading charge is an estimate, and
  // a sheet keeps something to draw with.
  static constexpr std::uint64_t kRuleNanoseconds = 2'000'000'000;
  static constexpr double kRuleNanosecondsPerByte = 0.3e9 / (1 << 20);
  static constexpr double kMargin = 3.0;
  static constexpr double kLeastShare = 0.1;
  // A picture's own file pays for its pixels at this many a byte: a compressed photograph holds far more than a
  // drawing's bytes do, and decodes in time that grows with its pixels alone.
  static constexpr std::uint64_t kPicturePixelsPerByte = 128;

  // The drawn segments a glyph's price covers: single-stroke glyphs of font files pay for the segments they draw
  // past this as segments (real fonts draw a few dozen a glyph).
  static constexpr std::uint64_t kSegmentsInAGlyph = 1000;

  // What the import's nodes may hold, in bytes: a floor (what the rule allows any drawing, less what the program
  // holds before it reads) plus kMemoryBytesPerByte for each byte of the file, less what the reader keeps of it
  // (kWeights.readObject.bytes for each object, kWeights.readPart.bytes for each point or character it holds).
  static constexpr std::uint64_t kMemoryFloorBytes = 150ull << 20;
  static constexpr std::uint64_t kMemoryBytesPerByte = 15;

  // The budget of a file of inputBytes bytes from which the reader made `objects` objects (counting the points
  // and characters they hold: a spline of a million control points is a million objects, a text of twelve
  // characters twelve), `parts` of which are such points and characters, held in kWeights.readPart.bytes each.
  ImportBudget(std::uint64_t inputBytes, std::uint64_t objects, std::uint64_t parts = 0);
  // A budget of exactly limitNanoseconds a sheet and memoryBytes bytes (tests reach it with small drawings).
  static ImportBudget WithLimit(std::uint64_t limitNanoseconds, std::uint64_t memoryBytes = ~std::uint64_t(0));
  // A budget that never refuses (drawings the user trusts); the work, and what was read, is still counted.
  static ImportBudget Unlimited(std::uint64_t inputBytes = 0, std::uint64_t objects = 0);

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
  std::uint64_t LimitNanoseconds() const { return m_limit; }
  std::uint64_t SpentNanoseconds() const { return std::max(m_spent, m_mostSpent); }
  // What reading the file was charged, before any sheet (a sheet that draws nothing included).
  std::uint64_t ReadingNanoseconds() const { return m_reading; }
  std::uint64_t ReadObjects() const { return m_objects; }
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
    std::uint64_t pieces = 0; // curves of a path past its first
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
  bool Covers(std::uint64_t nanoseconds, std::uint64_t bytes) const;
  void Charge(std::uint64_t nanoseconds, std::uint64_t bytes);
  void Count(Work kind, std::uint64_t count);

  std::uint64_t m_inputBytes = 0;
  std::uint64_t m_objects = 0;
  // In nanoseconds: what reading was charged, a sheet's allowance, what this sheet spent, the most an earlier
  // sheet spent.
  std::uint64_t m_reading = 0;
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
