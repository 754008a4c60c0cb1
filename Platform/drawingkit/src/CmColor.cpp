/*
 * Builds two 256-entry indexed colour tables and looks colours up in both directions, from index
 * to RGB and from RGB to the nearest index. The tables differ only in entry 7, white for dark
 * backgrounds and black for light ones. The entity colour setters keep method and value in step,
 * so either can be set first to a special colour such as by-layer. lookUpRGB reads the dark table
 * whatever the background.
 */
#include "Cm/CmColor.h"

#include <array>
#include <cmath>

namespace {

// The ACI table: 1-9 named colours, 10-249 24 hues x (5 values x {full, half saturation}), 250-255 greys.
std::array<ODCOLORREF, 256> makePalette(bool dark) {
  std::array<ODCOLORREF, 256> p{};
  const ODCOLORREF named[10] = {ODRGB(0, 0, 0),       ODRGB(255, 0, 0),    ODRGB(255, 255, 0), ODRGB(0, 255, 0),
                                ODRGB(0, 255, 255),   ODRGB(0, 0, 255),    ODRGB(255, 0, 255), ODRGB(255, 255, 255),
                                ODRGB(128, 128, 128), ODRGB(192, 192, 192)};
  for (int i = 0; i < 10; ++i) p[i] = named[i];
  if (!dark) p[7] = ODRGB(0, 0, 0);
  const double values[5] = {255.0, 204.0, 153.0, 127.0, 76.0};
  // Index 30 is hue 2, shade 0: h = 0.5 in sextant 0, so rise = 127.5 and the cast truncates to
  // (255, 127, 0). Index 31 has lo = 127.5 and gives (255, 191, 127).
  for (int hue = 0; hue < 24; ++hue) {
    for (int shade = 0; shade < 10; ++shade) {
      double v = values[shade / 2];
      double lo = (shade % 2) ? v * 0.5 : 0.0; // odd shades: half saturation
      double h = hue * 15.0 / 60.0;            // sextant position
      int sextant = static_cast<int>(h) % 6;
      double f = h - std::floor(h);
      double rise = lo + (v - lo) * f, fall = v - (v - lo) * f;
      double r = 0, g = 0, b = 0;
      switch (sextant) {
        case 0:
          r = v;
          g = rise;
          b = lo;
          break;
        case 1:
          r = fall;
          g = v;
          b = lo;
          break;
        case 2:
          r = lo;
          g = v;
          b = rise;
          break;
        case 3:
          r = lo;
          g = fall;
          b = v;
          break;
        case 4:
          r = rise;
          g = lo;
          b = v;
          break;
        default:
          r = v;
          g = lo;
          b = fall;
          break;
      }
      p[10 + hue * 10 + shade] = ODRGB(static_cast<OdUInt8>(r), static_cast<OdUInt8>(g), static_cast<OdUInt8>(b));
    }
  }
  const OdUInt8 greys[6] = {51, 91, 132, 173, 214, 255};
  for (int i = 0; i < 6; ++i) p[250 + i] = ODRGB(greys[i], greys[i], greys[i]);
  return p;
}

} // namespace

const OdCmEntityColor OdCmEntityColor::kNull(OdCmEntityColor::kNone);

void OdCmEntityColor::setColorMethod(ColorMethod m) {
  m_method = m;
  switch (m) {
    case kByLayer: m_value = kACIbyLayer; break;
    case kByBlock: m_value = kACIbyBlock; break;
    case kForeground: m_value = kACIforeground; break;
    case kNone: m_value = kACInone; break;
    // The remaining methods have no fixed value, so the stored one stays.
    default: break;
  }
}

void OdCmEntityColor::setColorIndex(OdInt16 index) {
  if (index == kACIbyBlock) {
    m_method = kByBlock;
  } else if (index == kACIbyLayer) {
    m_method = kByLayer;
  } else if (index == kACInone) {
    m_method = kNone;
  } else if (m_method != kByPen) {
    // A by-pen colour skips this and keeps its method, taking just the new value.
    m_method = kByACI;
  }
  m_value = static_cast<OdUInt16>(index);
}

OdUInt32 OdCmEntityColor::lookUpRGB(OdUInt8 aci) {
  ODCOLORREF c = odcmAcadDarkPalette()[aci];
  return (OdUInt32(ODGETRED(c)) << 16) | (OdUInt32(ODGETGREEN(c)) << 8) | ODGETBLUE(c);
}

void OdCmTransparency::setAlphaPercent(double p) {
  // The negated test also sends NaN to 0. An input of 0.5 gives 127.5, which rounds to 128.
  if (!(p >= 0.0)) p = 0.0;
  if (p > 1.0) p = 1.0;
  setAlpha(static_cast<OdUInt8>(std::lround(p * 255.0)));
}

const ODCOLORREF* odcmAcadDarkPalette() {
  static const std::array<ODCOLORREF, 256> p = makePalette(true);
  return p.data();
}

const ODCOLORREF* odcmAcadLightPalette() {
  static const std::array<ODCOLORREF, 256> p = makePalette(false);
  return p.data();
}

const ODCOLORREF* odcmAcadPalette(ODCOLORREF background) {
  // Dark means all three channels are below 128; a pure blue background therefore gets the light
  // table.
  return (background & 0x808080) == 0 ? odcmAcadDarkPalette() : odcmAcadLightPalette();
}

ODCOLORREF odcmLookupRGB(int colorIndex, const ODCOLORREF* palette) {
  if (colorIndex < 1 || colorIndex > 255 || !palette) throw OdError_InvalidIndex();
  return palette[colorIndex];
}

// Nearest entry by squared RGB distance. The strict comparison keeps the lowest index on a tie, so
// pure red gives 1 and not 10. Entry 0 is never returned, and palette must hold 256 entries.
int odcmLookupACI(ODCOLORREF rgb, const ODCOLORREF* palette) {
  int best = 1;
  long bestD = -1;
  for (int i = 1; i < 256; ++i) {
    long dr = long(ODGETRED(palette[i])) - ODGETRED(rgb), dg = long(ODGETGREEN(palette[i])) - ODGETGREEN(rgb),
         db = long(ODGETBLUE(palette[i])) - ODGETBLUE(rgb);
    long d = dr * dr + dg * dg + db * db;
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}
