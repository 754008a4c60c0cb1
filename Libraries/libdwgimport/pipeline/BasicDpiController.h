#pragma once
// Mix-in of option controllers that hold a resolution. The resolution lives in a shared unit converter that is
// replaced, never changed, so that others holding the old converter keep their values.

#include "Kernel/Units.h"
#include "Tessary/UIController.h"
#include "pipeline/BasicDpiControllerBase.h"

namespace DwgImport {

template <typename Controller>
class BasicDpiController : public virtual Tessary::UIController, public BasicDpiControllerBase {
public:
  // The resolution a controller starts with, and the one it answers, saves and hands on when it holds no
  // converter or its stored one is unusable.
  static constexpr double kFallbackDpi = 72.0;

  virtual Kernel::Counted<Kernel::UnitValueConverter> GetUnitValueConverter() const { return m_converter; }

  void SetDPI(double dpi) {
    const double second = m_converter ? m_converter->GetSecondValue() : -1.0;
    m_converter = Kernel::MakeCounted<Kernel::UnitValueConverter>(dpi, second);
    OnDpiChanged();
  }

  virtual void OnDpiChanged() {}
  virtual void OnViewDpiChanged() {}

protected:
  ~BasicDpiController() override = default;

private:
  Kernel::Counted<Kernel::UnitValueConverter> m_converter =
      Kernel::MakeCounted<Kernel::UnitValueConverter>(kFallbackDpi, -1.0);
};

} // namespace DwgImport
