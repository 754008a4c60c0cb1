#pragma once
// User defaults: values under string keys. boolForKey reads a stored truth value, number or string as
// the platform does ("YES", "true" or a non-zero number are true; anything absent is false). The standard
// store is replaceable so that a test or a persistent backend can stand behind it.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace MacShell {

class UserDefaults {
public:
  virtual ~UserDefaults() = default;

  static UserDefaults& standardUserDefaults();
  static void setStandardUserDefaults(std::unique_ptr<UserDefaults> defaults);

  virtual bool hasObjectForKey(std::string_view key) const = 0;
  virtual bool boolForKey(std::string_view key) const = 0;
  virtual long long integerForKey(std::string_view key) const = 0;
  // The value as text (empty when there is none).
  virtual std::string stringForKey(std::string_view key) const = 0;
  virtual void setBool(bool value, std::string_view key) = 0;
  virtual void setInteger(long long value, std::string_view key) = 0;
  virtual void setString(std::string value, std::string_view key) = 0;
  virtual void removeObjectForKey(std::string_view key) = 0;
};

// Keeps the values in memory for the life of the process.
class MemoryUserDefaults : public UserDefaults {
public:
  bool hasObjectForKey(std::string_view key) const override;
  bool boolForKey(std::string_view key) const override;
  long long integerForKey(std::string_view key) const override;
  std::string stringForKey(std::string_view key) const override;
  void setBool(bool value, std::string_view key) override;
  void setInteger(long long value, std::string_view key) override;
  void setString(std::string value, std::string_view key) override;
  void removeObjectForKey(std::string_view key) override;

private:
  using Value = std::variant<bool, long long, std::string>;
  std::map<std::string, Value, std::less<>> m_values;
};

} // namespace MacShell
