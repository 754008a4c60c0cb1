#include "pipeline/BasicMarginControllerBase.h"

namespace DwgImport {
namespace {

const char kContext[] = "Margin Controller";

const Kernel::LocalisedString kLeftMarginStr("Left", kContext);
const Kernel::LocalisedString kRightMarginStr("Right", kContext);
const Kernel::LocalisedString kTopMarginStr("Top", kContext);
const Kernel::LocalisedString kBottomMarginStr("Bottom", kContext);
const Kernel::LocalisedString kInnerMarginStr("Inner", kContext);
const Kernel::LocalisedString kOuterMarginStr("Outer", kContext);
const Kernel::LocalisedString kIncludeMarginsStr("Include margins", kContext);
const Kernel::LocalisedString kUniformMarginsStr("Uniform margins", kContext);
const Kernel::LocalisedString kMarginsGroupStr("Margins", kContext);
const Kernel::LocalisedString kRetrieveMarginFromPrinterStr("Retrieve margins from printer", kContext);
const Kernel::LocalisedString kLeftMarginDescStr("Enter the size of the left margin", kContext);
const Kernel::LocalisedString kRightMarginDescStr("Enter the size of the right margin", kContext);
const Kernel::LocalisedString kTopMarginDescStr("Enter the size of the top margin", kContext);
const Kernel::LocalisedString kBottomMarginDescStr("Enter the size of the bottom margin", kContext);

} // namespace

const Kernel::LocalisedString& BasicMarginControllerBase::LeftMarginStr() { return kLeftMarginStr; }
const Kernel::LocalisedString& BasicMarginControllerBase::RightMarginStr() { return kRightMarginStr; }
const Kernel::LocalisedString& BasicMarginControllerBase::TopMarginStr() { return kTopMarginStr; }
const Kernel::LocalisedString& BasicMarginControllerBase::BottomMarginStr() { return kBottomMarginStr; }
const Kernel::LocalisedString& BasicMarginControllerBase::InnerMarginStr() { return kInnerMarginStr; }
const Kernel::LocalisedString& BasicMarginControllerBase::OuterMarginStr() { return kOuterMarginStr; }
const Kernel::LocalisedString& BasicMarginControllerBase::IncludeMarginsStr() { return kIncludeMarginsStr; }
const Kernel::LocalisedString& BasicMarginControllerBase::UniformMarginsStr() { return kUniformMarginsStr; }
const Kernel::LocalisedString& BasicMarginControllerBase::MarginsGroupStr() { return kMarginsGroupStr; }
const Kernel::LocalisedString& BasicMarginControllerBase::RetrieveMarginFromPrinterStr() {
  return kRetrieveMarginFromPrinterStr;
}
const Kernel::LocalisedString& BasicMarginControllerBase::LeftMarginDescStr() { return kLeftMarginDescStr; }
const Kernel::LocalisedString& BasicMarginControllerBase::RightMarginDescStr() { return kRightMarginDescStr; }
const Kernel::LocalisedString& BasicMarginControllerBase::TopMarginDescStr() { return kTopMarginDescStr; }
const Kernel::LocalisedString& BasicMarginControllerBase::BottomMarginDescStr() { return kBottomMarginDescStr; }

} // namespace DwgImport
