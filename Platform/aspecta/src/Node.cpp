#include "Aspecta/Node.h"

#include <algorithm>

#include "Kernel/Bounds.h"

using Kernel::ExtendBounds;
using Kernel::IsEmptyRectValue;

Kernel::RectT<double> TransformRect(const Kernel::RectT<double>& r, const Raster::AffineTransform::Params& m) {
  if (IsEmptyRectValue(r)) return r;
  Kernel::RectT<double> out = Kernel::EmptyRectDbl();
  for (Kernel::PointT<double> corner :
       {Kernel::PointT<double>{r.left, r.top}, Kernel::PointT<double>{r.right, r.top},
        Kernel::PointT<double>{r.right, r.bottom}, Kernel::PointT<double>{r.left, r.bottom}})
    ExtendBounds(out, m.Apply(corner));
  return out;
}

void Node::Transform(const Raster::AffineTransform::Params& m) {
  TransformInterface::Transform(m);
  for (const auto& mask : GetChildren(ChildListClipMasks)) mask->Transform(m);
}

Kernel::StringUtf8 Node::GetDescription(bool userFallback) const {
  const Kernel::StringUtf8& user = GetUserDescription();
  if (!user.Bytes().empty() || !userFallback) return user;
  return Kernel::StringUtf8(GetKindName());
}

Kernel::RectT<double> Node::GetBoundingBox(bool inParentSpace) const {
  return GetBoundingBox(inParentSpace, [](const Node&) { return false; });
}

Kernel::RectT<double> Node::GetBoundingBox(bool inParentSpace, const std::function<bool(const Node&)>& leaveOut) const {
  if (leaveOut(*this)) return Kernel::EmptyRectDbl();
  Kernel::RectT<double> box = GetLocalGeometryBounds();
  for (const auto& child : GetChildren(ChildListChildren)) ExtendBounds(box, child->GetBoundingBox(true, leaveOut));
  if (!inParentSpace) return box;
  box = TransformRect(box, GetTransform());
  const auto& masks = GetChildren(ChildListClipMasks);
  if (masks.empty() || IsEmptyRectValue(box)) return box;
  Kernel::RectT<double> maskBox = Kernel::EmptyRectDbl();
  for (const auto& mask : masks) ExtendBounds(maskBox, mask->GetBoundingBox(true));
  if (IsEmptyRectValue(maskBox)) return maskBox;
  const Kernel::RectT<double> clipped(std::max(box.left, maskBox.left), std::max(box.top, maskBox.top),
                                      std::min(box.right, maskBox.right), std::min(box.bottom, maskBox.bottom));
  if (clipped.left > clipped.right || clipped.top > clipped.bottom) return Kernel::EmptyRectDbl();
  return clipped;
}
