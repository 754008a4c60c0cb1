#include "MacShell/SpellChecker.h"

#include <cctype>

#include "Kernel/String.h"

namespace MacShell {

namespace {

std::unique_ptr<SpellChecker>& Shared() {
  static std::unique_ptr<SpellChecker> checker = std::make_unique<HeadlessSpellChecker>();
  return checker;
}

bool IsLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'\'' || c >= 0xC0; }

} // namespace

SpellChecker& SpellChecker::sharedSpellChecker() { return *Shared(); }

void SpellChecker::setShared(std::unique_ptr<SpellChecker> checker) {
  if (checker) Shared() = std::move(checker);
}

Range HeadlessSpellChecker::checkSpellingOfString(const std::string& text, long startingAt, const std::string&, bool,
                                                  long, long* wordCount) {
  const std::u32string chars = Kernel::StringUtf8(text).ToUtf32();
  long words = 0;
  Range misspelled;
  for (std::size_t i = startingAt > 0 ? static_cast<std::size_t>(startingAt) : 0; i < chars.size();) {
    if (!IsLetter(chars[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < chars.size() && IsLetter(chars[end])) ++end;
    ++words;
    const std::string word = Kernel::StringUtf8::FromUtf32(chars.substr(i, end - i)).Bytes();
    if (misspelled.length == 0 && !m_words.count(word) && !m_learned.count(word))
      misspelled = {static_cast<long>(i), static_cast<long>(end - i)};
    i = end;
  }
  if (wordCount) *wordCount = words;
  return misspelled;
}

std::vector<std::string> HeadlessSpellChecker::guessesForWordRange(Range range, const std::string& text,
                                                                   const std::string&, long) {
  const std::u32string chars = Kernel::StringUtf8(text).ToUtf32();
  if (range.location < 0 || range.length <= 0 || static_cast<std::size_t>(range.location) >= chars.size()) return {};
  const std::string word = Kernel::StringUtf8::FromUtf32(chars.substr(static_cast<std::size_t>(range.location),
                                                                      static_cast<std::size_t>(range.length)))
                               .Bytes();
  auto it = m_guesses.find(word);
  return it == m_guesses.end() ? std::vector<std::string>() : it->second;
}

std::string LanguageCodeNames::convertFromStoryLanguageCode(const std::string& dialect) {
  if (dialect.empty()) return "en";
  std::string name = dialect;
  const auto separator = name.find_first_of("-_");
  if (separator == std::string::npos) return name;
  name[separator] = '_';
  for (std::size_t i = 0; i < separator; ++i)
    name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  for (std::size_t i = separator + 1; i < name.size(); ++i)
    name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  return name;
}

} // namespace MacShell
