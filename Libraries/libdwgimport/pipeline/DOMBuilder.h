#pragma once
// The entity translator: turns the entities of one layout into document nodes under an artboard. One translator
// serves every layout of a drawing; BuildLayout brings its per-layout state back to the start each time.
//
// Visits read the translator's current state (the matrix from the visited entity's world coordinates to page
// pixels, the stacks, the flags, the colour factories) and place their nodes through the placement operations
// below, in this order: ShouldRemoveInvisible (true ends the visit), build the node, ClipToViewport (false drops
// it), SetNodeDescription, SetNodeVisibility, AddNode. Visits catch nothing: a kit error leaves the layout.
//
// The visits of each entity family live in their own DOMBuilder<Family>.cpp file.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Aspecta/Nodes.h"
#include "DrawingKit.h"
#include "Kernel/Counted.h"
#include "Kernel/Rect.h"
#include "Kernel/String.h"
#include "Kernel/Units.h"
#include "Raster/AffineTransform.h"
#include "Renderer/FillDescriptor.h"
#include "Renderer/LineStyle.h"
#include "geometry/CurveCache.h"
#include "geometry/DashPattern.h"
#include "geometry/FontCache.h"
#include "pipeline/AttributeResolver.h"
#include "pipeline/ColourFactory.h"
#include "pipeline/EntityVisitor.h"
#include "pipeline/ImportBudget.h"
#include "pipeline/ImportOptions.h"
#include "pipeline/NodeStore.h"
#include "pipeline/PictureCache.h"
#include "pipeline/PicturePath.h"
#include "pipeline/UnsupportedEntityManager.h"
#include "pipeline/ViewportClipper.h"

namespace DwgImport {

struct LayoutPlotInfo;

class DOMBuilder : public EntityVisitor {
public:
  // A wide polyline whose outline is rebuilt once the layout's fit is known.
  struct PolylineWithDotsNode {
    Kernel::Counted<PolyCurveNode> node;
    OdSmartPtr<OdDbPolyline> polyline;
    DashPattern dashPattern;
    OdGeMatrix3d matrix;
  };

  // The import's budget is that of a file of inputBytes bytes (the drawing's file; 0 for a drawing made in memory).
  explicit DOMBuilder(OdSmartPtr<OdDbDatabase> database, std::uint64_t inputBytes = 0);
  ~DOMBuilder() override;
  DOMBuilder(const DOMBuilder&) = delete;
  DOMBuilder& operator=(const DOMBuilder&) = delete;

  // Translates the layout into children of parent. On true, pageSize is the page in pixels at the options' DPI
  // and unit the unit of the layout's plot settings; on false (bad arguments, no such layout, a DPI that is not
  // a finite positive number) nothing has changed.
  bool BuildLayout(OdDbObjectId layoutId, Kernel::Counted<const ImportOptions> options, Kernel::Counted<Node> parent,
                   Kernel::SizeT<double>& pageSize, Kernel::UnitValue::UnitType& unit);

  // What the import left out besides entity types without a translation, summed over every layout built so
  // far, for the import's warning.
  struct LeftOut {
    // Nodes whose coordinates were not numbers or lay beyond any sound drawing.
    std::uint64_t outOfRange = 0;
    // Block references nested deeper than the walk goes, or inside the block they insert.
    std::uint64_t tooDeep = 0;
    // Pattern hatches that asked for more than one hatch draws: a family of more lines across the boundary than
    // OdDbHatch::kMaxFamilyLines (left out whole), or more dashes than OdDbHatch::kMaxHatchSegments.
    std::uint64_t hatchesCut = 0;
    // Texts longer than the kit keeps (kOdMaxTextCharacters), and the characters cut from them.
    std::uint64_t textsCut = 0;
    std::uint64_t charactersCut = 0;
    // Entities that gave nothing to draw (a hatch whose pattern has no lines, a curve without points), by type;
    // each entity of the drawing once, however many layouts show it.
    std::map<std::string, std::uint64_t> drewNothing;
    // Whether anything was left out to keep the import's work and memory within bounds: the host reports such
    // an import as incomplete. Every limit that cuts content counts here.
    bool CutByLimits() const { return tooDeep > 0 || hatchesCut > 0 || textsCut > 0; }
  };
  const LeftOut& GetLeftOut() const { return m_leftOut; }
  // A layout whose page came out blank, and what may say why.
  struct BlankPage {
    std::string layout;
    bool model = false;
    std::uint64_t entities = 0;            // the layout's own entities
    std::uint64_t viewports = 0;           // of which viewports
    std::vector<std::string> hiddenLayers; // layers holding content that are off, frozen or do not plot
  };
  const std::vector<BlankPage>& GetBlankPages() const { return m_blankPages; }
  // A layout whose page shows content while layers that do not plot hold more of it, left out of the page.
  struct UnplottedLayers {
    std::string layout;
    bool model = false;
    std::vector<std::string> layers; // in the order first met
  };
  const std::vector<UnplottedLayers>& GetUnplottedLayers() const { return m_unplottedLayers; }
  // The work spent so far and what the budget left out, over every layout built so far.
  const ImportBudget& GetBudget() const { return m_budget; }
  // Entities of model space a viewport passed over, for they lie outside its window.
  std::uint64_t GetCulled() const { return m_culled; }
  // Every picture that could not be shown, with the reason, in the order first met.
  const std::vector<std::pair<std::string, std::string>>& GetPictureProblems() const {
    return m_pictures.GetProblems();
  }

  // Where SHX font files are looked for: the folders in order, then the look-alikes.
  // Folders of SHX and LibreCAD font files, in the order searched, and the folders of installed LibreCAD fonts;
  // whether files are taken only from within them.
  void SetShxFontFolders(std::vector<std::string> folders, std::vector<std::string> installedLff = {},
                         bool confined = false);
  // SHX font files found that could not be read, with the reason.
  const std::vector<std::pair<std::string, std::string>>& GetUnreadableShxFiles() const {
    return m_fontCache.GetShxFinder().GetUnreadable();
  }
  // The SHX fonts found for the drawing's texts.
  std::vector<Kernel::Font> GetShxFonts() const { return m_fontCache.GetShxFinder().GetFound(); }

  // The font files of texts drawn with the alternate font because they were not found.
  const std::set<Kernel::StringUtf8, CaseInsensitivePred>& GetAlternatedFonts() const {
    return m_fontCache.GetAlternatedFonts();
  }

  bool HasUnsupportedEntities() const { return !m_unsupportedEntities.IsEmpty(); }
  const UnsupportedEntityManager& GetUnsupportedEntities() const { return m_unsupportedEntities; }

  // Takes the world coordinates of the entity being visited to page pixels.
  const OdGeMatrix3d& GetCurrentMatrix() const { return m_matrix; }

  // Entities without a translation of their own are tallied.
  void OnVisit(OdSmartPtr<OdDbEntity> const& entity) override;
  // In a viewport's walk of model space, an entity whose extents lie outside the viewport's window is passed
  // over before it costs anything but the test; one inside is paid for as it is admitted.
  bool Admit(OdSmartPtr<OdDbEntity> const& entity) override;

  // Curves (DOMBuilderCurves.cpp).
  void OnVisit(OdSmartPtr<OdDbPoint> const& entity) override;
  void OnVisit(OdSmartPtr<OdDbEllipse> const& entity) override;
  void OnVisit(OdSmartPtr<OdDbCircle> const& entity) override;
  void OnVisit(OdSmartPtr<OdDbArc> const& entity) override;
  void OnVisit(OdSmartPtr<OdDbLine> const& entity) override;
  void OnVisit(OdSmartPtr<OdDbSpline> const& entity) override;
  void OnVisit(OdSmartPtr<OdDbHelix> const& entity) override;
  void OnVisit(OdSmartPtr<OdDb2dPolyline> const& entity) override;
  void OnVisit(OdSmartPtr<OdDb3dPolyline> const& entity) override;
  // 3-D faces: the stroked visible edges.
  void OnVisit(OdSmartPtr<OdDbFace> const& face) override;

  // Lightweight polylines (DOMBuilderPolylines.cpp).
  void OnVisit(OdSmartPtr<OdDbPolyline> const& entity) override;

  // Hatches and filled entities (DOMBuilderHatches.cpp).
  void OnVisit(OdSmartPtr<OdDbHatch> const& hatch) override;
  void OnVisit(OdSmartPtr<OdDbMPolygon> const& polygon) override;
  void OnVisit(OdSmartPtr<OdDbSolid> const& solid) override;
  void OnVisit(OdSmartPtr<OdDbTrace> const& trace) override;
  // False when the hatch gave nothing to draw; that is tallied for the warning when noteEmpty says so.
  bool ProcessHatch(OdSmartPtr<OdDbHatch> const& hatch, Kernel::StringT<Kernel::TEncUtf8> const& description,
                    bool noteEmpty);
  // Tallies an entity that gave nothing to draw, for the import's warning.
  void NoteDrewNothing(const OdSmartPtr<OdDbEntity>& entity, const char* type);
  // The entity's layer among the layout's layers that do not plot and hold content (Defpoints, the layer of
  // dimension definition points and layout aids, is not named).
  void NoteUnplottedLayer(const OdSmartPtr<OdDbEntity>& entity);

  // Texts (DOMBuilderText.cpp).
  void OnVisit(OdSmartPtr<OdDbText> const& entity) override;
  void OnVisit(OdSmartPtr<OdDbMText> const& entity) override;

  // Viewports (DOMBuilderViewports.cpp).
  void OnVisit(OdSmartPtr<OdDbViewport> const& viewport) override;

  // Block references, multiple inserts and attributes (DOMBuilderBlocks.cpp).
  void OnVisit(OdSmartPtr<OdDbBlockReference> const& reference) override;
  void OnVisit(OdSmartPtr<OdDbMInsertBlock> const& insert) override;
  void OnVisit(OdSmartPtr<OdDbAttribute> const& attribute) override;

  // Entities drawn from the pieces the kit breaks them into, each in a group named after its type
  // (DOMBuilderExplode.cpp).
  void OnVisit(OdSmartPtr<OdDbMline> const& entity) override;
  void OnVisit(OdSmartPtr<OdDbRegion> const& entity) override;
  void OnVisit(OdSmartPtr<OdDbLeader> const& entity) override;
  void OnVisit(OdSmartPtr<OdDbMLeader> const& entity) override;
  void OnVisit(OdSmartPtr<OdDbRotatedDimension> const& entity) override;
  void OnVisit(OdSmartPtr<OdDbDiametricDimension> const& entity) override;
  void OnVisit(OdSmartPtr<OdDbOrdinateDimension> const& entity) override;
  void OnVisit(OdSmartPtr<OdDbRadialDimension> const& entity) override;
  void OnVisit(OdSmartPtr<OdDbArcDimension> const& entity) override;
  void OnVisit(OdSmartPtr<OdDbAlignedDimension> const& entity) override;
  void OnVisit(OdSmartPtr<OdDb2LineAngularDimension> const& entity) override;
  void OnVisit(OdSmartPtr<OdDb3PointAngularDimension> const& entity) override;
  // Translates every piece of the entity's explosion inside one group described `name`. With skipEmpty an
  // explosion without pieces opens no group. An explosion that fails outright is tallied as unsupported.
  // finish, when given, sees the group after the pieces, before it is closed.
  void ExplodeAsGroup(OdSmartPtr<OdDbEntity> const& entity, Kernel::StringUtf8 const& name, bool skipEmpty,
                      const std::function<void(GroupNode&)>& finish = {});
  // The frame or underline of a multileader's text, by its attachment, added to the multileader's group.
  void AddMLeaderTextFrame(const OdSmartPtr<OdDbMLeader>& entity, GroupNode& group);

  // Explosions inside explosions, deeper than any sound drawing nests them.
  static constexpr std::size_t kMaxExplodeDepth = 32;

  // Raster images (DOMBuilderImages.cpp): the picture file as an image node, or a drawn placeholder of the same
  // pixel size when the file cannot be read.
  void OnVisit(OdSmartPtr<OdDbRasterImage> const& image) override;
  void VisitWipeout(const OdSmartPtr<OdDbRasterImage>& wipeout);

  // False when the node lies wholly outside the viewport being walked, or outside the clipping boundary of a
  // block reference being walked; a node crossing an edge gets a mask (of the boundaries' common area when it
  // crosses several). While an exploded entity's group is open only the outside test applies: the group is
  // masked as a whole.
  bool ClipToViewport(Kernel::NonCounted<Node> node);
  // The clipping boundary (XCLIP) of a block reference as a clipper on the page, through the current matrix;
  // null when the reference has none, or it is turned off or has no area.
  Kernel::Counted<ViewportClipper> ReferenceClipper(const OdSmartPtr<OdDbBlockReference>& reference) const;
  // One mask for a node that crosses several boundaries: their common area. Null when they have none, or the
  // budget cannot pay for it.
  Kernel::Counted<Node> CommonClipMask(std::vector<Kernel::Counted<ViewportClipper>> boundaries);

  // Stroke and fill of an entity (DOMBuilderStyles.cpp).
  Kernel::Counted<const Renderer::LineStyleDescriptor> CreateLineStyleDescriptor(const OdSmartPtr<OdDbEntity>& entity,
                                                                                 bool flag, bool solid) const;
  Kernel::Counted<const Renderer::FillDescriptor> GetStrokeDescriptor(const OdSmartPtr<OdDbEntity>& entity) const;
  Kernel::Counted<const Renderer::FillDescriptor> GetFillDescriptor(const OdSmartPtr<OdDbEntity>& entity) const;
  // The one descriptor of a solid colour, or of a line style, that the nodes of this builder share: a drawing has
  // few of them and very many entities.
  Kernel::Counted<const Renderer::FillDescriptor> SharedSolid(Renderer::Pixel pixel) const;
  Kernel::Counted<const Renderer::LineStyleDescriptor> Shared(
      Kernel::Counted<const Renderer::LineStyleDescriptor> descriptor) const;

  // Placement.
  template <typename E>
  Kernel::Counted<Node> GetParentNode(const OdSmartPtr<E>& entity);
  template <typename E>
  void AddNode(const OdSmartPtr<E>& entity, Kernel::Counted<Node> node);
  template <typename E, typename N>
  void SetNodeDescription(const Kernel::StringUtf8& text, const OdSmartPtr<E>& entity, Kernel::Counted<N>& node) const;
  template <typename E, typename N>
  void SetNodeVisibility(const OdSmartPtr<E>& entity, Kernel::Counted<N>& node) const;
  template <typename E>
  bool ShouldRemoveInvisible(const OdSmartPtr<E>& entity) const;
  void StartGroup(const OdSmartPtr<OdDbEntity>& entity, const Kernel::StringUtf8& name);
  void EndGroup(const OdSmartPtr<OdDbEntity>& entity);
  void AddNodesToParent(const Kernel::Counted<Node>& parent);
  void AddNodesToParent(const Kernel::Counted<Node>& parent, const Raster::AffineTransform::Params& xf);

  // The handle as the node descriptions show it: upper-case hexadecimal without leading zeros.
  static Kernel::StringUtf8 HandleText(OdDbHandle handle);

protected:
  // Tests give the import a small budget to reach it quickly.
  void SetBudget(const ImportBudget& budget) { m_budget = budget; }

private:
  // Counts a text the kit cut to its length limit for the import's warning.
  void NoteTextCut(OdUInt32 charactersLeftOut);
  // Tallies a hatch whose pattern the kit's own limits cut, once per hatch.
  void NoteHatchCut(const OdSmartPtr<OdDbHatch>& hatch, const HatchPattern& dashes);
  // False, with the text tallied as left out, when the budget cannot pay for laying out that many characters.
  bool CanLayOutText(std::uint64_t characters);
  // Pays for visiting count entities (a block's, an explosion's pieces, a layout's); false, with the entities
  // tallied as left out and one log line per import, when the budget cannot.
  bool PayForEntities(std::uint64_t count, ImportBudget::Work kind = ImportBudget::Work::Entities);
  // Whether an entity of a viewport's walk of model space may reach the viewport's window (true when its
  // extents cannot tell).
  bool MayReachWindow(const OdSmartPtr<OdDbEntity>& entity);
  // The extents of a block's entities in its own coordinates; invalid when some entity's cannot be told.
  OdGeExtents3d BlockExtents(const OdDbObjectId& blockId, int depth);
  // Pays for what a node holds before it is placed; false (the node tallied as left out) when the budget cannot.
  bool PayForNode(const Node& node);
  // Walks a block table record's entities after paying for them. A walk the nesting refuses (a block inside
  // itself, or deeper than the walk goes) is tallied for the warning.
  enum class WalkResult { Walked, OverBudget, TooDeep };
  WalkResult WalkRecord(const OdDbBlockTableRecord* record);
  // Places a node whose work is paid for already (an explosion's group, whose pieces were placed one by one).
  template <typename E>
  void PlaceNode(const OdSmartPtr<E>& entity, Kernel::Counted<Node> node);
  // Visits the attributes of a reference, placed in the reference's own context.
  void VisitAttributes(const OdSmartPtr<OdDbBlockReference>& reference);
  struct ReferenceScope;
  struct BlockTransformScope;
  struct ReferenceClipScope;

  static Kernel::Counted<ColourFactory> MakeStrokeColourFactory(Kernel::Consolidated<Renderer::Colour> colour);
  static Kernel::Counted<ColourFactory> MakeFillColourFactory(Kernel::Consolidated<Renderer::Colour> colour);
  // Multiplies the dash lengths of every dashed line style in the subtree by scale.
  static void RescaleDashes(Node& root, double scale);
  // The import options' fit window where the layout's nodes lie before the fit, the page made its shape; empty
  // (and the page left as it was) when the window is of no size or beyond use.
  std::optional<Kernel::RectT<double>> FitWindowOnPage(const std::array<double, 4>& window, LayoutPlotInfo& info) const;
  void RebuildDeferredWidePolylines(Kernel::PointT<double> translation, Kernel::PointT<double> scale,
                                    const Node& layoutParent);

  // One stroked, unfilled curve node for a curve entity (DOMBuilderCurves.cpp); an empty curve makes none.
  template <typename E>
  void VisitBuiltCurve(const OdSmartPtr<E>& entity, const char* description, bool isCircle = false);
  template <typename E>
  void AddStrokedCurve(const OdSmartPtr<E>& entity, Kernel::Counted<Geometry::CurveDbl> curve, const char* description,
                       bool isCircle = false);
  template <typename E>
  void AddStrokedCurves(const OdSmartPtr<E>& entity, Kernel::Counted<Geometry::PolyCurveDbl> curves,
                        const char* description, bool isCircle = false);

  // The filled outline of a wide polyline (DOMBuilderPolylines.cpp): `shape` gives the geometry and widths, `entity`
  // the style and description (the shape itself, or the 2-D polyline it copies).
  // The filled area of a hatch, its clipping paid from the budget the first time (null when it cannot be paid).
  Kernel::Counted<const Geometry::PolyCurveDbl> HatchBoundary(const OdSmartPtr<OdDbHatch>& hatch, bool& refused);
  DashPattern WidePolylineDashes(const OdSmartPtr<OdDbEntity>& entity, const OdSmartPtr<OdDbPolyline>& shape) const;
  // The outline of a wide polyline, its unions paid from the budget (a union it cannot pay for is not made).
  Kernel::Counted<Geometry::PolyCurveDbl> BuildWideOutline(const OdSmartPtr<OdDbPolyline>& shape,
                                                           const DashPattern& dashes, const OdGeMatrix3d& m);
  void AddWidePolyline(const OdSmartPtr<OdDbEntity>& entity, const OdSmartPtr<OdDbPolyline>& shape,
                       const char* description);

  // One unstroked node filling the outline (nothing for an empty one), for a SOLID, TRACE or wipeout
  // (DOMBuilderHatches.cpp).
  void AddFilledOutline(const OdSmartPtr<OdDbEntity>& entity, Kernel::Counted<Geometry::CurveDbl> outline,
                        Kernel::Counted<const Renderer::FillDescriptor> fill, const char* description);
  // One filled outline node for a SOLID or TRACE.
  template <typename E>
  void VisitFilledOutline(const OdSmartPtr<E>& entity, const char* description);

  void UpdateMatrix() { m_matrix = m_sheet.viewTransforms.back() * m_sheet.blockTransforms.back(); }
  // The layer whose group receives the entity; layer "0" when the entity's own layer does not open.
  OdDbObjectId LayerOf(const OdSmartPtr<OdDbEntity>& entity) const;

  OdSmartPtr<OdDbDatabase> m_database;
  AttributeResolver m_resolver;
  OdGeMatrix3d m_matrix;
  NodeStore<SelectionGroupNode> m_nodeStore;
  mutable std::unordered_map<Renderer::Pixel, Kernel::Counted<const Renderer::FillDescriptor>> m_solids;
  mutable std::unordered_map<const Renderer::LineStyle*, Kernel::Counted<const Renderer::LineStyleDescriptor>>
      m_lineStyles;
  // What a layout's build takes from its options and keeps while it walks: made anew, whole, for each layout.
  struct Sheet {
    Sheet() = default;
    Sheet(const ImportOptions& options, double dpi, bool paperSpaceLinetypeScaling);

    Kernel::Counted<ColourFactory> strokeColours;
    Kernel::Counted<ColourFactory> fillColours;
    // The page's background colour (RGBA8), which wipeouts are filled with.
    std::uint32_t background = 0xFFFFFFFFu;
    double dpi = ImportOptions::kDefaultDpi;
    double pixelsPerMm = ImportOptions::kDefaultDpi / 25.4;
    bool paperSpaceLinetypeScaling = false;
    bool showHandles = false;
    bool buildLayers = true;
    bool removeHiddenItems = false;
    bool overrideLineWeights = false;
    PictureAccess pictureAccess;
    bool frozenReference = false;
    std::vector<OdGeMatrix3d> blockTransforms{OdGeMatrix3d::kIdentity};
    std::vector<OdGeMatrix3d> viewTransforms;
    std::vector<Kernel::Counted<GroupNode>> explodeGroups;
    // Set by a wipeout until the node that holds it is placed: with layer groups, that node goes into a group
    // above everything drawn before it, and what follows into groups above it.
    bool masksBelow = false;
    std::vector<double> linetypeScales;
    std::vector<Kernel::Counted<Node>> parents;
    Kernel::Counted<ViewportClipper> viewportClipper;
    // The clipping boundaries of the block references being walked, outermost first.
    std::vector<Kernel::Counted<ViewportClipper>> referenceClippers;
    // The common area last made for a node crossing several boundaries, and which boundaries those were: the
    // nodes of one clipped block mostly cross the same ones.
    std::vector<Kernel::Counted<ViewportClipper>> commonMaskOf;
    Kernel::Counted<Geometry::PolyCurveDbl> commonMask;
    // Set while model space is walked for a viewport: a viewport met there is not walked again.
    bool inViewport = false;
    std::vector<PolylineWithDotsNode> deferredWidePolylines;
    // This layout's layers that do not plot and hold content, in the order first met.
    std::vector<std::string> layoutUnplottedLayers;
  };
  Sheet m_sheet;
  // How deep the record walks nest, and the depth of a viewport's walk of model space, whose entities are held
  // against the window (its outline's box on the page, widened a little) before they are walked; -1 outside one.
  int m_walkDepth = 0;
  int m_cullDepth = -1;
  Kernel::RectT<double> m_cullWindow;
  // The extents of blocks in their own coordinates, measured once an import (invalid extents: not measurable).
  std::unordered_map<OdDbObjectId, OdGeExtents3d> m_blockExtents;
  std::uint64_t m_culled = 0;
  UnsupportedEntityManager m_unsupportedEntities;
  // Lasts from one layout to the next: the same entities are met again through other layouts' viewports.
  CurveCache m_curveCache;
  // The budget spans the whole import, not one layout: layouts, like blocks, multiply.
  ImportBudget m_budget;
  bool m_budgetLogged = false;
  std::unordered_set<std::uint64_t> m_hatchesNotedCut;
  std::unordered_set<std::uint64_t> m_notedDrewNothing;
  // Lasts for the import, as the curve cache does.
  PictureCache m_pictures;
  bool m_explodeDepthLogged = false;
  LeftOut m_leftOut;
  std::vector<BlankPage> m_blankPages;
  std::vector<UnplottedLayers> m_unplottedLayers;
  FontCache m_fontCache;
};

template <typename E>
Kernel::Counted<Node> DOMBuilder::GetParentNode(const OdSmartPtr<E>& entity) {
  if (!m_sheet.explodeGroups.empty()) return m_sheet.explodeGroups.back();
  if (m_sheet.buildLayers) {
    if (!m_sheet.masksBelow) return m_nodeStore.GetLayer(LayerOf(entity));
    m_sheet.masksBelow = false;
    return m_nodeStore.GetLayerOnTop(LayerOf(entity));
  }
  if (!m_sheet.parents.empty()) return m_sheet.parents.back();
  return nullptr;
}

template <typename E>
void DOMBuilder::AddNode(const OdSmartPtr<E>& entity, Kernel::Counted<Node> node) {
  if (PayForNode(*node)) PlaceNode(entity, std::move(node));
}

template <typename E>
void DOMBuilder::PlaceNode(const OdSmartPtr<E>& entity, Kernel::Counted<Node> node) {
  // The group of a reference or a viewport holds entities of their own layers, which plot whatever the layer of
  // the reference or viewport (viewports often live on "Defpoints").
  if constexpr (!std::is_base_of_v<OdDbBlockReference, E> && !std::is_same_v<OdDbViewport, E>)
    if (m_resolver.IsInUnplottedLayer(OdSmartPtr<OdDbEntity>(entity))) {
      m_nodeStore.MarkUnplotted(*node);
      NoteUnplottedLayer(OdSmartPtr<OdDbEntity>(entity));
    }
  // An invisible entity is kept as a hidden node; like what does not plot, it has no say in the fit.
  if (entity->visibility() == OdDb::kInvisible) m_nodeStore.MarkUnplotted(*node);
  // Nor has what a frozen layer hides, the entity's own or that of a reference it lies in, as zoom to extents
  // leaves it out; a viewport's group is left as it is, as for plotting.
  if constexpr (!std::is_same_v<OdDbViewport, E>)
    if (m_sheet.frozenReference || m_resolver.IsInFrozenLayer(OdSmartPtr<OdDbEntity>(entity)))
      m_nodeStore.LeaveOutOfFit(*node);
  if (Kernel::Counted<Node> parent = GetParentNode(entity))
    parent->AddChildBack(StructureInterface::ChildListChildren, std::move(node), nullptr, false, false);
  else
    m_nodeStore.AddRootNode(std::move(node));
}

template <typename E, typename N>
void DOMBuilder::SetNodeDescription(const Kernel::StringUtf8& text, const OdSmartPtr<E>& entity,
                                    Kernel::Counted<N>& node) const {
  if (m_sheet.showHandles)
    node->SetUserDescription(text + " - 0x" + HandleText(entity->getDbHandle()));
  else
    node->SetUserDescription(text);
}

template <typename E, typename N>
void DOMBuilder::SetNodeVisibility(const OdSmartPtr<E>& entity, Kernel::Counted<N>& node) const {
  // What is never plotted (dimension definition points, layout aids) is kept as a hidden node.
  node->SetVisible(!m_sheet.frozenReference && entity->visibility() == OdDb::kVisible &&
                   !m_resolver.IsInUnplottedLayer(OdSmartPtr<OdDbEntity>(entity)));
}

template <typename E>
bool DOMBuilder::ShouldRemoveInvisible(const OdSmartPtr<E>& entity) const {
  if (!m_sheet.removeHiddenItems) return false;
  if (entity->visibility() == OdDb::kInvisible) return true;
  const OdSmartPtr<OdDbEntity> asEntity(entity);
  return m_resolver.IsInHiddenLayer(asEntity) || m_resolver.IsInUnplottedLayer(asEntity);
}

} // namespace DwgImport
