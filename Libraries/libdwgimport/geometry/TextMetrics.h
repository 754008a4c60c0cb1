#pragma once
// The drawing kit's text metrics answered from the faces the text will be drawn in: each font description is
// resolved once, as the text visits resolve it, and its face and scales kept for the whole import, so multi-line
// text is laid out with the glyph advances the renderer uses.

#include <map>

#include "DbText.h"
#include "Renderer/FontFace.h"
#include "geometry/FontCache.h"

namespace DwgImport {

class TextMetrics : public OdDbTextMetrics {
public:
  void advances(const OdString& typeface, const OdString& shxFont, bool bold, bool italic, double widthFactor,
                double trackingFactor, const wchar_t* chars, size_t count, double* out) override;

private:
  struct Face {
    Kernel::Counted<const Renderer::FontFace> face; // null: no face at all, estimates
    double capHeight = 0.7;                         // of the face at size 1
    double xScale = 1.0;                            // the family's additional horizontal scale
  };
  const Face& FaceFor(const OdString& typeface, const OdString& shxFont, bool bold, bool italic);

  FontCache m_fonts;
  std::map<Kernel::Font, Face> m_faces;
};

} // namespace DwgImport
