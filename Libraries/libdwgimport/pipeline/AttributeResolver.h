#pragma once
// Effective colour, linetype, line weight and transparency of the entity being visited. An entity may ask for its
// layer's value (by layer) or the enclosing block reference's (by block), or name an index of the 256-colour
// palette; the resolver walks outwards through the block references the translator is inside (an entity on
// layer 0 inside a block takes the reference's layer), reads layers with the overrides of the innermost viewport,
// and looks indices up in the palette that suits the page background.
//
// Values a sound drawing never holds still resolve, and the walk always ends: a layer whose own colour, linetype or
// line weight is again by layer or by block gives the foreground colour, the continuous linetype or the default
// line weight; an index outside the palette gives the foreground colour; a line weight is never negative.

#include <vector>

#include "Cm/CmColor.h"
#include "DbBlockReference.h"
#include "DbDatabase.h"
#include "DbEntities.h"
#include "DbSymbolTable.h"

namespace DwgImport {

// False for a layer whose plot flag is off and for "Defpoints", which holds the definition points of dimensions
// and is never plotted whatever its flag says.
bool LayerIsPlotted(const OdDbLayerTableRecord& layer);

class AttributeResolver {
public:
  // The dark palette when dark is true.
  AttributeResolver(OdDbDatabasePtr database, bool dark);
  // The palette for a background colour (red in the low byte).
  AttributeResolver(OdDbDatabasePtr database, unsigned int background);

  void SetPalette(bool dark);
  void SetPalette(unsigned int background);
  void Reset();

  void PushBlockReference(const OdDbBlockReferencePtr& reference) { m_references.push_back(reference); }
  void PopBlockReference() { m_references.pop_back(); }
  void PushViewport(const OdDbViewportPtr& viewport) { m_viewports.push_back(viewport); }
  void PopViewport() { m_viewports.pop_back(); }

  // Null when the entity is null or has no linetype; the BYBLOCK record itself outside any block reference.
  OdDbLinetypeTableRecordPtr ResolveLinetype(const OdDbEntityPtr& entity) const;
  // Hundredths of a millimetre, never negative: by-block outside any reference and the default marker give the
  // drawing's default line weight.
  int ResolveLineWeight(const OdDbEntityPtr& entity) const;
  OdCmTransparency ResolveTransparency(const OdDbEntityPtr& entity) const;
  OdCmEntityColor ResolveColour(const OdDbEntityPtr& entity) const;
  // A colour given for the entity (a gradient colour, a text fragment's colour) resolved in its context.
  OdCmEntityColor ResolveColour(const OdDbEntityPtr& entity, const OdCmEntityColor& colour) const;
  // The true colour of a palette entry; the foreground colour for an index outside 1..255.
  OdCmEntityColor PaletteColour(int index) const;
  OdCmEntityColor ForegroundColourRgb() const { return PaletteColour(7); }

  bool IsInFrozenLayer(const OdDbEntityPtr& entity) const;
  bool IsInHiddenLayer(const OdDbEntityPtr& entity) const;
  // On a layer that is never plotted (see LayerIsPlotted).
  bool IsInUnplottedLayer(const OdDbEntityPtr& entity) const;

  int GetDefaultLineWeight() const { return m_defaultLineWeight; }

private:
  // The entity whose attribute is being read and its place on the block-reference stack (the number of
  // references still enclosing it).
  struct Walk {
    OdDbEntityPtr current;
    std::size_t position;
  };

  Walk StartWalk(const OdDbEntityPtr& entity) const { return {entity, m_references.size()}; }
  // False at the bottom of the stack.
  bool StepOut(Walk& walk) const;
  OdDbLayerTableRecordPtr OpenLayer(const Walk& walk) const;
  OdDbObjectId InnermostViewport() const;

  OdDbDatabasePtr m_database;
  std::vector<OdDbBlockReferencePtr> m_references;
  std::vector<OdDbViewportPtr> m_viewports;
  const ODCOLORREF* m_palette = nullptr;
  int m_defaultLineWeight = 25;
};

} // namespace DwgImport
