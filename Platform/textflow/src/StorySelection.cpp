#include "Story/StorySelection.h"

#include <algorithm>

namespace Story {
namespace {

std::u32string TextOf(const Kernel::Counted<const Story>& story) {
  std::u32string all;
  if (story)
    for (const Story::Run& run : story->GetRuns()) all += run.chars;
  return all;
}

bool IsWordChar(char32_t c) {
  if (c >= U'0' && c <= U'9') return true;
  if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
  // Letters beyond ASCII, leaving out spaces, punctuation and the object replacement character.
  return c >= 0xC0 && c != 0xD7 && c != 0xF7 && c != 0x2028 && c != 0x2029 && c != 0xFFFC &&
         !(c >= 0x2000 && c <= 0x206F) && c != 0x3000;
}

bool IsApostrophe(char32_t c) { return c == U'\'' || c == U'\u2019'; }

} // namespace

Kernel::Counted<const GlyphAtts> StoryPos::GetGlyphAtts() const {
  if (!m_story) return {};
  std::size_t start = 0;
  Kernel::Counted<const GlyphAtts> last;
  for (const Story::Run& run : m_story->GetRuns()) {
    if (m_index < start + run.chars.size()) return run.atts;
    start += run.chars.size();
    last = run.atts;
  }
  return last;
}

StoryRange::StoryRange(Kernel::Counted<const Story> story, std::size_t begin, std::size_t end)
    : m_story(std::move(story)), m_begin(std::min(begin, end)), m_end(std::max(begin, end)) {}

bool StoryRange::IsEmpty() const {
  if (!m_story) return true;
  if (m_end > m_begin) return false;
  Selection word({*this});
  word.ExtendToSpelling();
  const StoryRange widened = word.GetMaxRange();
  return widened.GetEnd() <= widened.GetBegin();
}

std::u32string StoryRange::GetGlyphs() const {
  const std::u32string text = TextOf(m_story);
  if (m_begin >= text.size()) return {};
  return text.substr(m_begin, std::min(m_end, text.size()) - m_begin);
}

Kernel::StringUtf8 StoryRange::GetString(int, long length) const {
  std::u32string glyphs = GetGlyphs();
  if (length >= 0 && static_cast<std::size_t>(length) < glyphs.size()) glyphs.resize(static_cast<std::size_t>(length));
  return Kernel::StringUtf8::FromUtf32(glyphs);
}

void Selection::ExtendToSpelling() {
  for (StoryRange& range : m_ranges) {
    const std::u32string text = TextOf(range.GetStory());
    std::size_t begin = std::min(range.GetBegin(), text.size());
    std::size_t end = std::min(range.GetEnd(), text.size());
    auto inWord = [&](std::size_t i) {
      if (i >= text.size()) return false;
      if (IsWordChar(text[i])) return true;
      return IsApostrophe(text[i]) && i > 0 && i + 1 < text.size() && IsWordChar(text[i - 1]) &&
             IsWordChar(text[i + 1]);
    };
    while (begin > 0 && inWord(begin - 1)) --begin;
    while (inWord(end)) ++end;
    range = StoryRange(range.GetStory(), begin, end);
  }
}

void Selection::ExcludeStoryTerminator() {
  for (StoryRange& range : m_ranges) {
    const std::size_t length = TextOf(range.GetStory()).size();
    range = StoryRange(range.GetStory(), std::min(range.GetBegin(), length), std::min(range.GetEnd(), length));
  }
}

StoryRange Selection::GetMaxRange() const {
  if (m_ranges.empty()) return {};
  std::size_t begin = m_ranges.front().GetBegin();
  std::size_t end = m_ranges.front().GetEnd();
  for (const StoryRange& range : m_ranges) {
    if (range.GetStory() != m_ranges.front().GetStory()) continue;
    begin = std::min(begin, range.GetBegin());
    end = std::max(end, range.GetEnd());
  }
  return StoryRange(m_ranges.front().GetStory(), begin, end);
}

} // namespace Story
