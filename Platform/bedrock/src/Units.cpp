/*
 * Converts lengths between units by way of inches, where 25.4 mm become 1 inch and then 72 points,
 * with pixels measured by the converter's own resolution.
 */
#include "Kernel/Units.h"

#include <cmath>

namespace Kernel {

double UnitValue::InchesPerUnit(UnitType type) {
  switch (type) {
    case UnitTypePoints: return 1.0 / 72.0;
    case UnitTypePicas: return 1.0 / 6.0;
    case UnitTypeCentimetres: return 1.0 / 2.54;
    case UnitTypeMetres: return 100.0 / 2.54;
    case UnitTypeFeet: return 12.0;
    // Pixels have no fixed length, so Convert handles them before it would use this factor.
    case UnitTypePixels: return 0.0;
    case UnitTypeInches: return 1.0;
    case UnitTypeMicrometres: return 1.0 / 25400.0;
    case UnitTypeMillimetres: return 1.0 / 25.4;
  }
  return 0.0;
}

double UnitValueConverter::Convert(double value, UnitValue::UnitType from, UnitValue::UnitType to) const {
  // Equal units return before the resolution matters, so pixels to pixels keeps its value even at
  // a dpi of zero.
  if (from == to) return value;
  const bool dpiUsable = m_dpi > 0.0 && std::isfinite(m_dpi);
  double inches;
  if (from == UnitValue::UnitTypePixels) {
    if (!dpiUsable) return 0.0;
    inches = value / m_dpi;
  } else {
    inches = value * UnitValue::InchesPerUnit(from);
  }
  if (to == UnitValue::UnitTypePixels) return dpiUsable ? inches * m_dpi : 0.0;
  const double per = UnitValue::InchesPerUnit(to);
  // A target unit outside the table has factor 0 and gives 0, not a division by zero.
  return per > 0.0 ? inches / per : 0.0;
}

} // namespace Kernel
