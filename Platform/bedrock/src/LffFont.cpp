#include "Kernel/LffFont.h"

#include "FontFileBytes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Kernel {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::string_view kSignature = "LibreCAD Font";
// Coordinates and bulges past this are no font's: the capitals are 9 units high.
constexpr double kMaxCoordinate = 1e5;
// The arcs of a bulge are drawn in steps of at most this angle.
constexpr double kArcStep = kPi / 18;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The next line of `text` from `pos` on, without its line break; `pos` moves past it.
std::string_view NextLine(std::string_view text, std::size_t& pos) {
  const std::size_t end = std::min(text.find('\n', pos), text.size());
  const std::string_view line = text.substr(pos, end - pos);
  pos = end + 1;
  return line;
}

bool Number(std::string_view s, double& value) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return error == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

// A code point in hexadecimal, at most six digits.
bool CodePoint(std::string_view s, char32_t& ch) {
  unsigned value = 0;
  if (s.empty() || s.size() > 6) return false;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, 16);
  if (error != std::errc() || end != s.data() + s.size() || value > 0x10FFFF) return false;
  ch = static_cast<char32_t>(value);
  return true;
}

// The code point of a record's first line, "[XXXX] c" or "[#XXXX] c"; false for any other line.
bool RecordHeader(std::string_view line, char32_t& ch) {
  if (line.empty() || line.front() != '[') return false;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return false;
  std::string_view code = line.substr(1, close - 1);
  if (!code.empty() && code.front() == '#') code.remove_prefix(1);
  return CodePoint(code, ch);
}

// Points of the arc from `from` to `to` whose bulge (the tangent of a quarter of its angle, positive counter-
// clockwise) is given, `to` included.
void AddArc(ShxFont::Point from, ShxFont::Point to, double bulge, std::vector<ShxFont::Point>& points) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double sweep = 4.0 * std::atan(bulge);
  if (std::fabs(bulge) < 1e-9 || std::hypot(dx, dy) < 1e-12) {
    points.push_back(to);
    return;
  }
  // The centre lies on the chord's perpendicular, (1 - b²) / 4b chords to the left of its middle.
  const double k = (1.0 - bulge * bulge) / (4.0 * bulge);
  const double cx = (from.x + to.x) / 2 - dy * k, cy = (from.y + to.y) / 2 + dx * k;
  const double radius = std::hypot(from.x - cx, from.y - cy);
  const double start = std::atan2(from.y - cy, from.x - cx);
  const int steps = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / kArcStep)), 1, 36);
  for (int i = 1; i < steps; ++i) {
    const double a = start + sweep * i / steps;
    points.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
  }
  points.push_back(to);
}

// A polyline line, "x,y;x,y,Ab;...": false when any of its points cannot be read, or when it draws more than
// `limit` points.
bool Polyline(std::string_view line, std::size_t limit, std::vector<ShxFont::Point>& points) {
  std::size_t pos = 0;
  while (pos <= line.size()) {
    if (points.size() > limit) return false;
    const std::size_t end = std::min(line.find(';', pos), line.size());
    const std::string_view item = line.substr(pos, end - pos);
    pos = end + 1;
    if (Trim(item).empty()) continue;
    const std::size_t comma = item.find(',');
    if (comma == std::string_view::npos) return false;
    const std::size_t arc = item.find(',', comma + 1);
    ShxFont::Point p;
    if (!Number(item.substr(0, comma), p.x) ||
        !Number(item.substr(comma + 1, arc == std::string_view::npos ? std::string_view::npos : arc - comma - 1), p.y))
      return false;
    if (std::fabs(p.x) > kMaxCoordinate || std::fabs(p.y) > kMaxCoordinate) return false;
    double bulge = 0.0;
    if (arc != std::string_view::npos) {
      const std::string_view b = Trim(item.substr(arc + 1));
      if (b.empty() || (b.front() != 'A' && b.front() != 'a') || !Number(b.substr(1), bulge) ||
          std::fabs(bulge) > kMaxCoordinate)
        return false;
    }
    if (points.empty() || bulge == 0.0)
      points.push_back(p);
    else
      AddArc(points.back(), p, bulge, points);
  }
  return true;
}

// The value of a header line "# Key: value" when its key is `key`.
bool HeaderValue(std::string_view line, std::string_view key, std::string_view& value) {
  line = Trim(line);
  if (line.empty() || line.front() != '#') return false;
  line = Trim(line.substr(1));
  if (line.substr(0, key.size()) != key) return false;
  line = Trim(line.substr(key.size()));
  if (line.empty() || line.front() != ':') return false;
  value = Trim(line.substr(1));
  return true;
}

// Whether the text begins as a LibreCAD font does: its first line names the format.
bool HasSignature(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::size_t pos = 0;
  std::string_view format;
  return HeaderValue(NextLine(text, pos), "Format", format) && format.substr(0, kSignature.size()) == kSignature;
}

} // namespace

std::shared_ptr<const LffFont> LffFont::Load(const std::string& path, std::string& reason) {
  // The first line is checked before the rest is read.
  const auto isFont = [](std::string_view first, std::string& why) {
    if (HasSignature(first)) return true;
    why = "not a LibreCAD font";
    return false;
  };
  std::string text;
  if (!ReadFontFile(path, kMaxFileBytes, 256, isFont, text, reason)) return nullptr;
  return Parse(text, reason);
}

std::shared_ptr<const LffFont> LffFont::Parse(std::string_view text, std::string& reason) {
  if (text.size() > kMaxFileBytes) {
    reason = "larger than any font file";
    return nullptr;
  }
  if (!HasSignature(text)) {
    reason = "not a LibreCAD font";
    return nullptr;
  }
  std::shared_ptr<LffFont> font(new LffFont());
  font->m_text.assign(text);
  const std::string_view all = font->m_text;
  std::size_t pos = 0;
  char32_t current = 0;
  bool inRecord = false;
  std::size_t recordStart = 0;
  const auto closeRecord = [&](std::size_t end) {
    if (inRecord) font->m_characters.emplace(current, std::make_pair(recordStart, end - recordStart));
    inRecord = false;
  };
  while (pos < all.size()) {
    const std::size_t lineStart = pos;
    const std::string_view line = Trim(NextLine(all, pos));
    char32_t ch = 0;
    if (RecordHeader(line, ch)) {
      closeRecord(lineStart);
      current = ch;
      inRecord = true;
      recordStart = std::min(pos, all.size());
      continue;
    }
    if (!line.empty() && line.front() == '#') {
      std::string_view value;
      double number = 0.0;
      if (HeaderValue(line, "LetterSpacing", value) && Number(value, number) && std::fabs(number) <= kMaxCoordinate)
        font->m_letterSpacing = number;
      else if (HeaderValue(line, "WordSpacing", value) && Number(value, number) && std::fabs(number) <= kMaxCoordinate)
        font->m_wordSpacing = number;
      else if (HeaderValue(line, "Name", value) && font->m_name.empty())
        font->m_name.assign(value.substr(0, 200));
      continue;
    }
    // A blank line ends a record.
    if (line.empty()) closeRecord(lineStart);
  }
  closeRecord(all.size());
  if (font->m_characters.empty()) {
    reason = "holds no characters";
    return nullptr;
  }
  // The descenders reach as far down as the lowest of these letters.
  double below = 0.0;
  bool measured = false;
  for (char32_t ch : std::u32string_view(U"gjpqy")) {
    ShxFont::Outline drawn;
    if (!font->Draw(ch, drawn)) continue;
    for (const auto& stroke : drawn.strokes)
      for (const ShxFont::Point& p : stroke) {
        below = std::max(below, -p.y);
        measured = true;
      }
  }
  if (measured) font->m_below = std::min(below, kCapHeight);
  return font;
}

bool LffFont::AddStrokes(char32_t ch, int depth, ShxFont::Outline& outline, std::size_t& points,
                         char32_t (&drawing)[kMaxReferenceDepth + 1]) const {
  const auto record = m_characters.find(ch);
  if (record == m_characters.end()) return true;
  drawing[depth] = ch;
  const std::string_view lines = std::string_view(m_text).substr(record->second.first, record->second.second);
  std::size_t pos = 0;
  while (pos < lines.size()) {
    const std::string_view line = Trim(NextLine(lines, pos));
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == 'C' || line.front() == 'c') {
      char32_t other = 0;
      // A character that refers to itself, or to one that refers back to it, draws its own strokes once.
      if (depth < kMaxReferenceDepth && CodePoint(Trim(line.substr(1)), other) &&
          std::find(drawing, drawing + depth + 1, other) == drawing + depth + 1 &&
          !AddStrokes(other, depth + 1, outline, points, drawing))
        return false;
      continue;
    }
    std::vector<ShxFont::Point> stroke;
    if (!Polyline(line, kMaxPoints - points, stroke)) {
      if (stroke.size() > kMaxPoints - points) return false;
      continue;
    }
    if (stroke.empty()) continue;
    if (stroke.size() > kMaxPoints - points) return false;
    points += stroke.size();
    // A single point is a dot.
    if (stroke.size() == 1) stroke.push_back(stroke.front());
    outline.strokes.push_back(std::move(stroke));
  }
  return true;
}

bool LffFont::Draw(char32_t ch, ShxFont::Outline& outline) const {
  outline = {};
  if (ch == U' ') {
    outline.advance = {m_wordSpacing, 0.0};
    return true;
  }
  if (!m_characters.count(ch)) return false;
  std::size_t points = 0;
  char32_t drawing[kMaxReferenceDepth + 1] = {};
  AddStrokes(ch, 0, outline, points, drawing);
  // The character's right-most point, then the spacing between letters; a character without strokes takes no
  // room.
  double right = -std::numeric_limits<double>::infinity();
  for (const auto& stroke : outline.strokes)
    for (const ShxFont::Point& p : stroke) right = std::max(right, p.x);
  outline.advance = {std::isfinite(right) && right >= 0.0 ? right + m_letterSpacing : 0.0, 0.0};
  return true;
}

} // namespace Kernel
