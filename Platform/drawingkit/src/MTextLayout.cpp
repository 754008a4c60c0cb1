// Multi-line text measured, broken into lines and placed.
#include <algorithm>
#include <cmath>

#include "MTextLayout.h"

namespace DrawingKitDetail::MTextLayout {

// The characters' advances of every run, from the drawing program's metrics when it gave some.
void measure(std::vector<Paragraph>& paragraphs) {
  OdDbTextMetrics* metrics = OdDbTextMetricsScope::current();
  std::vector<double> advances;
  for (Paragraph& p : paragraphs)
    for (Run& r : p.runs) {
      const size_t n = r.text.size();
      const double h = r.capsHeight();
      advances.assign(n, 0.0);
      if (metrics && n)
        metrics->advances(r.style.typeface, r.style.shxFont, r.style.bold, r.style.italic, r.style.widthFactor,
                          r.style.tracking, r.text.data(), n, advances.data());
      else
        advances.assign(n, 0.6 * r.style.widthFactor * r.style.tracking);
      r.cum.resize(n + 1);
      r.cum[0] = 0.0;
      for (size_t i = 0; i < n; ++i) r.cum[i + 1] = r.cum[i] + (std::isfinite(advances[i]) ? advances[i] * h : 0.0);
    }
}

namespace {

// Characters between which a line may break without a space: the ideographs and syllables of East Asian text.
bool isCjk(wchar_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

class LineBreaker {
public:
  LineBreaker(const std::vector<Paragraph>& paragraphs, double width, double baseHeight)
      : m_paragraphs(paragraphs), m_width(width), m_base(baseHeight) {}

  std::vector<LaidLine> run() {
    for (size_t p = 0; p < m_paragraphs.size(); ++p) paragraph(p);
    return std::move(m_lines);
  }

private:
  void startLine(double x, bool columnBreak) {
    m_lines.emplace_back();
    m_lines.back().para = m_para;
    m_lines.back().columnBreak = columnBreak;
    m_lineStart = m_x = x;
    m_break = {};
    m_hasBreak = false;
  }

  // Ends the current piece (if any characters were added to it).
  void closePiece() {
    if (m_open && m_pieceEnd > m_pieceBegin) {
      const Run& r = m_paragraphs[m_para].runs[m_run];
      Piece piece{m_para, m_run, m_pieceBegin, m_pieceEnd, m_pieceX, r.width(m_pieceBegin, m_pieceEnd)};
      m_lines.back().pieces.push_back(piece);
    }
    m_open = false;
  }

  void openPiece(size_t begin) {
    m_open = true;
    m_pieceBegin = m_pieceEnd = begin;
    m_pieceX = m_x;
  }

  // Moves everything after the last break opportunity to a new line.
  void breakLine() {
    closePiece();
    LaidLine& line = m_lines.back();
    const Break b = m_break;
    std::vector<Piece> moved;
    if (b.piece < line.pieces.size()) {
      Piece& at = line.pieces[b.piece];
      if (b.charIndex > at.begin && b.charIndex < at.end) {
        Piece rest = at;
        rest.begin = b.charIndex;
        rest.x = b.x;
        moved.push_back(rest);
        at.end = b.charIndex;
        at.width = m_paragraphs[at.para].runs[at.run].width(at.begin, at.end);
        moved.insert(moved.end(), line.pieces.begin() + static_cast<std::ptrdiff_t>(b.piece) + 1, line.pieces.end());
        line.pieces.resize(b.piece + 1);
      } else {
        // The break is at the piece's start (all of it moves) or at its end (only the pieces after it move).
        const size_t keep = b.charIndex <= at.begin ? b.piece : b.piece + 1;
        moved.assign(line.pieces.begin() + static_cast<std::ptrdiff_t>(keep), line.pieces.end());
        line.pieces.resize(keep);
      }
    }
    trimTrailingSpaces(line);
    const double newStart = m_paragraphs[m_para].props.indentLeft * m_base;
    startLine(newStart, false);
    const double shift = newStart - b.x;
    for (Piece& piece : moved) {
      piece.x += shift;
      if (piece.width > 0.0 || piece.end > piece.begin) m_lines.back().pieces.push_back(piece);
    }
    m_x += (m_xBeforeBreak - b.x);
    // The piece being filled continues on the new line.
    m_lineStart = newStart;
    reopenAfterMove();
  }

  // After a move the last moved piece of the current run stays open for more characters.
  void reopenAfterMove() {
    LaidLine& line = m_lines.back();
    if (!line.pieces.empty() && line.pieces.back().para == m_para && line.pieces.back().run == m_run &&
        line.pieces.back().end == m_next) {
      Piece last = line.pieces.back();
      line.pieces.pop_back();
      m_open = true;
      m_pieceBegin = last.begin;
      m_pieceEnd = last.end;
      m_pieceX = last.x;
    } else {
      openPiece(m_next);
    }
  }

  void trimTrailingSpaces(LaidLine& line) {
    while (!line.pieces.empty()) {
      Piece& last = line.pieces.back();
      const Run& r = m_paragraphs[last.para].runs[last.run];
      if (r.stacked()) break;
      while (last.end > last.begin && (r.text[last.end - 1] == L' ' || r.text[last.end - 1] == L'\u3000')) --last.end;
      last.width = r.width(last.begin, last.end);
      if (last.end > last.begin) break;
      line.pieces.pop_back();
    }
  }

  double nextTab(double x) const {
    const ParagraphProps& props = m_paragraphs[m_para].props;
    for (double t : props.tabs)
      if (t * m_base > x + 1e-9) return t * m_base;
    const double step = 4.0 * m_base;
    return step > 0.0 ? (std::floor(x / step + 1e-9) + 1.0) * step : x;
  }

  // Whether an advance from here passes the width, less the paragraph's right indent.
  bool wraps(double advance) const {
    const double limit = m_width - m_paragraphs[m_para].props.indentRight * m_base;
    return m_width > 0.0 && m_x + advance > limit * (1.0 + 1e-9) + 1e-12;
  }

  // A stack takes the width of its wider part, on a new line when it passes the width.
  void stack(size_t p, size_t r) {
    const std::vector<Run>& runs = m_paragraphs[p].runs;
    const Run& run = runs[r];
    const bool paired = run.stack == StackPart::kTop && r + 1 < runs.size() && runs[r + 1].belowTop;
    const double first = run.width(0, run.text.size());
    const double second = paired ? runs[r + 1].width(0, runs[r + 1].text.size()) : 0.0;
    const double w = std::fmax(first, second);
    if (wraps(w) && m_x > m_lineStart) {
      m_break = {m_lines.back().pieces.size(), 0, m_x};
      m_xBeforeBreak = m_x;
      m_next = 0;
      breakLine();
      m_open = false;
    }
    m_lines.back().pieces.push_back({p, r, 0, run.text.size(), m_x, first});
    if (paired) m_lines.back().pieces.push_back({p, r + 1, 0, runs[r + 1].text.size(), m_x, second});
    m_x += w;
  }

  void paragraph(size_t p) {
    m_para = p;
    const Paragraph& para = m_paragraphs[p];
    startLine((para.props.indentLeft + para.props.indentFirst) * m_base, para.columnBreak);
    wchar_t previous = 0;
    for (size_t r = 0; r < para.runs.size(); ++r) {
      m_run = r;
      const Run& run = para.runs[r];
      if (run.belowTop) continue; // placed with its top
      if (run.stacked()) {
        stack(p, r);
        previous = L'0';
        continue;
      }
      openPiece(0);
      for (size_t i = 0; i < run.text.size(); ++i) {
        const wchar_t c = run.text[i];
        if (c == L'\t') {
          m_pieceEnd = i;
          closePiece();
          m_x = nextTab(m_x);
          openPiece(i + 1);
          previous = L' ';
          continue;
        }
        const double a = run.width(i, i + 1);
        const bool space = c == L' ' || c == L'\u3000';
        if (!space && m_x > m_lineStart && (previous == L' ' || isCjk(c) || isCjk(previous))) {
          // A line may start here: remember where (the piece being filled gets the next index of the line).
          m_break = {m_lines.back().pieces.size(), i, m_x};
          m_hasBreak = true;
        }
        if (!space && wraps(a) && m_x > m_lineStart && m_hasBreak && m_break.x > m_lineStart) {
          m_pieceEnd = i;
          m_next = i;
          m_xBeforeBreak = m_x;
          breakLine();
          m_hasBreak = false;
        }
        m_x += a;
        m_pieceEnd = i + 1;
        previous = space ? L' ' : c;
      }
      m_pieceEnd = run.text.size();
      closePiece();
    }
    closePiece();
    trimTrailingSpaces(m_lines.back());
    m_lines.back().lastOfParagraph = true;
  }

  struct Break {
    size_t piece = 0;     // index in the line's pieces of the piece that starts at the break
    size_t charIndex = 0; // its first character
    double x = 0.0;       // where it starts now
  };

  const std::vector<Paragraph>& m_paragraphs;
  double m_width, m_base;
  std::vector<LaidLine> m_lines;
  size_t m_para = 0, m_run = 0, m_next = 0;
  double m_x = 0.0, m_lineStart = 0.0, m_xBeforeBreak = 0.0;
  Break m_break;
  bool m_hasBreak = false;
  bool m_open = false;
  size_t m_pieceBegin = 0, m_pieceEnd = 0;
  double m_pieceX = 0.0;
};

// Where the lines go: one block of the defined width, or columns of a width with a gutter between them.
struct Columns {
  bool on = false;
  int count = 1;
  double width = 0.0, gutter = 0.0;
};

Columns columnsOf(const OdDbMText& m) {
  Columns c;
  c.on = m.getColumnType() != OdDbMText::kNoColumns && m.getColumnCount() > 1 && m.getColumnWidth() > 0.0 &&
         std::isfinite(m.getColumnWidth()) && std::isfinite(m.getColumnGutterWidth());
  c.count = c.on ? std::min(m.getColumnCount(), 1024) : 1;
  c.width = c.on ? m.getColumnWidth() : (std::isfinite(m.width()) ? std::fmax(m.width(), 0.0) : 0.0);
  c.gutter = c.on ? std::fmax(m.getColumnGutterWidth(), 0.0) : 0.0;
  return c;
}

// The height column `col` fills before the text flows on to the next; 0 for no limit.
double columnHeight(const OdDbMText& m, const Columns& columns, int col) {
  if (!columns.on) return 0.0;
  const std::vector<double>& heights = m.getColumnHeights();
  if (m.getColumnType() == OdDbMText::kDynamicColumns && col < static_cast<int>(heights.size()) &&
      heights[static_cast<size_t>(col)] > 0.0)
    return heights[static_cast<size_t>(col)];
  return m.getColumnHeight() > 0.0 && std::isfinite(m.getColumnHeight()) ? m.getColumnHeight() : 0.0;
}

// Each line's baseline (downwards from the top of the block, so negative) and column, and the block's height.
struct LinePlaces {
  std::vector<double> baselines;
  std::vector<int> columns;
  double totalHeight = 0.0;
};

// Baselines from the top of the text block downwards, column by column. The distance between baselines is the
// spacing factor times 5/3 of the line's height ("at least") or of the text height ("exactly"). Sets each line's
// height: that of its tallest run.
LinePlaces placeLines(const OdDbMText& m, const Columns& columns, const std::vector<Paragraph>& paragraphs,
                      std::vector<LaidLine>& lines, double baseHeight) {
  const double factor =
      std::isfinite(m.lineSpacingFactor()) && m.lineSpacingFactor() > 0.0 ? m.lineSpacingFactor() : 1.0;
  const double spacing = (5.0 / 3.0) * factor;
  LinePlaces places;
  places.baselines.resize(lines.size());
  places.columns.assign(lines.size(), 0);
  int col = 0;
  double y = 0.0;
  bool first = true;
  for (size_t i = 0; i < lines.size(); ++i) {
    double h = 0.0;
    for (const Piece& piece : lines[i].pieces) h = std::fmax(h, paragraphs[piece.para].runs[piece.run].style.height);
    if (h <= 0.0) h = baseHeight;
    lines[i].height = h;
    const double step = spacing * (m.lineSpacingStyle() == 2 ? baseHeight : h);
    if (!first && columns.on && col + 1 < columns.count) {
      const double limit = columnHeight(m, columns, col);
      if (lines[i].columnBreak || (limit > 0.0 && -(y - step) > limit + 1e-9)) {
        ++col;
        first = true;
      }
    }
    y = first ? -h : y - step;
    first = false;
    places.baselines[i] = y;
    places.columns[i] = col;
    places.totalHeight = std::fmax(places.totalHeight, -y);
  }
  return places;
}

// The fragment of a piece whose baseline starts at `at`. `stackWidth` is the width of the stack a top part
// belongs to.
OdDbMTextFragment fragmentOf(const Run& run, const Piece& piece, const OdGePoint3d& at, const OdGeVector3d& xDir,
                             const OdGeVector3d& yDir, const OdGeVector3d& normal, double stackWidth) {
  OdDbMTextFragment f;
  f.location = at;
  f.normal = normal;
  f.direction = xDir;
  f.text = OdString(run.text.substr(piece.begin, piece.end - piece.begin));
  f.font = run.style.shxFont;
  f.fontname = run.style.typeface;
  f.bold = run.style.bold;
  f.italic = run.style.italic;
  f.capsHeight = run.capsHeight();
  f.widthFactor = run.style.widthFactor;
  f.obliqueAngle = run.style.oblique;
  f.trackingFactor = run.style.tracking;
  f.color = run.style.color;
  f.stackTop = run.stack == StackPart::kTop;
  f.stackBottom = run.stack == StackPart::kBottom;
  f.underlined = run.style.underline;
  f.overlined = run.style.overline;
  f.strikethrough = run.style.strike;
  const double rw = piece.width;
  f.extents = OdGeVector2d(rw, f.capsHeight);
  f.underPoints[0] = f.location - yDir * (0.2 * f.capsHeight);
  f.underPoints[1] = f.underPoints[0] + xDir * rw;
  f.overPoints[0] = f.location + yDir * (1.2 * f.capsHeight);
  f.overPoints[1] = f.overPoints[0] + xDir * rw;
  f.strikePoints[0] = f.location + yDir * (0.5 * f.capsHeight);
  f.strikePoints[1] = f.strikePoints[0] + xDir * rw;
  if (run.stack == StackPart::kTop && run.bar != FractionBar::kNone) {
    // The fraction bar is reported as the top's underline, as wide as the wider part of the stack; a slanted
    // bar runs from the foot of the bottom to the head of the top.
    f.underlined = true;
    if (run.bar == FractionBar::kLevel) {
      f.underPoints[1] = f.underPoints[0] + xDir * stackWidth;
    } else {
      f.underPoints[0] = f.location - yDir * run.style.height;
      f.underPoints[1] = f.location + xDir * stackWidth + yDir * f.capsHeight;
    }
  }
  return f;
}

// The pieces of a line spread over `extra` more width: the gaps between its words widened alike, each piece cut
// where a word starts so that its words move apart. A line without gaps stays as it is.
std::vector<Piece> justified(const std::vector<Paragraph>& paragraphs, const std::vector<Piece>& pieces, double extra) {
  std::vector<Piece> words;
  std::vector<size_t> gapsBefore;
  size_t gaps = 0;
  bool afterSpace = false, started = false;
  for (const Piece& piece : pieces) {
    const Run& run = paragraphs[piece.para].runs[piece.run];
    if (run.stacked()) {
      if (afterSpace && started) ++gaps;
      afterSpace = false;
      started = true;
      words.push_back(piece);
      gapsBefore.push_back(gaps);
      continue;
    }
    size_t from = piece.begin;
    for (size_t c = piece.begin; c < piece.end; ++c) {
      const bool space = run.text[c] == L' ' || run.text[c] == L'\u3000';
      if (!space && afterSpace && started) {
        if (c > from) {
          words.push_back({piece.para, piece.run, from, c, piece.x + run.width(piece.begin, from), run.width(from, c)});
          gapsBefore.push_back(gaps);
        }
        ++gaps;
        from = c;
      }
      if (!space) started = true;
      afterSpace = space;
    }
    words.push_back(
        {piece.para, piece.run, from, piece.end, piece.x + run.width(piece.begin, from), run.width(from, piece.end)});
    gapsBefore.push_back(gaps);
  }
  if (gaps == 0) return pieces;
  for (size_t k = 0; k < words.size(); ++k)
    words[k].x += extra * static_cast<double>(gapsBefore[k]) / static_cast<double>(gaps);
  return words;
}

} // namespace

std::vector<LaidLine> breakLines(const std::vector<Paragraph>& paragraphs, double width, double baseHeight) {
  return LineBreaker(paragraphs, width, baseHeight).run();
}

void place(const OdDbMText& mtext, const std::vector<Paragraph>& paragraphs, const RunStyle& base,
           OdDbMTextEnum fragmentFn, void* param) {
  const Columns columns = columnsOf(mtext);
  std::vector<LaidLine> lines = breakLines(paragraphs, columns.width, base.height);
  const LinePlaces places = placeLines(mtext, columns, paragraphs, lines, base.height);

  const OdGeVector3d xDir = mtext.direction();
  const OdGeVector3d normal = mtext.normal().normal();
  const OdGeVector3d yDir = normal.crossProduct(xDir).normal();
  const int attachment = static_cast<int>(mtext.attachment());
  const int row = (attachment - 1) / 3, align = (attachment - 1) % 3;
  double dy = 0.0;
  if (row == 1) dy = places.totalHeight / 2.0;
  if (row == 2) dy = places.totalHeight;
  const int usedColumns = lines.empty() ? 1 : places.columns.back() + 1;
  const double blockWidth =
      columns.on ? usedColumns * columns.width + (usedColumns - 1) * columns.gutter : columns.width;
  // The width a paragraph's own alignment places its lines in: the defined one, else the widest line's.
  double boxWidth = columns.width;
  if (!(boxWidth > 0.0))
    for (const LaidLine& line : lines) boxWidth = std::fmax(boxWidth, line.right());
  const double alignedBlockWidth = columns.on ? blockWidth : boxWidth;

  std::vector<Piece> spread;
  for (size_t i = 0; i < lines.size(); ++i) {
    const double w = lines[i].right();
    const ParagraphProps& props = paragraphs[lines[i].para].props;
    const double rightIndent = props.indentRight * base.height;
    const double columnX = places.columns[i] * (columns.width + columns.gutter);
    // Lines are aligned in their column (or the defined width), the block by the attachment point; a paragraph
    // aligned by a code of its own stands in the width of the block.
    double inColumn = 0.0, blockShift = 0.0;
    const std::vector<Piece>* pieces = &lines[i].pieces;
    if (props.align == ParagraphAlign::kByAttachment) {
      inColumn =
          align == 0 ? 0.0 : (align == 1 ? (columns.width - rightIndent - w) / 2.0 : columns.width - rightIndent - w);
      blockShift = align == 0 ? 0.0 : (align == 1 ? -blockWidth / 2.0 : -blockWidth);
    } else {
      const double room = boxWidth - rightIndent - w;
      if (props.align == ParagraphAlign::kCenter) inColumn = room / 2.0;
      if (props.align == ParagraphAlign::kRight) inColumn = room;
      if (props.align == ParagraphAlign::kJustified && !lines[i].lastOfParagraph && room > 0.0) {
        spread = justified(paragraphs, lines[i].pieces, room);
        pieces = &spread;
      }
      blockShift = align == 0 ? 0.0 : (align == 1 ? -alignedBlockWidth / 2.0 : -alignedBlockWidth);
    }
    const double ox = columnX + inColumn + blockShift;
    for (size_t k = 0; k < pieces->size(); ++k) {
      const Piece& piece = (*pieces)[k];
      const Run& run = paragraphs[piece.para].runs[piece.run];
      if (piece.end <= piece.begin) continue;
      const double lift = run.stack == StackPart::kTop      ? 0.5 * run.style.height
                          : run.stack == StackPart::kBottom ? -0.5 * run.style.height
                                                            : 0.0;
      double stackWidth = piece.width;
      if (k + 1 < pieces->size() && paragraphs[(*pieces)[k + 1].para].runs[(*pieces)[k + 1].run].belowTop)
        stackWidth = std::fmax(piece.width, (*pieces)[k + 1].width);
      const OdGePoint3d at = mtext.location() + xDir * (ox + piece.x) + yDir * (places.baselines[i] + dy + lift);
      OdDbMTextFragment f = fragmentOf(run, piece, at, xDir, yDir, normal, stackWidth);
      if (fragmentFn(&f, param) == 0) return;
    }
  }
}

void placeVertical(const OdDbMText& mtext, const std::vector<Paragraph>& paragraphs, const RunStyle& base,
                   OdDbMTextEnum fragmentFn, void* param) {
  const double h = base.height;
  const double factor =
      std::isfinite(mtext.lineSpacingFactor()) && mtext.lineSpacingFactor() > 0.0 ? mtext.lineSpacingFactor() : 1.0;
  const double down = (5.0 / 3.0) * h, across = (5.0 / 3.0) * h * factor;
  size_t tallest = 0;
  for (const Paragraph& p : paragraphs) {
    size_t chars = 0;
    for (const Run& r : p.runs) chars += r.text.size();
    tallest = std::max(tallest, chars);
  }
  const double width = paragraphs.empty() ? 0.0 : (static_cast<double>(paragraphs.size()) - 1.0) * across + h;
  const double height = tallest == 0 ? 0.0 : (static_cast<double>(tallest) - 1.0) * down + h;
  const int attachment = static_cast<int>(mtext.attachment());
  const int row = (attachment - 1) / 3, align = (attachment - 1) % 3;
  const double ox = align == 0 ? 0.0 : (align == 1 ? -width / 2.0 : -width);
  const double oy = row == 0 ? 0.0 : (row == 1 ? height / 2.0 : height);

  const OdGeVector3d xDir = mtext.direction();
  const OdGeVector3d normal = mtext.normal().normal();
  const OdGeVector3d yDir = normal.crossProduct(xDir).normal();
  for (size_t col = 0; col < paragraphs.size(); ++col) {
    size_t k = 0; // the character's place in its column
    for (size_t r = 0; r < paragraphs[col].runs.size(); ++r) {
      const Run& run = paragraphs[col].runs[r];
      for (size_t c = 0; c < run.text.size(); ++c, ++k) {
        const double advance = run.width(c, c + 1);
        const wchar_t ch = run.text[c];
        if (ch == L' ' || ch == L'\t' || ch == L'\u3000') continue;
        Piece piece{col, r, c, c + 1, 0.0, advance};
        const double x = ox + static_cast<double>(col) * across + (h - advance) / 2.0;
        const double y = oy - h - static_cast<double>(k) * down;
        Run upright = run;
        upright.stack = StackPart::kNone;
        upright.bar = FractionBar::kNone;
        OdDbMTextFragment f =
            fragmentOf(upright, piece, mtext.location() + xDir * x + yDir * y, xDir, yDir, normal, advance);
        if (fragmentFn(&f, param) == 0) return;
      }
    }
  }
}

} // namespace DrawingKitDetail::MTextLayout
