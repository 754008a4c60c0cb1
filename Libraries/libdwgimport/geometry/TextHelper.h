#pragma once
// Drawing texts as stories of the text engine: placement transforms of TEXT entities and MTEXT fragments, the
// parsing of percent and backslash codes, glyph attributes, and font matching.
//
// Font matching: A drawing names a font by a TrueType typeface, an SHX font file, or both,
// with bold and italic flags; the lookups below find an installed font for it, and answer the empty font when
// nothing is found. The found flag tells how a font was reached: false when it came from the SHX look-alike
// table, or when nothing matched and no typeface was given. How the glyphs are painted follows the face: the
// look-alikes of SHX fonts are single-stroke faces drawn with a pen, every other face is filled.

#include <vector>

#include "DbText.h"
#include "Ge/GeMatrix3d.h"
#include "Kernel/Font.h"
#include "Kernel/String.h"
#include "Raster/AffineTransform.h"
#include "Renderer/FillDescriptor.h"
#include "Renderer/LineStyle.h"
#include "Story/Story.h"

namespace DwgImport {

class TextHelper {
public:
  using String = Kernel::StringUtf8;

  // The TrueType family of an SHX font file (folders before the name are ignored, the extension is kept);
  // empty when the file is not in the table.
  static String ShxFileNameToTtfName(const String& shxFileName);

  // An installed TrueType font of that full name, or of its family closest in bold and italic.
  static Kernel::Font FindTtf(const String& typeface, bool bold, bool italic);
  // An installed font whose file (path or file name) is the name, else the look-alike of an SHX file (a name
  // without an extension is taken as that name with ".shx", as drawings often write it).
  static Kernel::Font FindFont(const String& name, bool& found);
  static Kernel::Font FindFont(const String& name);
  // The typeface first, then the font file, then the typeface taken as a file or SHX name.
  static Kernel::Font FindFont(const String& typeface, bool bold, bool italic, const String& fontFile, bool& found);
  static Kernel::Font FindFont(const String& typeface, bool bold, bool italic, const String& fontFile);
  // FindFont, or when nothing matches: the alternate font for a missing shape font named without a typeface
  // (`alternate` tells), the default font otherwise.
  static Kernel::Font ChooseFont(const String& typeface, bool bold, bool italic, const String& fontFile, bool& found,
                                 bool& alternate);
  static Kernel::Font ChooseFont(const String& typeface, bool bold, bool italic, const String& fontFile, bool& found);
  static Kernel::Font ChooseFont(const String& typeface, bool bold, bool italic, const String& fontFile);

  // CAD draws a shape font it cannot find (an SHX file, a stroke font of another program) with its alternate
  // font, the single-stroke simplex, rather than with an outline font that is wider than the drawing was laid
  // out for. The empty font when the simplex look-alike is not installed.
  static Kernel::Font AlternateFont();
  // True for a font file name that is not a TrueType or OpenType file: with or without the .shx extension,
  // or the name of another program's stroke font ("standard", "iso").
  static bool NamesShapeFont(const String& fontFile);

  using FillPtr = Kernel::Counted<const Renderer::FillDescriptor>;
  using LineStylePtr = Kernel::Counted<const Renderer::LineStyleDescriptor>;

  // True when the font is drawn as single strokes (the look-alikes of SHX fonts).
  static bool IsSingleStroke(const Kernel::Font& font);

  // The map from story space (y down, origin on the baseline start) to page coordinates: the text's x axis and
  // its y axis reversed, mirrored as the entity says, anchored at the mapped insertion point. Width factor and
  // oblique angle are glyph attributes, not part of it. Aligned and fitted text turns toward its second point. False, with params untouched, when the text collapses to
  // a line or a point under the matrix.
  static bool CalculateAffineTransform(const OdSmartPtr<OdDbText>& text, const OdGeMatrix3d& matrix,
                                       Raster::AffineTransform::Params& params);
  static bool CalculateAffineTransform(const OdSmartPtr<OdDbMText>& mtext, const OdDbMTextFragment& fragment,
                                       const OdGeMatrix3d& matrix, Raster::AffineTransform::Params& params);

  static Kernel::Counted<Story::GlyphAtts> CreateGlyphAtts(const OdSmartPtr<OdDbText>& text, const Kernel::Font& font,
                                                           FillPtr glyphFill, FillPtr outlineFill,
                                                           LineStylePtr outlineStyle);
  static Kernel::Counted<Story::GlyphAtts> CreateGlyphAtts(const OdDbMTextFragment& fragment, const Kernel::Font& font,
                                                           FillPtr glyphFill, FillPtr outlineFill,
                                                           LineStylePtr outlineStyle);

  // The text with its codes resolved ("%%d", "%%u", "%%065", "\U+00E9", ...) as runs of atts, underlined runs
  // toggled by "%%u" starting from `underlined`. Null for an empty text; a text of codes that produce nothing
  // gives a story without runs.
  static Kernel::Counted<Story::Story> CreateStory(const String& text, const Kernel::Counted<Story::GlyphAtts>& atts,
                                                   bool underlined);
  static Kernel::Counted<Story::Story> CreateStory(const OdSmartPtr<OdDbText>& text, const Kernel::Font& font,
                                                   FillPtr glyphFill, FillPtr outlineFill, LineStylePtr outlineStyle);
  static Kernel::Counted<Story::Story> CreateStory(const OdDbMTextFragment& fragment, const Kernel::Font& font,
                                                   FillPtr glyphFill, FillPtr outlineFill, LineStylePtr outlineStyle);

  static std::vector<OdDbMTextFragment> ExplodeMTextFragments(const OdSmartPtr<OdDbMText>& mtext);

  // The horizontal glyph scale of a width factor (1 when it is 0) in a family of that additional scale.
  static double HorizontalScale(double widthFactor, double additionalXScale);
  // The space added after every glyph, in font sizes, for a tracking factor: the factor's excess over 1 times
  // half a font size, scaled horizontally with the glyphs.
  static double TrackingEms(double trackingFactor, double horizontalScale);

  // Some look-alike families are drawn wider than the SHX fonts they stand for; their glyphs are narrowed by
  // this factor. Family names compare exactly.
  static double AdditionalXScale(const String& familyName);
};

} // namespace DwgImport
