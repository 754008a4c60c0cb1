// Entities without a translation from their own geometry (multilines, regions, leaders, dimensions): the kit
// breaks each into simpler entities, which go through the ordinary dispatch inside one group named after the type.
#include <cmath>

#include "Kernel/Log.h"
#include "pipeline/DOMBuilder.h"
#include "pipeline/DrawOrderWalk.h"
#include "pipeline/LogSafe.h"

namespace DwgImport {

void DOMBuilder::ExplodeAsGroup(OdSmartPtr<OdDbEntity> const& entity, Kernel::StringUtf8 const& name, bool skipEmpty,
                                const std::function<void(GroupNode&)>& finish) {
  // A dimension whose block holds a dimension drawn by that same block explodes into itself.
  if (m_sheet.explodeGroups.size() >= kMaxExplodeDepth) {
    if (!m_explodeDepthLogged)
      Kernel::Log().WriteLine("DWG: *Error* %1 nested deeper than %2 explosions is left out", LogSafe(name.Bytes()),
                              kMaxExplodeDepth);
    m_explodeDepthLogged = true;
    m_unsupportedEntities.Add(entity);
    return;
  }

  OdRxObjectPtrArray pieces;
  const OdResult result = entity->explodeGeometry(pieces);
  if (pieces.isEmpty()) {
    // Nothing to draw because the kit could not break the entity up (a region's solid model, say): tallied, so
    // that the loss is reported instead of passing unseen. An explosion that succeeds with no pieces is silent.
    if (result != eOk) m_unsupportedEntities.Add(entity);
    if (skipEmpty) return;
  }
  if (!PayForEntities(pieces.length())) return;

  StartGroup(entity, name);
  // The group leaves the stack however the pieces end, so that whoever catches a kit error finds it sound.
  struct DropOpenGroup {
    std::vector<Kernel::Counted<GroupNode>>& groups;
    std::size_t depth;
    ~DropOpenGroup() {
      if (groups.size() > depth) groups.resize(depth);
    }
  } dropOpenGroup{m_sheet.explodeGroups, m_sheet.explodeGroups.size() - 1};

  for (unsigned i = 0; i < pieces.length(); ++i) {
    // The kit only gives entities; anything else is passed over rather than ending the import.
    OdSmartPtr<OdDbEntity> piece = OdDbEntity::cast(pieces[i].get());
    if (!piece.isNull()) DrawOrderWalk::Visit(piece, *this);
  }
  if (finish) finish(*m_sheet.explodeGroups.back());
  EndGroup(entity);
}

namespace {

template <typename E>
OdSmartPtr<OdDbEntity> AsEntity(const OdSmartPtr<E>& entity) {
  return OdSmartPtr<OdDbEntity>(entity.get());
}

} // namespace

#define DWG_EXPLODED_VISIT(Class, Name)                               \
  void DOMBuilder::OnVisit(OdSmartPtr<Class> const& entity) {         \
    if (ShouldRemoveInvisible(entity)) return;                        \
    ExplodeAsGroup(AsEntity(entity), Kernel::StringUtf8(Name), true); \
  }

DWG_EXPLODED_VISIT(OdDbMline, "MLINE")
DWG_EXPLODED_VISIT(OdDbRegion, "REGION")
DWG_EXPLODED_VISIT(OdDbLeader, "LEADER")
DWG_EXPLODED_VISIT(OdDbRotatedDimension, "ROTATED DIMENSION")
DWG_EXPLODED_VISIT(OdDbDiametricDimension, "DIAMETRIC DIMENSION")
DWG_EXPLODED_VISIT(OdDbOrdinateDimension, "ORDINATE DIMENSION")
DWG_EXPLODED_VISIT(OdDbRadialDimension, "RADIAL DIMENSION")
DWG_EXPLODED_VISIT(OdDbArcDimension, "ARC DIMENSION")
DWG_EXPLODED_VISIT(OdDbAlignedDimension, "ALIGNED DIMENSION")
DWG_EXPLODED_VISIT(OdDb2LineAngularDimension, "ANGULAR DIMENSION")
DWG_EXPLODED_VISIT(OdDb3PointAngularDimension, "ANGULAR DIMENSION")

#undef DWG_EXPLODED_VISIT

namespace {

// The piece that the multileader's text became: the last one described as a multi-line text.
const Node* TextPiece(const GroupNode& group) {
  const Node* text = nullptr;
  for (const auto& child : group.GetChildren(StructureInterface::ChildListChildren))
    if (child->GetUserDescription().Bytes().rfind("MTEXT", 0) == 0) text = child.Get();
  return text;
}

// Where the glyphs of node and of every text below it lie: the corners of each text node's glyph box, through
// toGroup (node's own transform and those above it up to the group).
void CollectGlyphCorners(const Node& node, const Raster::AffineTransform::Params& toGroup,
                         std::vector<Kernel::PointT<double>>& corners) {
  if (const auto* text = dynamic_cast<const ArtTextNode*>(&node)) {
    const Kernel::RectT<double> b = text->GetLocalGeometryBounds();
    if (!Kernel::IsEmptyRectValue(b))
      for (const Kernel::PointT<double> p :
           {Kernel::PointT<double>{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}})
        corners.push_back(toGroup.Apply(p));
  }
  for (const auto& child : node.GetChildren(StructureInterface::ChildListChildren)) {
    Raster::AffineTransform::Params toChild = child->GetTransform();
    CollectGlyphCorners(*child, toChild.AddMatrix(toGroup), corners);
  }
}

// The extent of points along the unit axes u and v: {min u, min v, max u, max v}.
Kernel::RectT<double> ExtentAlong(const std::vector<Kernel::PointT<double>>& points, Kernel::PointT<double> u,
                                  Kernel::PointT<double> v) {
  Kernel::RectT<double> r = Kernel::EmptyRectDbl();
  for (const auto& p : points) Kernel::ExtendBounds(r, {p.x * u.x + p.y * u.y, p.x * v.x + p.y * v.y});
  return r;
}

} // namespace

// A multileader is drawn from its pieces. Its text frame and underline hug the text as it is laid out, so they are
// drawn round the text's node once the pieces are in.
void DOMBuilder::OnVisit(OdSmartPtr<OdDbMLeader> const& entity) {
  if (ShouldRemoveInvisible(entity)) return;
  ExplodeAsGroup(AsEntity(entity), Kernel::StringUtf8("MLEADER"), true,
                 [&](GroupNode& group) { AddMLeaderTextFrame(entity, group); });
}

void DOMBuilder::AddMLeaderTextFrame(const OdSmartPtr<OdDbMLeader>& entity, GroupNode& group) {
  if (entity->contentType() != OdDbMLeader::kMTextContent) return;
  // The text lies along the dog-leg from the landing: a dog-leg pointing along the text meets its left side.
  bool fromLeft = true;
  if (!entity->leaderLines().empty())
    fromLeft = entity->leaderLines().front().doglegDirection.dotProduct(entity->textDirection()) >= 0.0;
  const int attachment = fromLeft ? entity->textLeftAttachmentType() : entity->textRightAttachmentType();
  const bool underlineTop = attachment == OdDbMLeader::kAttachmentTopLineUnderlined;
  const bool underline = underlineTop || attachment == OdDbMLeader::kAttachmentBottomLine ||
                         attachment == OdDbMLeader::kAttachmentAllUnderlined;
  if (!entity->enableFrameText() && !underline) return;
  const Node* text = TextPiece(group);
  if (!text) return;
  // The text's own axes on the page: along its direction, and down from its baselines. A rotated text gets a
  // frame and underline turned with it.
  const OdGeVector3d along = m_matrix * entity->textDirection();
  const OdGeVector3d down = -(m_matrix * entity->normal().crossProduct(entity->textDirection()));
  if (along.isZeroLength() || down.isZeroLength()) return;
  const OdGeVector3d uAxis = along.normal(), vAxis = down.normal();
  const Kernel::PointT<double> u{uAxis.x, uAxis.y}, v{vAxis.x, vAxis.y};
  std::vector<Kernel::PointT<double>> corners, firstLine;
  CollectGlyphCorners(*text, text->GetTransform(), corners);
  const Kernel::RectT<double> box = ExtentAlong(corners, u, v);
  if (Kernel::IsEmptyRectValue(box)) return;
  const OdGeVector3d gapOnPage = m_matrix * OdGeVector3d(std::fabs(entity->landingGap()), 0.0, 0.0);
  const double gap = std::hypot(gapOnPage.x, gapOnPage.y);

  // Drawn in the text's axes (u, v), then turned onto the page.
  auto curves = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  const char* description = "TEXT FRAME";
  if (entity->enableFrameText()) {
    curves->AddRectangle(Kernel::RectT<double>(box.left - gap, box.top - gap, box.right + gap, box.bottom + gap));
  } else {
    double below = box.bottom;
    const auto& lines = text->GetChildren(StructureInterface::ChildListChildren);
    if (underlineTop && !lines.empty()) {
      Raster::AffineTransform::Params toLine = lines.front()->GetTransform();
      CollectGlyphCorners(*lines.front(), toLine.AddMatrix(text->GetTransform()), firstLine);
      const Kernel::RectT<double> first = ExtentAlong(firstLine, u, v);
      if (!Kernel::IsEmptyRectValue(first)) below = first.bottom;
    }
    curves->AddLine({box.left - gap, below + gap}, {box.right + gap, below + gap});
    description = "TEXT UNDERLINE";
  }
  curves->Transform(Raster::AffineTransform::Params(u.x, v.x, 0.0, u.y, v.y, 0.0));
  auto node = Kernel::MakeCounted<PolyCurveNode>();
  node->SetPolyCurve(curves);
  const OdSmartPtr<OdDbEntity> asEntity = AsEntity(entity);
  node->SetLineStyleDescriptor(CreateLineStyleDescriptor(asEntity, false, false));
  node->SetBrushFillDescriptor(Renderer::FillDescriptor::CreateNone());
  node->SetPenFillDescriptor(GetStrokeDescriptor(asEntity));
  SetNodeDescription(description, entity, node);
  SetNodeVisibility(entity, node);
  group.AddChildBack(StructureInterface::ChildListChildren, node, nullptr, false, false);
}

} // namespace DwgImport
