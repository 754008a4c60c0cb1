// Single-line and multi-line text: each text line or MTEXT fragment becomes a text node holding a story, placed
// by the text's own 2-D transform.
#include <cmath>

#include "Renderer/FontFace.h"
#include "geometry/TextHelper.h"
#include "pipeline/DOMBuilder.h"

namespace DwgImport {

namespace {

struct GlyphPaint {
  Kernel::Counted<const Renderer::FillDescriptor> glyphFill;
  Kernel::Counted<const Renderer::FillDescriptor> outlineFill;
  Kernel::Counted<const Renderer::LineStyleDescriptor> outlineStyle;
};

// The look-alikes of SHX fonts are single strokes drawn with the entity's pen (which the text engine narrows for
// small text); the characters they lack come from outline faces and are filled, as is every text of an outline
// face (a TrueType font, or the default font standing in when nothing matched): an outlined filled face closes
// up at drawing scale.
GlyphPaint PaintFor(const Kernel::Font& font, Kernel::Counted<const Renderer::FillDescriptor> colourFill,
                    Kernel::Counted<const Renderer::LineStyleDescriptor> entityStyle) {
  if (!TextHelper::IsSingleStroke(font))
    return {std::move(colourFill), Renderer::FillDescriptor::CreateNone(), Renderer::LineStyleDescriptor::CreateNone()};
  return {colourFill, colourFill, std::move(entityStyle)};
}

Kernel::Counted<ArtTextNode> MakeTextNode(Kernel::Counted<Story::Story> story,
                                          const Raster::AffineTransform::Params& xf) {
  auto node = Kernel::MakeCounted<ArtTextNode>(std::move(story), Kernel::PointT<double>{0.0, 0.0});
  node->Transform(xf);
  node->OnStoryChange(nullptr, true, Story::StoryChange(Story::StoryChangeTypeAll), false);
  return node;
}

// The bar of a stacked fraction is reported as the top's underline; a bar level with the text is drawn by the
// underline itself, only a slanted one needs a line of its own. Level is judged along the text's direction, so
// a rotated MTEXT neither doubles its level bars nor loses its slanted ones.
bool IsSlantedBar(const OdDbMTextFragment& fragment, const OdGeVector3d& direction) {
  const OdGeVector3d bar = fragment.underPoints[1] - fragment.underPoints[0];
  const double across = std::fabs(direction.crossProduct(bar).length());
  return across > 1e-6;
}

// Text of a vertical style: a column of upright characters, each centred on the column's axis, the first one's
// top on the insertion point and each next one 5/3 of the height lower, as multi-line text of such a style
// stacks. The rotation gives the column's direction: at 270 degrees, the normal rotation of vertical text, it runs
// down and the characters stand upright, so they are turned by the rotation less 270 degrees, a quarter turn to
// the left of the text's axes. The column starts `back` of its length before the insertion point (0 at its start,
// 1/2 centred on it, 1 ending there). One node per character, in text order.
std::vector<Kernel::Counted<Node>> StackCharacters(const Story::Story& story, double height,
                                                   const Raster::AffineTransform::Params& placement, double back) {
  // In story space (y down): a quarter turn to the left takes the story's x axis up the text.
  const Raster::AffineTransform::Params upright(0, 1, 0, -1, 0, 0);
  const double step = height * 5.0 / 3.0;
  std::size_t characters = 0;
  for (const Story::Story::Run& run : story.GetRuns())
    for (char32_t c : run.chars) characters += c != U'\n' && c != U'\u2029';
  const double start = characters == 0 ? 0.0 : -back * (height + step * static_cast<double>(characters - 1));
  std::vector<Kernel::Counted<Node>> column;
  for (const Story::Story::Run& run : story.GetRuns())
    for (char32_t c : run.chars) {
      if (c == U'\n' || c == U'\u2029') continue;
      auto one = Kernel::MakeCounted<Story::Story>();
      one->AppendText(Story::GlyphString(Kernel::StringUtf8::FromUtf32(std::u32string(1, c)).CStr()), run.atts,
                      run.paragraph);
      const double advance = one->GetAdvanceWidth();
      auto xf = Raster::AffineTransform::Params::Translation(
          -advance / 2.0, start + height + step * static_cast<double>(column.size()));
      xf.AddMatrix(upright);
      xf.AddMatrix(placement);
      column.push_back(MakeTextNode(std::move(one), xf));
    }
  return column;
}

// Fitted text is stretched along its baseline to span its two points; aligned text is scaled as a whole.
Kernel::Counted<Story::Story> StretchBetween(const Story::Story& story, double span, bool uniform) {
  const double width = story.GetAdvanceWidth();
  const double k = span / width;
  if (!(width > 0.0) || !(span > 1e-9) || !std::isfinite(k) || k > 1e6 || k < 1e-6) return story.Clone();
  auto stretched = Kernel::MakeCounted<Story::Story>();
  for (const Story::Story::Run& run : story.GetRuns()) {
    auto atts = run.atts->Clone();
    if (uniform)
      atts->Set(Story::GlyphAtt::Size, atts->Get(Story::GlyphAtt::Size) * k);
    else
      atts->Set(Story::GlyphAtt::HorizontalScale, atts->Get(Story::GlyphAtt::HorizontalScale) * k);
    if (!uniform) atts->Set(Story::GlyphAtt::Tracking, atts->Get(Story::GlyphAtt::Tracking) * k);
    stretched->AppendText(Story::GlyphString(Kernel::StringUtf8::FromUtf32(run.chars).CStr()), atts, run.paragraph);
  }
  return stretched;
}

// Text justified other than at its left baseline is drawn from its alignment point, the start point the file
// also keeps being only what the writing program computed with its own fonts (some writers put the alignment
// point there too): the story moves left by its width (all or half) and down by its height (all or half) or up
// by its descent. Middle centres on half the text height whatever the vertical mode.
void AnchorAtAlignmentPoint(const OdDbText& text, const Story::Story& story, const Kernel::Font& font,
                            const OdGeMatrix3d& matrix, Raster::AffineTransform::Params& placement) {
  const OdDb::TextHorzMode horizontal = text.horizontalMode();
  const OdDb::TextVertMode vertical = text.verticalMode();
  if (text.isDefaultAlignment() || horizontal == OdDb::kTextAlign || horizontal == OdDb::kTextFit) return;
  const double width = story.GetAdvanceWidth(), height = text.height();
  const auto metrics = Renderer::FontMetrics::Make(font);
  double along = 0.0, up = 0.0;
  if (horizontal == OdDb::kTextCenter || horizontal == OdDb::kTextMid) along = -width / 2.0;
  if (horizontal == OdDb::kTextRight) along = -width;
  if (horizontal == OdDb::kTextMid || vertical == OdDb::kTextVertMid)
    up = -height / 2.0;
  else if (vertical == OdDb::kTextTop)
    up = -height;
  else if (vertical == OdDb::kTextBottom)
    up = height * metrics->GetDescent() / metrics->GetCapHeight();
  if (!std::isfinite(along) || !std::isfinite(up)) return;
  const OdGePoint3d from = matrix * text.position(), to = matrix * text.alignmentPoint();
  // The story's y axis points down.
  placement.tx += (to.x - from.x) + placement.a * along - placement.b * up;
  placement.ty += (to.y - from.y) + placement.c * along - placement.d * up;
}

} // namespace

void DOMBuilder::NoteTextCut(OdUInt32 charactersLeftOut) {
  if (charactersLeftOut == 0) return;
  ++m_leftOut.textsCut;
  m_leftOut.charactersCut += charactersLeftOut;
}

bool DOMBuilder::CanLayOutText(std::uint64_t characters) {
  if (m_budget.CanPay(ImportBudget::Work::Glyphs, characters)) return true;
  m_budget.LeaveOut(ImportBudget::Cut::Texts);
  return false;
}

void DOMBuilder::OnVisit(OdSmartPtr<OdDbText> const& entity) {
  if (ShouldRemoveInvisible(entity)) return;
  NoteTextCut(entity->charactersLeftOut());
  if (!CanLayOutText(entity->textString().getLength())) return;
  Raster::AffineTransform::Params placement;
  if (!TextHelper::CalculateAffineTransform(entity, m_matrix, placement)) return;

  // A text whose style does not open (a dangling or foreign handle) is still drawn, in the default font as for
  // a style without a typeface, rather than vanishing or failing the import.
  OdString typeface, fileName, bigFontName;
  bool bold = false, italic = false, vertical = false;
  const OdDbObjectId styleId = entity->textStyle();
  if (styleId.isValid())
    if (const OdDbObjectPtr object = styleId.openObject(OdDb::kForRead, false))
      if (const auto style = OdDbTextStyleTableRecord::cast(object.get()); !style.isNull()) {
        int charset = 0, pitchAndFamily = 0;
        style->font(typeface, bold, italic, charset, pitchAndFamily);
        fileName = style->fileName();
        bigFontName = style->bigFontFileName();
        // The vertical flag stacks only the drawing program's own vector fonts; TrueType text stays horizontal.
        vertical = style->isVertical() && typeface.isEmpty();
      }

  bool found = false;
  const Kernel::Font font = m_fontCache.ChooseFont(typeface, fileName, bold, italic, found, false, bigFontName);
  const OdSmartPtr<OdDbEntity> base(entity);
  const GlyphPaint paint =
      PaintFor(font, GetStrokeDescriptor(base),
               TextHelper::IsSingleStroke(font) ? CreateLineStyleDescriptor(base, false, true) : nullptr);
  auto story = TextHelper::CreateStory(entity, font, paint.glyphFill, paint.outlineFill, paint.outlineStyle);
  if (!story) return;
  Kernel::Counted<Node> node;
  if (vertical) {
    // A justified column stands by its alignment point along its length, as horizontal text does along its
    // width: starting there (left), centred on it (centre, middle) or ending there (right). Aligned and fitted
    // columns, and those justified at the left of their baseline, start at the insertion point.
    const OdDb::TextHorzMode mode = entity->horizontalMode();
    double back = 0.0;
    if (!entity->isDefaultAlignment() && mode != OdDb::kTextAlign && mode != OdDb::kTextFit) {
      const OdGePoint3d from = m_matrix * entity->position(), to = m_matrix * entity->alignmentPoint();
      placement.tx += to.x - from.x;
      placement.ty += to.y - from.y;
      if (mode == OdDb::kTextCenter || mode == OdDb::kTextMid || entity->verticalMode() == OdDb::kTextVertMid)
        back = 0.5;
      else if (mode == OdDb::kTextRight)
        back = 1.0;
    }
    std::vector<Kernel::Counted<Node>> column = StackCharacters(*story, entity->height(), placement, back);
    if (column.empty()) return;
    auto group = Kernel::MakeCounted<GroupNode>();
    for (auto& piece : column)
      group->AddChildBack(StructureInterface::ChildListChildren, std::move(piece), nullptr, false, false);
    node = std::move(group);
  } else {
    const OdDb::TextHorzMode mode = entity->horizontalMode();
    if (mode == OdDb::kTextAlign || mode == OdDb::kTextFit)
      story =
          StretchBetween(*story, (entity->alignmentPoint() - entity->position()).length(), mode == OdDb::kTextAlign);
    AnchorAtAlignmentPoint(*entity, *story, font, m_matrix, placement);
    node = MakeTextNode(std::move(story), placement);
  }
  if (!ClipToViewport(node)) return;
  SetNodeDescription("TEXT", entity, node);
  SetNodeVisibility(entity, node);
  AddNode(entity, node);
}

void DOMBuilder::OnVisit(OdSmartPtr<OdDbMText> const& entity) {
  if (ShouldRemoveInvisible(entity)) return;
  NoteTextCut(entity->charactersLeftOut());
  // The contents with their codes: never fewer characters than the glyphs they lay out.
  if (!CanLayOutText(entity->contents().getLength())) return;
  const std::vector<OdDbMTextFragment> fragments = TextHelper::ExplodeMTextFragments(entity);
  if (fragments.empty()) return;

  const OdSmartPtr<OdDbEntity> base(entity);
  const OdCmTransparency transparency = m_resolver.ResolveTransparency(base);
  const auto entityStyle = CreateLineStyleDescriptor(base, false, true);
  const OdGeVector3d direction = entity->direction();
  // The style's big font draws the two-byte characters of every fragment in an SHX font.
  OdString bigFontName;
  if (const OdDbObjectId styleId = entity->textStyle(); styleId.isValid())
    if (const OdDbObjectPtr object = styleId.openObject(OdDb::kForRead, false))
      if (const auto style = OdDbTextStyleTableRecord::cast(object.get()); !style.isNull())
        bigFontName = style->bigFontFileName();
  std::vector<Kernel::Counted<Node>> pieces;
  pieces.reserve(fragments.size());

  for (const OdDbMTextFragment& fragment : fragments) {
    Raster::AffineTransform::Params placement;
    if (!TextHelper::CalculateAffineTransform(entity, fragment, m_matrix, placement)) continue;
    const OdCmEntityColor colour = m_resolver.ResolveColour(base, fragment.color);
    const auto colourFill =
        Renderer::FillDescriptor::CreateSolid(m_sheet.strokeColours->CreatePixel(colour, transparency));
    bool found = false;
    const Kernel::Font font = m_fontCache.ChooseFont(fragment.fontname, fragment.font, fragment.bold, fragment.italic,
                                                     found, false, bigFontName);
    const GlyphPaint paint = PaintFor(font, colourFill, entityStyle);
    auto story = TextHelper::CreateStory(fragment, font, paint.glyphFill, paint.outlineFill, paint.outlineStyle);
    if (!story) continue;
    pieces.push_back(MakeTextNode(std::move(story), placement));

    if (fragment.stackTop && fragment.underlined && IsSlantedBar(fragment, direction)) {
      const OdGePoint3d from = m_matrix * fragment.underPoints[0];
      const OdGePoint3d to = m_matrix * fragment.underPoints[1];
      auto line = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
      line->AddLine(Kernel::PointT<double>{from.x, from.y}, Kernel::PointT<double>{to.x, to.y});
      auto bar = Kernel::MakeCounted<PolyCurveNode>();
      bar->SetPolyCurve(std::move(line));
      bar->SetLineStyleDescriptor(entityStyle);
      bar->SetBrushFillDescriptor(Renderer::FillDescriptor::CreateNone());
      bar->SetPenFillDescriptor(colourFill);
      pieces.push_back(std::move(bar));
    }
  }
  if (pieces.empty()) return;

  Kernel::Counted<Node> result;
  if (pieces.size() == 1) {
    result = pieces.front();
  } else {
    auto group = Kernel::MakeCounted<GroupNode>();
    bool any = false;
    for (auto& piece : pieces) {
      if (m_sheet.viewportClipper && m_sheet.viewportClipper->DetermineClipType(piece) == ViewportClipper::Outside)
        continue;
      group->AddChildBack(StructureInterface::ChildListChildren, piece, nullptr, false, false);
      any = true;
    }
    if (!any) return;
    result = group;
  }
  if (!ClipToViewport(result)) return;
  SetNodeDescription("MTEXT", entity, result);
  SetNodeVisibility(entity, result);
  AddNode(entity, result);
}

} // namespace DwgImport
