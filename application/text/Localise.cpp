/*
 * Joins text and comment into one lookup key: "Folian" and "Aspecta Name" give "Folian [Aspecta
 * Name]".
 */
#include "text/Localise.h"

#include "MacShell/Bundle.h"
#include "MacShell/Format.h"

std::string Localise(std::string_view english, std::string_view comment) {
  const std::string key = MacShell::FormatWithObjects("%@ [%@]", {std::string(english), std::string(comment)});
  return MacShell::Bundle::mainBundle().localizedStringForKey(key, english);
}
