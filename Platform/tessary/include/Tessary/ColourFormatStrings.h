#pragma once
// Display names of the colour formats a document can have.

#include "Kernel/LocalisedString.h"

namespace Tessary {

class ColourFormatStrings {
public:
  static const Kernel::LocalisedString& RGB8() {
    static const Kernel::LocalisedString s("RGBA/8", "Colour Format");
    return s;
  }
  static const Kernel::LocalisedString& RGB16() {
    static const Kernel::LocalisedString s("RGBA/16", "Colour Format");
    return s;
  }
  static const Kernel::LocalisedString& RGBAUF() {
    static const Kernel::LocalisedString s("RGBA/32 (HDR)", "Colour Format");
    return s;
  }
  static const Kernel::LocalisedString& Grey8() {
    static const Kernel::LocalisedString s("Grey/8", "Colour Format");
    return s;
  }
  static const Kernel::LocalisedString& Grey16() {
    static const Kernel::LocalisedString s("Grey/16", "Colour Format");
    return s;
  }
  static const Kernel::LocalisedString& CMYK8() {
    static const Kernel::LocalisedString s("CMYK/8", "Colour Format");
    return s;
  }
  static const Kernel::LocalisedString& LAB16() {
    static const Kernel::LocalisedString s("LAB/16", "Colour Format");
    return s;
  }
};

} // namespace Tessary
