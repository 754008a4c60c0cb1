#pragma once
// Makes the resolution property of any controller that has the resolution mix-in.

#include <cmath>
#include <functional>

#include "Kernel/Serialiser.h"
#include "Kernel/Reflection.h"
#include "Tessary/ReflectedAttributes.h"
#include "pipeline/BasicDpiControllerBase.h"

namespace DwgImport {

template <typename Controller>
class DpiReflectionWrapper {
public:
  Kernel::Counted<Kernel::Reflected> MakeReflectedDpi(const std::function<bool()>& valid) {
    Controller* controller = static_cast<Controller*>(this);
    auto getter = [controller]() -> int {
      auto converter = controller->GetUnitValueConverter();
      return static_cast<int>(converter ? converter->GetDpi() : Controller::kFallbackDpi);
    };
    // Values above the offered range are kept (the range only guides the dialog), but a resolution of zero or
    // below would make every pixel length infinite, so it is refused.
    auto setter = [controller](const int& dpi, bool) {
      if (dpi >= 1) controller->SetDPI(static_cast<double>(dpi));
    };
    Kernel::ReflectedAttributes attributes{
        Kernel::MakeCounted<Kernel::DescriptionAttribute>(BasicDpiControllerBase::DpiDescStr()),
        Kernel::MakeCounted<Tessary::PresetValuesReflectedAttribute<int>>(
            std::vector<int>{72, 96, 144, 192, 300, 400, 600}),
        Kernel::MakeCounted<Kernel::NoHardLimitAttribute>(2)};
    return Kernel::MakeCounted<Kernel::ReflectedRangeBinding<int>>(
        Kernel::FourCC("dpi "), BasicDpiControllerBase::DpiStr(), getter, setter, 1, 600, valid, std::move(attributes));
  }

protected:
  ~DpiReflectionWrapper() = default;
};

} // namespace DwgImport
