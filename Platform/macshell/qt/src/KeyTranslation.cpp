/*
 * Translates between Qt key events and the key equivalents of the menus and key tables, which are
 * a UTF-8 string plus a modifier mask. TranslateKey goes from an event to that pair, and
 * KeyEquivalentText turns a pair into the text shown to the user. Both use the same modifier
 * pairing, so they have to change together.
 */
#include "MacShellQt/KeyTranslation.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include "MacShell/KeyEquivalentData.h"

namespace MacShellQt {

namespace {

// Shifted punctuation of a US layout and the key it is on: a table binds the unshifted key with the Shift mask.
char Unshifted(char c) {
  // The two strings pair up by index and must stay the same length: '+' is at 12 here, and so is
  // '=' below.
  constexpr const char* kShifted = "~!@#$%^&*()_+{}|:\"<>?";
  constexpr const char* kPlain = "`1234567890-=[]\\;',./";
  for (int i = 0; kShifted[i]; ++i)
    if (kShifted[i] == c) return kPlain[i];
  return c;
}

// The platform's characters of the keys without a printable one.
constexpr char32_t kUpArrow = 0xF700, kDownArrow = 0xF701, kLeftArrow = 0xF702, kRightArrow = 0xF703;
constexpr char32_t kF1 = 0xF704, kHome = 0xF729, kEnd = 0xF72B, kPageUp = 0xF72C, kPageDown = 0xF72D;
constexpr char32_t kForwardDelete = 0xF728;

std::string Utf8(char32_t c) { return QString::fromUcs4(&c, 1).toStdString(); }

std::optional<std::string> KeyCharacters(int qtKey) {
  // Tested before the printable range, which contains the letters too and would leave them in
  // capitals. Shift+A becomes "a", with Shift only in the mask.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return std::string(1, static_cast<char>('a' + (qtKey - Qt::Key_A)));
  if (qtKey >= 0x20 && qtKey < 0x7F) return std::string(1, Unshifted(static_cast<char>(qtKey)));
  // Relies on both ranges being consecutive: F3 is 0xF704 + 2 = 0xF706.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35) return Utf8(kF1 + static_cast<char32_t>(qtKey - Qt::Key_F1));
  switch (qtKey) {
    case Qt::Key_Up: return Utf8(kUpArrow);
    case Qt::Key_Down: return Utf8(kDownArrow);
    case Qt::Key_Left: return Utf8(kLeftArrow);
    case Qt::Key_Right: return Utf8(kRightArrow);
    case Qt::Key_Home: return Utf8(kHome);
    case Qt::Key_End: return Utf8(kEnd);
    case Qt::Key_PageUp: return Utf8(kPageUp);
    case Qt::Key_PageDown: return Utf8(kPageDown);
    case Qt::Key_Delete: return Utf8(kForwardDelete);
    case Qt::Key_Backspace: return std::string(1, '\x7f');
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return std::string(1, '\t');
    case Qt::Key_Return:
    case Qt::Key_Enter: return std::string(1, '\r');
    case Qt::Key_Escape: return std::string(1, '\x1b');
    default: return std::nullopt;
  }
}

bool IsShiftedPunctuation(int qtKey) { return qtKey >= 0x20 && qtKey < 0x7F && Unshifted(char(qtKey)) != char(qtKey); }

} // namespace

std::optional<TranslatedKey> TranslateKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  std::optional<std::string> characters = KeyCharacters(qtKey);
  // Keys with no characters here, such as Shift pressed alone, give no result.
  if (!characters) return std::nullopt;
  std::uint64_t mask = 0;
  // A shifted punctuation character says Shift by itself, whatever the modifiers report.
  if (modifiers & Qt::ShiftModifier || IsShiftedPunctuation(qtKey) || qtKey == Qt::Key_Backtab)
    mask |= MacShell::NSShiftKeyMask;
  // Ctrl plays Command and Meta plays Control, as Qt has it on macOS. Ctrl with '+' thus gives "="
  // with Shift and Command.
  if (modifiers & Qt::ControlModifier) mask |= MacShell::NSCommandKeyMask;
  if (modifiers & Qt::MetaModifier) mask |= MacShell::NSControlKeyMask;
  if (modifiers & Qt::AltModifier) mask |= MacShell::NSAlternateKeyMask;
  return TranslatedKey{std::move(*characters), mask};
}

std::string KeyEquivalentText(const std::string& key, std::uint64_t mask) {
  if (key.empty()) return {};
  const QString text = QString::fromStdString(key);
  int code = 0;
  // Only the first code point counts. Arrows, Home, Return and other keys outside the ranges below
  // give an empty text.
  const char32_t c = text.toUcs4().value(0);
  if (c >= 'a' && c <= 'z')
    code = Qt::Key_A + static_cast<int>(c - 'a');
  else if (c >= 0x20 && c < 0x7F)
    code = static_cast<int>(c);
  else if (c >= kF1 && c < kF1 + 35)
    code = Qt::Key_F1 + static_cast<int>(c - kF1);
  else
    return {};
  int modifiers = 0;
  if (mask & MacShell::NSShiftKeyMask) modifiers |= Qt::SHIFT;
  if (mask & MacShell::NSCommandKeyMask) modifiers |= Qt::CTRL;
  if (mask & MacShell::NSControlKeyMask) modifiers |= Qt::META;
  if (mask & MacShell::NSAlternateKeyMask) modifiers |= Qt::ALT;
  return QKeySequence(code | modifiers).toString(QKeySequence::NativeText).toStdString();
}

} // namespace MacShellQt
