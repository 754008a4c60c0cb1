#include "Kernel/StrokeFont.h"

#include <cctype>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace Kernel {

// Generated at build time from the glyph sets found (StrokeFontData.cpp).
std::vector<std::pair<std::string_view, std::string_view>> BuiltInStrokeSetTexts();

namespace {

// Reads characters of a record, passing over the line breaks inside it.
class RecordReader {
public:
  explicit RecordReader(std::string_view text) : m_text(text) {}
  bool AtEnd() {
    SkipBlankLines();
    return m_pos >= m_text.size();
  }
  // The next character of the current record; false at the end of the text.
  bool Next(char& c) {
    while (m_pos < m_text.size() && (m_text[m_pos] == '\n' || m_text[m_pos] == '\r')) ++m_pos;
    if (m_pos >= m_text.size()) return false;
    c = m_text[m_pos++];
    return true;
  }
  // The rest of the current line, passed over.
  void SkipLine() {
    while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
  }
  // A number in a fixed field of `width` columns (spaces allowed before it); false when it is not one.
  bool Field(int width, int& value) {
    value = 0;
    bool digits = false;
    for (int i = 0; i < width; ++i) {
      if (m_pos >= m_text.size() || m_text[m_pos] == '\n' || m_text[m_pos] == '\r') return false;
      const char c = m_text[m_pos++];
      if (c == ' ' && !digits) continue;
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      digits = true;
      value = value * 10 + (c - '0');
    }
    return digits;
  }

private:
  void SkipBlankLines() {
    while (m_pos < m_text.size()) {
      std::size_t end = m_text.find('\n', m_pos);
      if (end == std::string_view::npos) end = m_text.size();
      const std::string_view line = m_text.substr(m_pos, end - m_pos);
      if (line.find_first_not_of(" \r\t") != std::string_view::npos) return;
      m_pos = end + 1;
    }
  }
  std::string_view m_text;
  std::size_t m_pos = 0;
};

// The sets a family may name, with where their extra glyphs are: sets whose record after the last printable
// character is a small circle show it as the degree sign.
struct SetInfo {
  std::string_view name;
  bool degreeAfterTilde;
};
constexpr SetInfo kSets[] = {
    {"rowmans", true},    {"rowmand", true},    {"rowmant", true},    {"timesr", false}, {"timesi", false},
    {"timesib", false},   {"scripts", true},    {"scriptc", true},    {"greeks", true},  {"greekc", true},
    {"gothiceng", false}, {"gothicger", false}, {"gothicita", false},
};

// The look-alike families of the drawing program's vector fonts and the sets that draw them.
constexpr StrokeFamily kFamilies[] = {
    {"Txt", "rowmans"},       {"Simplex", "rowmans"},   {"RomanS", "rowmans"},  {"ISOCP", "rowmans"},
    {"ISOCP2", "rowmans"},    {"ISOCP3", "rowmans"},    {"ISOCT", "rowmans"},   {"ISOCT2", "rowmans"},
    {"ISOCT3", "rowmans"},    {"ISOCTEUR", "rowmans"},  {"GENISO", "rowmans"},  {"Monotxt", "rowmans", true},
    {"RomanD", "rowmand"},    {"RomanC", "rowmant"},    {"Complex", "rowmant"}, {"RomanT", "rowmant"},
    {"Italic", "timesi"},     {"ItalicC", "timesi"},    {"ItalicT", "timesib"}, {"ScriptS", "scripts"},
    {"ScriptC", "scriptc"},   {"GreekS", "greeks"},     {"GreekC", "greekc"},   {"GothicE", "gothiceng"},
    {"GothicG", "gothicger"}, {"GothicI", "gothicita"},
};

std::string_view SetText(std::string_view setName) {
  static const auto texts = BuiltInStrokeSetTexts();
  for (const auto& [name, text] : texts)
    if (name == setName) return text;
  return {};
}

} // namespace

StrokeGlyphSet StrokeGlyphSet::Parse(std::string_view text, char32_t first, std::size_t maxRecords) {
  StrokeGlyphSet set;
  RecordReader reader(text);
  char32_t ch = first;
  for (std::size_t record = 0; record < maxRecords && !reader.AtEnd(); ++record, ++ch) {
    int number = 0, count = 0;
    if (!reader.Field(5, number) || !reader.Field(3, count) || count < 1) {
      reader.SkipLine();
      continue;
    }
    StrokeGlyph glyph;
    std::vector<StrokeGlyph::Point> stroke;
    bool complete = true;
    auto endStroke = [&] {
      if (stroke.size() >= 2) glyph.strokes.push_back(std::move(stroke));
      stroke.clear();
    };
    for (int i = 0; i < count; ++i) {
      char cx = 0, cy = 0;
      if (!reader.Next(cx) || !reader.Next(cy)) {
        complete = false;
        break;
      }
      const int x = static_cast<unsigned char>(cx) - 'R', y = static_cast<unsigned char>(cy) - 'R';
      if (i == 0) {
        glyph.left = x;
        glyph.right = y;
      } else if (cx == ' ' && cy == 'R') {
        endStroke();
      } else {
        stroke.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
      }
    }
    reader.SkipLine();
    if (!complete) break; // the text ended inside the record
    endStroke();
    if (glyph.right < glyph.left) continue;
    set.m_glyphs[ch] = std::move(glyph);
  }
  return set;
}

const StrokeGlyph* StrokeGlyphSet::Find(char32_t ch) const {
  const auto it = m_glyphs.find(ch);
  return it == m_glyphs.end() ? nullptr : &it->second;
}

const StrokeGlyphSet* FindStrokeGlyphSet(std::string_view setName) {
  static std::mutex mutex;
  static auto* parsed = new std::map<std::string, std::unique_ptr<StrokeGlyphSet>, std::less<>>;
  std::lock_guard lock(mutex);
  if (const auto it = parsed->find(setName); it != parsed->end()) return it->second.get();
  std::unique_ptr<StrokeGlyphSet> set;
  for (const SetInfo& info : kSets) {
    if (info.name != setName) continue;
    const std::string_view text = SetText(setName);
    if (text.empty()) break;
    // The printable ASCII characters, then the extra record after them.
    set = std::make_unique<StrokeGlyphSet>(StrokeGlyphSet::Parse(text, U' ', 95));
    if (info.degreeAfterTilde) {
      const StrokeGlyphSet withExtra = StrokeGlyphSet::Parse(text, U' ', 96);
      if (const StrokeGlyph* degree = withExtra.Find(U'\x7F')) set->Add(U'\u00B0', *degree);
    }
    break;
  }
  return parsed->emplace(std::string(setName), std::move(set)).first->second.get();
}

std::vector<StrokeFamily> GetStrokeFamilies() {
  std::vector<StrokeFamily> families;
  for (const StrokeFamily& f : kFamilies)
    if (!SetText(f.set).empty()) families.push_back(f);
  return families;
}

} // namespace Kernel
