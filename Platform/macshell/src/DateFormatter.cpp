#include "MacShell/DateFormatter.h"

#include <memory>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace MacShell {

namespace {

std::optional<std::string>& FixedLocale() {
  static std::optional<std::string> locale;
  return locale;
}

std::optional<std::string>& FixedZone() {
  static std::optional<std::string> zone;
  return zone;
}

icu::DateFormat::EStyle IcuStyle(DateFormatterStyle style) {
  switch (style) {
    case NSDateFormatterShortStyle: return icu::DateFormat::kShort;
    case NSDateFormatterMediumStyle: return icu::DateFormat::kMedium;
    case NSDateFormatterLongStyle: return icu::DateFormat::kLong;
    case NSDateFormatterFullStyle: return icu::DateFormat::kFull;
    case NSDateFormatterNoStyle: break;
  }
  return icu::DateFormat::kNone;
}

} // namespace

std::string DateFormatter::localizedStringFromDate(std::chrono::system_clock::time_point date,
                                                   DateFormatterStyle dateStyle, DateFormatterStyle timeStyle) {
  const icu::Locale locale = FixedLocale() ? icu::Locale(FixedLocale()->c_str()) : icu::Locale::getDefault();
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createDateTimeInstance(IcuStyle(dateStyle), IcuStyle(timeStyle), locale));
  if (!format) return {};
  if (FixedZone()) format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(*FixedZone())));
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
  icu::UnicodeString text;
  format->format(static_cast<UDate>(millis), text);
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

void DateFormatter::setLocale(std::optional<std::string> locale) { FixedLocale() = std::move(locale); }
void DateFormatter::setTimeZone(std::optional<std::string> zone) { FixedZone() = std::move(zone); }

} // namespace MacShell
