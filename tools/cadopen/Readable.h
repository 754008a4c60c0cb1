#pragma once
// Text as cadopen prints it: the bytes of a file name that are not UTF-8 (a name in Latin-1, as old archives hold
// them) written as \xHH, so that a terminal shows the name whole and it can be typed again; and the file that holds
// standard input named as such.

#include <string>
#include <utility>

#include "OdString.h"

namespace CadOpen {

// The path that stands for another name in what is printed (the file holding standard input), and that name.
inline std::pair<std::string, std::string>& ShownAs() {
  static std::pair<std::string, std::string> shown;
  return shown;
}

inline std::string Readable(std::string text) {
  const auto& [path, name] = ShownAs();
  if (!path.empty())
    for (std::size_t at = 0; (at = text.find(path, at)) != std::string::npos; at += name.size())
      text.replace(at, path.size(), name);
  return OdString::fromPath(text).toUtf8Escaped();
}

} // namespace CadOpen
