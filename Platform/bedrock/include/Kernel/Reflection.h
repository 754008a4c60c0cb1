#pragma once
// Reflected properties: what a controller offers a generic dialog. Each property carries a tag, a display
// name, a validity rule and attributes; value properties read and write through the controller's functions.
// The dialog makes one control per property and writes edits back through the setter.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "Kernel/Counted.h"
#include "Kernel/LocalisedString.h"
#include "Kernel/String.h"

namespace Kernel {

class ReflectedAttribute : public Countable {
protected:
  ~ReflectedAttribute() override = default;
};

using ReflectedAttributes = std::vector<Counted<ReflectedAttribute>>;

// The help text of a property.
class DescriptionAttribute : public ReflectedAttribute {
public:
  explicit DescriptionAttribute(LocalisedString text) : m_text(std::move(text)) {}
  const LocalisedString& GetText() const { return m_text; }

private:
  LocalisedString m_text;
};

// Replaces the displayed name of a property by the getter's answer.
class NameOverrideAttribute : public ReflectedAttribute {
public:
  NameOverrideAttribute(std::function<StringUtf8()> getter, std::function<void(const StringUtf8&)> setter)
      : m_getter(std::move(getter)), m_setter(std::move(setter)) {}
  StringUtf8 GetName() const { return m_getter ? m_getter() : StringUtf8(); }
  void SetName(const StringUtf8& name) const {
    if (m_setter) m_setter(name);
  }

private:
  std::function<StringUtf8()> m_getter;
  std::function<void(const StringUtf8&)> m_setter;
};

// One help text per value of an enum property.
class EnumValueDescriptionsAttribute : public ReflectedAttribute {
public:
  explicit EnumValueDescriptionsAttribute(std::vector<std::pair<int, LocalisedString>> texts)
      : m_texts(std::move(texts)) {}
  const std::vector<std::pair<int, LocalisedString>>& GetTexts() const { return m_texts; }

private:
  std::vector<std::pair<int, LocalisedString>> m_texts;
};

// How far a range property may be edited beyond its range; the value's meaning is the dialog's.
class NoHardLimitAttribute : public ReflectedAttribute {
public:
  explicit NoHardLimitAttribute(int value) : m_value(value) {}
  int GetValue() const { return m_value; }

private:
  int m_value;
};

class Reflectable : public virtual Countable {
protected:
  ~Reflectable() override = default;
};

class Reflected : public Countable {
public:
  Reflected(std::uint32_t tag, LocalisedString name, std::function<bool()> valid, ReflectedAttributes attributes)
      : m_tag(tag), m_name(std::move(name)), m_valid(std::move(valid)), m_attributes(std::move(attributes)) {}

  std::uint32_t GetTag() const { return m_tag; }
  const LocalisedString& GetName() const { return m_name; }
  // An empty rule means always valid.
  bool IsValid() const { return !m_valid || m_valid(); }
  const ReflectedAttributes& GetAttributes() const { return m_attributes; }
  const ReflectedAttributes& GetVolatileAttributes() const { return m_volatileAttributes; }

  // The first attached attribute of type A, or null.
  template <typename A>
  const A* FindAttribute() const {
    for (const auto& a : m_attributes)
      if (auto typed = dynamic_cast<const A*>(a.Get())) return typed;
    return nullptr;
  }

protected:
  ~Reflected() override = default;

private:
  std::uint32_t m_tag;
  LocalisedString m_name;
  std::function<bool()> m_valid;
  ReflectedAttributes m_attributes;
  ReflectedAttributes m_volatileAttributes;
};

// A read-only display.
class ReflectedInformation : public Reflected {
public:
  ReflectedInformation(std::uint32_t tag, LocalisedString name, ReflectedAttributes attributes)
      : Reflected(tag, std::move(name), {}, std::move(attributes)) {}
};

class ReflectedEnum : public Reflected {
public:
  using Values = std::vector<std::pair<int, LocalisedString>>;

  ReflectedEnum(std::uint32_t tag, LocalisedString name, Values values, std::function<int()> getter,
                std::function<void(int, bool)> setter, std::function<bool()> valid, ReflectedAttributes attributes)
      : Reflected(tag, std::move(name), std::move(valid), std::move(attributes)),
        m_values(std::move(values)),
        m_getter(std::move(getter)),
        m_setter(std::move(setter)) {}

  const Values& GetValues() const { return m_values; }
  int GetValue() const { return m_getter(); }
  void SetValue(int value, bool interactive = false) const { m_setter(value, interactive); }

private:
  Values m_values;
  std::function<int()> m_getter;
  std::function<void(int, bool)> m_setter;
};

template <typename T>
class ReflectedBinding : public Reflected {
public:
  ReflectedBinding(std::uint32_t tag, LocalisedString name, std::function<T()> getter,
                   std::function<void(const T&, bool)> setter, std::function<bool()> valid,
                   ReflectedAttributes attributes)
      : Reflected(tag, std::move(name), std::move(valid), std::move(attributes)),
        m_getter(std::move(getter)),
        m_setter(std::move(setter)) {}

  T GetValue() const { return m_getter(); }
  void SetValue(const T& value, bool interactive = false) const { m_setter(value, interactive); }

private:
  std::function<T()> m_getter;
  std::function<void(const T&, bool)> m_setter;
};

// A value with a range the dialog offers; the setter decides what it accepts.
template <typename T>
class ReflectedRangeBinding : public ReflectedBinding<T> {
public:
  ReflectedRangeBinding(std::uint32_t tag, LocalisedString name, std::function<T()> getter,
                        std::function<void(const T&, bool)> setter, T minimum, T maximum, std::function<bool()> valid,
                        ReflectedAttributes attributes)
      : ReflectedBinding<T>(tag, std::move(name), std::move(getter), std::move(setter), std::move(valid),
                            std::move(attributes)),
        m_minimum(minimum),
        m_maximum(maximum) {}

  T GetMinimum() const { return m_minimum; }
  T GetMaximum() const { return m_maximum; }

private:
  T m_minimum;
  T m_maximum;
};

} // namespace Kernel
