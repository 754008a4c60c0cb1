#pragma once
// A node of the document tree. Every node has child lists, a transform, a description, visibility and
// editability; its kind adds geometry and styles.

#include <functional>

#include "Aspecta/Interfaces.h"
#include "Aspecta/Selectable.h"
#include "Kernel/Rect.h"

class Node : public StructureInterface,
             public TransformInterface,
             public DescriptionInterface,
             public VisibilityInterface,
             public EditabilityInterface,
             public Selectable {
public:
  // The kind's name as it appears in dumps ("PolyCurveNode", ...).
  virtual const char* GetKindName() const = 0;

  // The user's description; with userFallback and none given, the kind's name, so a node is never shown untitled.
  Kernel::StringUtf8 GetDescription(bool userFallback) const;

  // The bounds of the node's own geometry in its local space (before its transform), strokes not included;
  // EmptyRectDbl() when it has none.
  virtual Kernel::RectT<double> GetLocalGeometryBounds() const { return Kernel::EmptyRectDbl(); }

  // The node's box: its geometry and ordinary children, limited by its clip masks. With inParentSpace the box
  // is taken through the node's transform (clip masks live in that space); otherwise it is in the local space
  // and masks are not applied. EmptyRectDbl() when there is nothing.
  Kernel::RectT<double> GetBoundingBox(bool inParentSpace = true) const;
  // The same box with the nodes that leaveOut answers true for (and everything under them) counted as empty.
  Kernel::RectT<double> GetBoundingBox(bool inParentSpace, const std::function<bool(const Node&)>& leaveOut) const;

  // Composes m after the transform and moves the clip masks by m too, so that they keep masking the same part.
  void Transform(const Raster::AffineTransform::Params& m) override;

  template <typename I>
  I* As() {
    return dynamic_cast<I*>(this);
  }
  template <typename I>
  const I* As() const {
    return dynamic_cast<const I*>(this);
  }

protected:
  Node() = default;
  ~Node() override = default;
};

// The bounds of rect taken through m (EmptyRectDbl() stays empty).
Kernel::RectT<double> TransformRect(const Kernel::RectT<double>& rect, const Raster::AffineTransform::Params& m);
