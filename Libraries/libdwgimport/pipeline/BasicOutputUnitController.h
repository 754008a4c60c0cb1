#pragma once
// Mix-in of option controllers that hold the user's output unit.

#include <cstdint>
#include <vector>

#include "Tessary/UIController.h"
#include "pipeline/BasicOutputUnitControllerBase.h"

namespace DwgImport {

template <typename Controller>
class BasicOutputUnitController : public virtual Tessary::UIController, public BasicOutputUnitControllerBase {
public:
  // Tells the dialog about the properties whose values are shown in the output unit; a controller whose
  // properties carry no unit has none, and the dialog is not disturbed.
  virtual void OnOutputUnitTypeChanged() {
    const std::vector<std::uint32_t> tags = static_cast<Controller*>(this)->GetUnitDependentTags();
    if (!tags.empty()) OnReflectedValuesHaveChanged(tags);
  }

protected:
  ~BasicOutputUnitController() override = default;
};

} // namespace DwgImport
