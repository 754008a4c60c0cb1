// Texts as stories: placement, codes and glyph attributes of TEXT entities and MTEXT fragments.
#include <cmath>
#include <map>
#include <string>

#include "geometry/CalculatePlanarTransform.h"
#include "geometry/TextHelper.h"
#include "Renderer/FontFace.h"

namespace DwgImport {

namespace {

using String = TextHelper::String;
using Params = Raster::AffineTransform::Params;

constexpr double kDegenerate = 1e-6;

// A = the map from the text's own axes to the page. Story space has y down while the text's axes have y up, so
// the result carries A's x axis and its y axis reversed; the scales stay positive whenever the page flips y.
bool PlacementFromAxes(const OdGeMatrix3d& a, const OdGePoint3d& anchor, bool mirrorX, bool mirrorY, Params& params) {
  const OdGeVector3d x = a.getCsXAxis();
  const OdGeVector3d y = a.getCsYAxis();
  double sx = std::hypot(x.x, x.y);
  if (sx <= kDegenerate) return false;
  const double ux = x.x / sx, uy = x.y / sx;
  const double along = y.x * ux + y.y * uy;
  const double px = y.x - along * ux, py = y.y - along * uy;
  double sy = std::hypot(px, py);
  if (sy <= kDegenerate) return false;

  double theta;
  if (x.x * y.y - x.y * y.x > 0.0) {
    sx = -sx;
    theta = std::atan2(-uy, -ux);
  } else {
    theta = std::atan2(uy, ux);
  }
  if (mirrorX) sx = -sx;
  if (mirrorY) sy = -sy;
  const double shear = std::tan(std::atan2(py, px) - std::atan2(y.y, y.x));

  Params result(sx, 0, 0, 0, sy, 0);
  result.AddMatrix(Params(1, shear, 0, 0, 1, 0));
  result.AddMatrix(Params(std::cos(theta), -std::sin(theta), 0, std::sin(theta), std::cos(theta), 0));
  result.tx += anchor.x;
  result.ty += anchor.y;
  params = result;
  return true;
}

Kernel::Counted<Story::GlyphAtts> MakeGlyphAtts(const Kernel::Font& font, double capitalHeight, double widthFactor,
                                                double oblique, TextHelper::FillPtr glyphFill,
                                                TextHelper::FillPtr outlineFill,
                                                TextHelper::LineStylePtr outlineStyle) {
  const double size = capitalHeight / Renderer::FontMetrics::Make(font)->GetCapHeight();
  auto atts = Kernel::MakeCounted<Story::GlyphAtts>(Story::Default);
  atts->SetDesiredFont(font);
  atts->Set(Story::GlyphAtt::Size, size);
  atts->Set(Story::GlyphAtt::HorizontalScale,
            TextHelper::HorizontalScale(widthFactor, TextHelper::AdditionalXScale(font.GetFamilyName())));
  atts->Set(Story::GlyphAtt::VerticalScale, 1.0);
  atts->Set(Story::GlyphAtt::Skew, -oblique);
  atts->Set(Story::GlyphAtt::OutlineLineStyle, std::move(outlineStyle));
  atts->Set(Story::GlyphAtt::GlyphFill, std::move(glyphFill));
  atts->Set(Story::GlyphAtt::OutlineFill, std::move(outlineFill));
  return atts;
}

void ApplyKerning(const Kernel::Counted<Story::GlyphAtts>& atts) {
  Story::KerningDelta(true, 0.0, false).ApplyToMutable(atts);
}

void AppendUtf8(std::string& out, char32_t cp) {
  // A NUL would end the run where the text engine reads it, and a lone surrogate is no character.
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int OnExplodedFragment(OdDbMTextFragment* fragment, void* context) {
  static_cast<std::vector<OdDbMTextFragment>*>(context)->push_back(*fragment);
  return 1;
}

} // namespace

bool TextHelper::CalculateAffineTransform(const OdSmartPtr<OdDbText>& text, const OdGeMatrix3d& matrix,
                                          Raster::AffineTransform::Params& params) {
  // Aligned and fitted text lies between its two points, facing from the first toward the second whatever
  // rotation is stored; backward text starts at the second point so that it still ends on the first.
  double rotation = text->rotation();
  OdGePoint3d anchor = text->position();
  const OdDb::TextHorzMode mode = text->horizontalMode();
  const OdGeVector3d span = text->alignmentPoint() - text->position();
  if ((mode == OdDb::kTextAlign || mode == OdDb::kTextFit) && std::hypot(span.x, span.y) > 1e-9) {
    rotation = std::atan2(span.y, span.x);
    if (text->isMirroredInX()) anchor = text->alignmentPoint();
  }
  const OdGeMatrix3d a = matrix * CalculatePlanarTransform(text) *
                         OdGeMatrix3d::rotation(rotation, OdGeVector3d::kZAxis, OdGePoint3d::kOrigin);
  return PlacementFromAxes(a, matrix * anchor, text->isMirroredInX(), text->isMirroredInY(), params);
}

bool TextHelper::CalculateAffineTransform(const OdSmartPtr<OdDbMText>& mtext, const OdDbMTextFragment& fragment,
                                          const OdGeMatrix3d& matrix, Raster::AffineTransform::Params& params) {
  return PlacementFromAxes(matrix * CalculatePlanarTransform(mtext), matrix * fragment.location, false, false, params);
}

Kernel::Counted<Story::GlyphAtts> TextHelper::CreateGlyphAtts(const OdSmartPtr<OdDbText>& text,
                                                              const Kernel::Font& font, FillPtr glyphFill,
                                                              FillPtr outlineFill, LineStylePtr outlineStyle) {
  auto atts = MakeGlyphAtts(font, text->height(), text->widthFactor(), text->oblique(), std::move(glyphFill),
                            std::move(outlineFill), std::move(outlineStyle));
  ApplyKerning(atts);
  return atts;
}

Kernel::Counted<Story::GlyphAtts> TextHelper::CreateGlyphAtts(const OdDbMTextFragment& fragment,
                                                              const Kernel::Font& font, FillPtr glyphFill,
                                                              FillPtr outlineFill, LineStylePtr outlineStyle) {
  auto atts = MakeGlyphAtts(font, fragment.capsHeight, fragment.widthFactor, fragment.obliqueAngle,
                            std::move(glyphFill), std::move(outlineFill), std::move(outlineStyle));
  atts->Set(Story::GlyphAtt::Underline, fragment.underlined ? 1 : 0);
  atts->Set(Story::GlyphAtt::Strikethrough, fragment.strikethrough ? 1 : 0);
  ApplyKerning(atts);
  // The tracking factor (\T) spaces the glyphs as the kit spaced them when it laid the text out.
  if (fragment.trackingFactor != 1.0)
    atts->Set(Story::GlyphAtt::Tracking,
              TrackingEms(fragment.trackingFactor, atts->Get(Story::GlyphAtt::HorizontalScale)));
  return atts;
}

Kernel::Counted<Story::Story> TextHelper::CreateStory(const String& text, const Kernel::Counted<Story::GlyphAtts>& atts,
                                                      bool underlined) {
  const std::string& s = text.Bytes();
  if (s.empty()) return nullptr;

  // Index 0: not underlined, 1: underlined.
  Kernel::Counted<const Story::GlyphAtts> styles[2];
  const int given = atts->Get(Story::GlyphAtt::Underline) ? 1 : 0;
  styles[given] = atts;
  auto other = atts->Clone();
  other->Set(Story::GlyphAtt::Underline, 1 - given);
  styles[1 - given] = other;

  auto story = Kernel::MakeCounted<Story::Story>();
  std::string run;
  bool underline = underlined;
  auto flush = [&] {
    if (run.empty()) return;
    story->AppendText(Story::GlyphString(run.c_str(), -1), styles[underline ? 1 : 0]);
    run.clear();
  };

  const std::size_t length = s.size();
  std::size_t i = 0;
  while (i < length) {
    const char c = s[i];
    if (c == '%' && length - i >= 3 && s[i + 1] == '%') {
      switch (s[i + 2]) {
        case '%':
          run += '%';
          i += 3;
          continue;
        case 'c':
        case 'C':
          AppendUtf8(run, 0x2205);
          i += 3;
          continue;
        case 'd':
        case 'D':
          AppendUtf8(run, 0x00B0);
          i += 3;
          continue;
        case 'p':
        case 'P':
          AppendUtf8(run, 0x00B1);
          i += 3;
          continue;
        case 'o':
        case 'O': i += 3; continue; // overline is not drawn
        case 'u':
        case 'U':
          flush();
          underline = !underline;
          i += 3;
          continue;
        default: break;
      }
      if (length - i < 5) {
        run += '%';
        ++i;
        continue;
      }
      // A character by its decimal code in exactly three places: "%%065".
      std::size_t j = i + 2;
      const std::size_t end = i + 5;
      const bool negative = s[j] == '-';
      if (negative) ++j;
      int value = 0;
      std::size_t digits = 0;
      while (j < end && IsDigit(s[j])) {
        value = value * 10 + (s[j] - '0');
        ++j;
        ++digits;
      }
      if (digits == 0) {
        run.append(s, i, 3);
        i += 3;
      } else if (j == end && !negative && value >= 32 && value <= 126) {
        run += static_cast<char>(value);
        i = end;
      } else {
        run += '?';
        i = j;
      }
      continue;
    }
    if (c == '\\' && length - i >= 7 && s[i + 1] == 'U' && s[i + 2] == '+') {
      char32_t cp = 0;
      bool hex = true;
      for (std::size_t k = i + 3; k < i + 7 && hex; ++k) {
        const int v = HexValue(s[k]);
        hex = v >= 0;
        cp = cp * 16 + static_cast<char32_t>(v < 0 ? 0 : v);
      }
      if (hex) {
        AppendUtf8(run, cp);
        i += 7;
        continue;
      }
    }
    if (c == '\0') {
      AppendUtf8(run, 0);
      ++i;
      continue;
    }
    run += c;
    ++i;
  }
  flush();
  return story;
}

Kernel::Counted<Story::Story> TextHelper::CreateStory(const OdSmartPtr<OdDbText>& text, const Kernel::Font& font,
                                                      FillPtr glyphFill, FillPtr outlineFill,
                                                      LineStylePtr outlineStyle) {
  const auto atts = CreateGlyphAtts(text, font, std::move(glyphFill), std::move(outlineFill), std::move(outlineStyle));
  return CreateStory(String(text->textString().toUtf8()), atts, false);
}

Kernel::Counted<Story::Story> TextHelper::CreateStory(const OdDbMTextFragment& fragment, const Kernel::Font& font,
                                                      FillPtr glyphFill, FillPtr outlineFill,
                                                      LineStylePtr outlineStyle) {
  const auto atts =
      CreateGlyphAtts(fragment, font, std::move(glyphFill), std::move(outlineFill), std::move(outlineStyle));
  return CreateStory(String(fragment.text.toUtf8()), atts, fragment.underlined);
}

std::vector<OdDbMTextFragment> TextHelper::ExplodeMTextFragments(const OdSmartPtr<OdDbMText>& mtext) {
  std::vector<OdDbMTextFragment> fragments;
  mtext->explodeFragments(&OnExplodedFragment, &fragments, nullptr);
  return fragments;
}

double TextHelper::HorizontalScale(double widthFactor, double additionalXScale) {
  if (!(std::fabs(widthFactor) > kDegenerate) || !std::isfinite(widthFactor)) widthFactor = 1.0;
  return widthFactor * additionalXScale;
}

double TextHelper::TrackingEms(double trackingFactor, double horizontalScale) {
  if (!std::isfinite(trackingFactor) || trackingFactor <= 0.0) return 0.0;
  return 0.5 * (trackingFactor - 1.0) * horizontalScale;
}

double TextHelper::AdditionalXScale(const String& familyName) {
  static const std::map<std::string, double> table{{"RomanS", 0.96541}};
  const auto it = table.find(familyName.Bytes());
  return it == table.end() ? 1.0 : it->second;
}

} // namespace DwgImport
