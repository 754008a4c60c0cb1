#pragma once
// Colours and transparency as drawings store them.
//
// OdCmEntityColor keeps a method and a 24-bit value: for kByACI and kByPen the value is a colour index, for
// kByColor the RGB bytes; kByLayer/kByBlock/kForeground/kNone carry ACI 256/0/7/257 as their index. A colour of
// one method read as another reads the same stored bytes (red(), green(), blue() of an ACI colour are the index
// bytes, not a palette lookup: that is odcmLookupRGB's job).

#include "OdArray.h"
#include "OdString.h"

class OdCmEntityColor {
public:
  enum ColorMethod : OdUInt8 {
    kByLayer = 0xC0,
    kByBlock = 0xC1,
    kByColor = 0xC2,
    kByACI = 0xC3,
    kByPen = 0xC4,
    kForeground = 0xC5,
    kLayerOff = 0xC6,
    kLayerFrozen = 0xC7,
    kNone = 0xC8
  };
  enum ACIcolorMethod : OdInt16 {
    kACIbyBlock = 0,
    kACIforeground = 7,
    kACIbyLayer = 256,
    kACIclear = 0,
    kACIRed = 1,
    kACIYellow = 2,
    kACIGreen = 3,
    kACICyan = 4,
    kACIBlue = 5,
    kACIMagenta = 6,
    kACIWhite = 7,
    kACIStandard = 7,
    kACImax = 255,
    kACInone = 257,
    kACIminLayer = -255,
    kACImaxLayer = -1,
    kACILayerOff = -1
  };

  OdCmEntityColor() = default;
  explicit OdCmEntityColor(ColorMethod m) { setColorMethod(m); }
  OdCmEntityColor(OdUInt8 r, OdUInt8 g, OdUInt8 b) { setRGB(r, g, b); }

  ColorMethod colorMethod() const { return m_method; }
  void setColorMethod(ColorMethod m);
  bool isByLayer() const { return m_method == kByLayer; }
  bool isByBlock() const { return m_method == kByBlock; }
  bool isByColor() const { return m_method == kByColor; }
  bool isByACI() const { return m_method == kByACI; }
  bool isByPen() const { return m_method == kByPen; }
  bool isForeground() const { return m_method == kForeground; }
  bool isNone() const { return m_method == kNone; }
  bool isLayerOff() const { return m_method == kLayerOff; }
  bool isLayerFrozen() const { return m_method == kLayerFrozen; }

  OdUInt8 red() const { return static_cast<OdUInt8>(m_value >> 16); }
  OdUInt8 green() const { return static_cast<OdUInt8>(m_value >> 8); }
  OdUInt8 blue() const { return static_cast<OdUInt8>(m_value); }
  void setRGB(OdUInt8 r, OdUInt8 g, OdUInt8 b) {
    m_method = kByColor;
    m_value = (OdUInt32(r) << 16) | (OdUInt32(g) << 8) | b;
  }
  // The colour index (0 by block, 256 by layer, 257 none, 1-255 ACI); a negative index is a layer that is off.
  OdInt16 colorIndex() const { return static_cast<OdInt16>(m_value & 0xFFFF); }
  // Sets an index; 0 gives kByBlock, 256 kByLayer, 257 kNone, otherwise kByACI.
  void setColorIndex(OdInt16 index);
  OdUInt32 color() const { return (OdUInt32(m_method) << 24) | (m_value & 0xFFFFFF); }
  void setColor(OdUInt32 methodAndValue) {
    m_method = static_cast<ColorMethod>(methodAndValue >> 24);
    m_value = methodAndValue & 0xFFFFFF;
  }

  bool operator==(const OdCmEntityColor& o) const { return m_method == o.m_method && m_value == o.m_value; }
  bool operator!=(const OdCmEntityColor& o) const { return !(*this == o); }

  static OdUInt32 lookUpRGB(OdUInt8 aci);
  static const OdCmEntityColor kNull;

private:
  ColorMethod m_method = kByLayer;
  OdUInt32 m_value = kACIbyLayer;
};

// A colour with an optional colour-book name (layers and hatch gradients store these).
class OdCmColor {
public:
  OdCmColor() = default;
  OdCmColor(const OdCmEntityColor& c) : m_color(c) {}
  explicit OdCmColor(OdCmEntityColor::ColorMethod m) : m_color(m) {}

  OdCmEntityColor entityColor() const { return m_color; }
  void setEntityColor(const OdCmEntityColor& c) { m_color = c; }
  OdCmEntityColor::ColorMethod colorMethod() const { return m_color.colorMethod(); }
  void setColorMethod(OdCmEntityColor::ColorMethod m) { m_color.setColorMethod(m); }
  bool isByLayer() const { return m_color.isByLayer(); }
  bool isByBlock() const { return m_color.isByBlock(); }
  bool isByColor() const { return m_color.isByColor(); }
  bool isByACI() const { return m_color.isByACI(); }
  bool isNone() const { return m_color.isNone(); }
  OdUInt8 red() const { return m_color.red(); }
  OdUInt8 green() const { return m_color.green(); }
  OdUInt8 blue() const { return m_color.blue(); }
  void setRGB(OdUInt8 r, OdUInt8 g, OdUInt8 b) { m_color.setRGB(r, g, b); }
  OdInt16 colorIndex() const { return m_color.colorIndex(); }
  void setColorIndex(OdInt16 i) { m_color.setColorIndex(i); }
  OdUInt32 color() const { return m_color.color(); }
  const OdString& colorName() const { return m_name; }
  const OdString& bookName() const { return m_book; }
  void setNames(const OdString& colorName, const OdString& bookName = OdString()) {
    m_name = colorName;
    m_book = bookName;
  }
  bool operator==(const OdCmColor& o) const { return m_color == o.m_color && m_name == o.m_name && m_book == o.m_book; }

private:
  OdCmEntityColor m_color;
  OdString m_name, m_book;
};
using OdCmColorArray = OdArray<OdCmColor>;

// Transparency: method in the top byte (0 by layer, 1 by block, 2 by alpha), alpha (255 opaque) in the low byte.
class OdCmTransparency {
public:
  enum transparencyMethod : OdUInt8 { kByLayer = 0, kByBlock = 1, kByAlpha = 2, kErrorValue = 3 };

  OdCmTransparency() = default;
  explicit OdCmTransparency(OdUInt8 alpha) { setAlpha(alpha); }
  explicit OdCmTransparency(double alphaPercent) { setAlphaPercent(alphaPercent); }

  transparencyMethod method() const { return static_cast<transparencyMethod>(m_value >> 24); }
  void setMethod(transparencyMethod m) { m_value = (OdUInt32(m) << 24) | (m == kByAlpha ? (m_value & 0xFF) : 0); }
  OdUInt8 alpha() const { return static_cast<OdUInt8>(m_value & 0xFF); }
  void setAlpha(OdUInt8 a) { m_value = (OdUInt32(kByAlpha) << 24) | a; }
  double alphaPercent() const { return alpha() / 255.0; }
  void setAlphaPercent(double p);
  bool isByAlpha() const { return method() == kByAlpha; }
  bool isByLayer() const { return method() == kByLayer; }
  bool isByBlock() const { return method() == kByBlock; }
  bool isClear() const { return isByAlpha() && alpha() == 0; }
  bool isSolid() const { return isByAlpha() && alpha() == 255; }
  bool isInvalid() const { return method() > kByAlpha; }
  OdUInt32 serializeOut() const { return m_value; }
  void serializeIn(OdUInt32 v) { m_value = v; }
  bool operator==(const OdCmTransparency& o) const { return m_value == o.m_value; }

private:
  OdUInt32 m_value = 0; // by layer
};

// The 256-entry ACI palettes (ODCOLORREF: red in the low byte). The dark one is for dark backgrounds: its entry 7
// is white; the light one's entry 7 is black. Entry 0 and 256 are not colours and hold black.
const ODCOLORREF* odcmAcadDarkPalette();
const ODCOLORREF* odcmAcadLightPalette();
// The palette for a background: the dark one when (background & 0x808080) == 0.
const ODCOLORREF* odcmAcadPalette(ODCOLORREF background);
// The palette entry of an ACI index; an index outside 1..255 throws OdError_InvalidIndex.
ODCOLORREF odcmLookupRGB(int colorIndex, const ODCOLORREF* palette);
// The ACI index (1-255) nearest to an RGB colour in the given palette.
int odcmLookupACI(ODCOLORREF rgb, const ODCOLORREF* palette);

inline constexpr OdUInt8 ODGETRED(ODCOLORREF c) { return static_cast<OdUInt8>(c); }
inline constexpr OdUInt8 ODGETGREEN(ODCOLORREF c) { return static_cast<OdUInt8>(c >> 8); }
inline constexpr OdUInt8 ODGETBLUE(ODCOLORREF c) { return static_cast<OdUInt8>(c >> 16); }
inline constexpr ODCOLORREF ODRGB(OdUInt8 r, OdUInt8 g, OdUInt8 b) {
  return ODCOLORREF(r) | (ODCOLORREF(g) << 8) | (ODCOLORREF(b) << 16);
}
