#include "MacShell/UserDefaults.h"

#include <cstdlib>

namespace MacShell {

namespace {

std::unique_ptr<UserDefaults>& Standard() {
  static std::unique_ptr<UserDefaults> defaults = std::make_unique<MemoryUserDefaults>();
  return defaults;
}

long long StringToInteger(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

} // namespace

UserDefaults& UserDefaults::standardUserDefaults() { return *Standard(); }

void UserDefaults::setStandardUserDefaults(std::unique_ptr<UserDefaults> defaults) {
  Standard() = defaults ? std::move(defaults) : std::make_unique<MemoryUserDefaults>();
}

bool MemoryUserDefaults::hasObjectForKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

bool MemoryUserDefaults::boolForKey(std::string_view key) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return false;
  if (const bool* b = std::get_if<bool>(&it->second)) return *b;
  if (const long long* n = std::get_if<long long>(&it->second)) return *n != 0;
  const std::string& text = std::get<std::string>(it->second);
  if (!text.empty() && (text[0] == 'Y' || text[0] == 'y' || text[0] == 'T' || text[0] == 't')) return true;
  return StringToInteger(text) != 0;
}

long long MemoryUserDefaults::integerForKey(std::string_view key) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return 0;
  if (const bool* b = std::get_if<bool>(&it->second)) return *b ? 1 : 0;
  if (const long long* n = std::get_if<long long>(&it->second)) return *n;
  return StringToInteger(std::get<std::string>(it->second));
}

std::string MemoryUserDefaults::stringForKey(std::string_view key) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return {};
  if (const bool* b = std::get_if<bool>(&it->second)) return *b ? "true" : "false";
  if (const long long* n = std::get_if<long long>(&it->second)) return std::to_string(*n);
  return std::get<std::string>(it->second);
}

void MemoryUserDefaults::setBool(bool value, std::string_view key) {
  m_values.insert_or_assign(std::string(key), value);
}
void MemoryUserDefaults::setInteger(long long value, std::string_view key) {
  m_values.insert_or_assign(std::string(key), value);
}
void MemoryUserDefaults::setString(std::string value, std::string_view key) {
  m_values.insert_or_assign(std::string(key), std::move(value));
}
void MemoryUserDefaults::removeObjectForKey(std::string_view key) {
  if (auto it = m_values.find(key); it != m_values.end()) m_values.erase(it);
}

} // namespace MacShell
