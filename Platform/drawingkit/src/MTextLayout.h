#pragma once
// Multi-line text layout in four steps: the contents parsed into paragraphs of uniformly formatted runs
// (MTextParse.cpp), every character of a run measured, the paragraphs broken into lines at the defined width, and
// the lines placed in columns by the attachment point, run by run, as the fragments OdDbMText::explodeFragments
// hands out (MTextLayout.cpp). Lengths are in drawing units unless said otherwise.

#include <string>
#include <vector>

#include "DbText.h"

namespace DrawingKitDetail::MTextLayout {

// Which part of a stacked fraction a run is.
enum class StackPart { kNone, kTop, kBottom };

// The bar a stack is drawn with; kept on its top run.
enum class FractionBar {
  kNone,   // "^": the parts one above the other, as tolerances are written
  kLevel,  // "/": a horizontal bar between them
  kSlanted // "#": a bar from the foot of the bottom to the head of the top
};

struct RunStyle {
  OdString shxFont, typeface;
  bool bold = false, italic = false;
  double height = 1.0, widthFactor = 1.0, oblique = 0.0, tracking = 1.0;
  OdCmEntityColor color;
  bool underline = false, overline = false, strike = false;
};

struct Run {
  RunStyle style;
  std::wstring text;
  StackPart stack = StackPart::kNone;
  FractionBar bar = FractionBar::kNone;
  // On a bottom part: the run before it is its top. A stack with an empty part has one run only.
  bool belowTop = false;
  // Prefix sums of the characters' advances in drawing units: the width of [i, j) is cum[j] - cum[i].
  std::vector<double> cum;
  bool stacked() const { return stack != StackPart::kNone; }
  // Stacked parts are drawn smaller than the text around them.
  double scale() const { return stacked() ? 0.7 : 1.0; }
  double capsHeight() const { return style.height * scale(); }
  double width(size_t from, size_t to) const { return cum[to] - cum[from]; }
};

// How a paragraph's lines stand in the text's width: by the attachment point unless a code says otherwise.
// Justified lines are spread to the width (all but a paragraph's last); distributed ones are taken as justified.
enum class ParagraphAlign { kByAttachment, kLeft, kCenter, kRight, kJustified };

struct ParagraphProps {
  double indentFirst = 0.0, indentLeft = 0.0, indentRight = 0.0; // in text heights
  std::vector<double> tabs;                                      // tab stops in text heights, ascending
  ParagraphAlign align = ParagraphAlign::kByAttachment;
};

struct Paragraph {
  std::vector<Run> runs;
  ParagraphProps props;
  bool columnBreak = false; // \N before it
};

// Splits the contents into paragraphs of uniformly formatted runs, the format codes applied to `base`. Never
// fails: a code it does not know is kept as text, a bad parameter leaves the setting as it was.
std::vector<Paragraph> parse(const std::wstring& contents, const RunStyle& base);

// Fills every run's advances, from the calling thread's OdDbTextMetrics when there is one, else 0.6 of the height
// per character.
void measure(std::vector<Paragraph>& paragraphs);

// A laid-out piece of a run: characters [begin, end) of run `run` of paragraph `para`, starting at x.
struct Piece {
  size_t para = 0, run = 0, begin = 0, end = 0;
  double x = 0.0;
  double width = 0.0;
};

struct LaidLine {
  std::vector<Piece> pieces;
  size_t para = 0;
  bool lastOfParagraph = false;
  bool columnBreak = false;
  double height = 0.0;
  double right() const { return pieces.empty() ? 0.0 : pieces.back().x + pieces.back().width; }
};

// Breaks measured paragraphs into lines no wider than `width` (0: never), at spaces and between East Asian
// characters; a word longer than the width stands alone on its line. `baseHeight` is the text height the
// paragraphs' indents and tab stops are counted in.
std::vector<LaidLine> breakLines(const std::vector<Paragraph>& paragraphs, double width, double baseHeight);

// Breaks the measured paragraphs of `mtext` into lines at its width (or its column width), places the lines (in
// columns when it has them, by its attachment point, line spacing and direction) and calls `fragmentFn` for each
// piece in layout order while it returns non-zero.
void place(const OdDbMText& mtext, const std::vector<Paragraph>& paragraphs, const RunStyle& base,
           OdDbMTextEnum fragmentFn, void* param);

// Vertical text, as a vertical SHX style draws it: each paragraph a column of characters one under another,
// 5/3 of the text height apart and centred in a cell one height wide; the columns from left to right, the line
// spacing apart. The block stands by the attachment point; no line is broken. Each character is a fragment.
void placeVertical(const OdDbMText& mtext, const std::vector<Paragraph>& paragraphs, const RunStyle& base,
                   OdDbMTextEnum fragmentFn, void* param);

} // namespace DrawingKitDetail::MTextLayout
