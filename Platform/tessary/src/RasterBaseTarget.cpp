#include "Tessary/RasterBaseTarget.h"

#include <map>
#include <utility>

namespace Tessary {

namespace {

RasterBaseTarget::Checks& Rules() {
  static RasterBaseTarget::Checks checks;
  return checks;
}

bool Ask(const RasterBaseTarget::Check& check, const Kernel::Counted<DocumentController const>& document) {
  if (check) return check(document);
  return static_cast<bool>(document);
}

std::vector<RasterBaseTarget::Call>& Journal() {
  static std::vector<RasterBaseTarget::Call> calls;
  return calls;
}

std::map<std::string, RasterBaseTarget::ToolCheck>& ToolChecks() {
  static std::map<std::string, RasterBaseTarget::ToolCheck> checks;
  return checks;
}

} // namespace

bool RasterBaseTarget::CanLiquify(const Kernel::Counted<DocumentController const>& document) {
  return Ask(Rules().canLiquify, document);
}
bool RasterBaseTarget::CanToneMap(const Kernel::Counted<DocumentController const>& document) {
  return Ask(Rules().canToneMap, document);
}
bool RasterBaseTarget::CanDevelop(const Kernel::Counted<DocumentController const>& document) {
  return Ask(Rules().canDevelop, document);
}
void RasterBaseTarget::SetChecks(Checks checks) { Rules() = std::move(checks); }

void RasterBaseTarget::Record(std::string entry, const Kernel::Counted<Tool>& tool, std::string argument) {
  Call call;
  call.entry = std::move(entry);
  call.tool = tool;
  call.argument = std::move(argument);
  Record(std::move(call));
}
void RasterBaseTarget::Record(Call call) { Journal().push_back(std::move(call)); }

#define CAD_DEFINE_ENTRY(name) \
  void RasterBaseTarget::name(const Kernel::Counted<Tool>& tool) { Record(#name, tool); }
CAD_RASTER_TOOL_ENTRIES(CAD_DEFINE_ENTRY)
#undef CAD_DEFINE_ENTRY

void RasterBaseTarget::SaveSelectionAsFile(const Kernel::Counted<Tool>& tool, const Kernel::StringUtf8& path) {
  Record("SaveSelectionAsFile", tool, path.Bytes());
}
void RasterBaseTarget::LoadSelectionFromFile(const Kernel::Counted<Tool>& tool, const Kernel::StringUtf8& path) {
  Record("LoadSelectionFromFile", tool, path.Bytes());
}

#define CAD_DEFINE_CHECK(name)                                                    \
  bool RasterBaseTarget::name(const Kernel::Counted<Tool>& tool) {                \
    auto it = ToolChecks().find(#name);                                           \
    return it != ToolChecks().end() ? it->second(tool) : static_cast<bool>(tool); \
  }
CAD_RASTER_TOOL_CHECKS(CAD_DEFINE_CHECK)
#undef CAD_DEFINE_CHECK

void RasterBaseTarget::SetToolCheck(const std::string& name, ToolCheck check) {
  if (check)
    ToolChecks()[name] = std::move(check);
  else
    ToolChecks().erase(name);
}
void RasterBaseTarget::ClearToolChecks() { ToolChecks().clear(); }

std::vector<RasterBaseTarget::Call> RasterBaseTarget::TakeCalls() { return std::exchange(Journal(), {}); }

void RasterBaseTarget::ToggleFrequencyLayer(const Kernel::Counted<Tool>& tool) { Record("ToggleFrequencyLayer", tool); }

} // namespace Tessary
