#include "Aspecta/Nodes.h"

#include <algorithm>

#include "Kernel/Bounds.h"

Kernel::Counted<Geometry::PolyCurveDbl> ShapeNode::GetShapeCurves() const {
  auto curves = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
  if (m_type == Geometry::ShapeTypeEllipse) {
    auto curve = Kernel::MakeCounted<Geometry::CurveDbl>();
    curve->AddEllipse(m_rect);
    curves->AddCurve(std::move(curve));
  } else {
    curves->AddRectangle(m_rect);
  }
  return curves;
}

Kernel::RectT<double> ShapeNode::GetLocalGeometryBounds() const {
  return Kernel::RectT<double>(std::min(m_rect.left, m_rect.right), std::min(m_rect.top, m_rect.bottom),
                               std::max(m_rect.left, m_rect.right), std::max(m_rect.top, m_rect.bottom));
}

Kernel::RectT<double> PolyCurveNode::GetLocalGeometryBounds() const {
  return m_curves ? m_curves->GetExactBBox() : Kernel::EmptyRectDbl();
}

Kernel::RectT<double> ImageNode::GetLocalGeometryBounds() const {
  if (!m_pixels) return Kernel::EmptyRectDbl();
  return Kernel::RectT<double>(0, 0, m_pixels->GetWidth(), m_pixels->GetHeight());
}

void SpreadNode::UpdateBounds() {
  for (const auto& child : GetChildren(ChildListChildren)) Kernel::ExtendBounds(m_rect, child->GetBoundingBox(true));
}

ArtTextNode::ArtTextNode(Kernel::Counted<Story::Story> story, Kernel::PointT<double> origin)
    : m_story(std::move(story)), m_origin(origin) {
  LayOut();
}

void ArtTextNode::OnStoryChange(ChangeProxy*, bool, const Story::StoryChange&, bool) { LayOut(); }

void ArtTextNode::LayOut() {
  m_shapes.clear();
  m_bounds = Kernel::EmptyRectDbl();
  if (!m_story) return;
  m_shapes = m_story->Layout();
  for (auto& shape : m_shapes) {
    shape.curves->Transform(Raster::AffineTransform::Params::Translation(m_origin.x, m_origin.y));
    shape.glyphs.Translate(m_origin.x, m_origin.y);
    shape.strokes.Translate(m_origin.x, m_origin.y);
    Kernel::ExtendBounds(m_bounds, shape.GetBounds());
  }
}

namespace {

// The pixels of an 8-bit RGBA raster bitmap, read row by row.
class BitmapPixels : public Renderer::ImagePixels {
public:
  explicit BitmapPixels(Kernel::Counted<Raster::DynamicBitmap> bitmap) : m_bitmap(std::move(bitmap)) {}
  int GetWidth() const override { return m_bitmap->GetBitmap()->Width(); }
  int GetHeight() const override { return m_bitmap->GetBitmap()->Height(); }
  void ReadRow(int y, std::uint8_t* out) const override {
    Raster::BitmapBase* bitmap = m_bitmap->GetBitmap();
    if (bitmap->IsPendingDelayLoad()) bitmap->ForceDelayLoad(nullptr);
    bitmap->ReadInterleavedRow(y, out);
  }
  // Every node placing one bitmap is drawn from one copy of it.
  const void* Source() const override { return m_bitmap.Get(); }
  Kernel::Counted<const Raster::EncodedPicture> Encoded() const override {
    const Raster::BitmapBase* bitmap = m_bitmap->GetBitmap();
    // A delayed load has yet to write the pixels.
    return bitmap->IsPendingDelayLoad() ? nullptr : bitmap->GetEncodedPicture();
  }

private:
  Kernel::Counted<Raster::DynamicBitmap> m_bitmap;
};

} // namespace

void ImageNode::SetBitmap(Kernel::Counted<Raster::DynamicBitmap> bitmap) {
  m_bitmap = bitmap;
  m_pixels.Reset();
  if (bitmap && bitmap->GetFormat() == Raster::Format::RGBA8 && bitmap->GetBitmap())
    m_pixels = Kernel::Counted<const Renderer::ImagePixels>(new BitmapPixels(std::move(bitmap)));
}
