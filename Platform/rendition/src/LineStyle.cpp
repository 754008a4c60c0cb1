/*
 * Gives line styles the hash and equality by which equal ones can be shared, and makes the
 * descriptors that hold them.
 */
#include "Renderer/LineStyle.h"

#include <functional>

namespace Renderer {

std::size_t LineStyle::ConsolidationHash() const {
  // The miter limit is left out of the hash: styles that differ in it alone collide here and are
  // told apart by ConsolidationEquals, while equal styles still hash alike.
  std::size_t h = std::hash<double>()(m_width);
  h = Kernel::HashCombine(h, m_flag);
  h = Kernel::HashCombine(h, static_cast<std::size_t>(m_cap));
  h = Kernel::HashCombine(h, static_cast<std::size_t>(m_join));
  h = Kernel::HashCombine(h, static_cast<std::size_t>(m_dashKind));
  for (double d : m_dashes) h = Kernel::HashCombine(h, std::hash<double>()(d));
  return h;
}

bool LineStyle::ConsolidationEquals(const Kernel::Consolidatable& other) const {
  const auto* o = dynamic_cast<const LineStyle*>(&other);
  return o && o->m_width == m_width && o->m_flag == m_flag && o->m_cap == m_cap && o->m_join == m_join &&
         o->m_dashKind == m_dashKind && o->m_dashes == m_dashes && o->m_miterLimit == m_miterLimit;
}

// One for the process, never released.
Kernel::Counted<const LineStyleDescriptor> LineStyleDescriptor::CreateNone() {
  static const auto* none = [] {
    auto* made = new LineStyleDescriptor();
    // This reference is not given back, so the count cannot fall to zero when callers drop theirs.
    made->AddRef();
    return made;
  }();
  return Kernel::Counted<const LineStyleDescriptor>(none);
}

LineStyleDescriptorConst::LineStyleDescriptorConst(double width, bool flag)
    : LineStyleDescriptor(Kernel::ConsolidateObjectPostAlloc(new LineStyle(width, flag))) {}

} // namespace Renderer
