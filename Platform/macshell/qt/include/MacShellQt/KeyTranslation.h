#pragma once
// Key presses as the framework's key tables and menus name them: the characters of the key without modifiers
// (letters in lower case, the unshifted character of a punctuation key on a US layout, function keys as the
// private-use characters the platform gives them) and a device-independent modifier mask. Ctrl is the Command
// key, Meta (the Super or Windows key) is Control, Alt is Option.

#include <cstdint>
#include <optional>
#include <string>

#include <Qt>

namespace MacShellQt {

struct TranslatedKey {
  std::string key;
  std::uint64_t modifierMask = 0;
  friend bool operator==(const TranslatedKey&, const TranslatedKey&) = default;
};

// Nullopt for keys that name nothing a table can hold (a modifier alone, an unknown key).
std::optional<TranslatedKey> TranslateKey(int qtKey, Qt::KeyboardModifiers modifiers);

// The text a menu shows for a key equivalent ("Ctrl+Shift+Z"); empty when there is no key.
std::string KeyEquivalentText(const std::string& key, std::uint64_t mask);

} // namespace MacShellQt
