#include "Tessary/ToolCatalogue.h"

#include <algorithm>
#include <array>
#include <string>

namespace Tessary {

namespace {

struct ToolName {
  ToolID id;
  const char* name;
};

// The tools the work modes' key tables offer, by ID.
constexpr std::array<ToolName, 46> kToolNames = {{
    {0, "View"},
    {1, "Move"},
    {2, "Crop"},
    {3, "Node"},
    {7, "Rectangle"},
    {8, "Ellipse"},
    {9, "Rounded Rectangle"},
    {30, "Pencil"},
    {31, "Pen"},
    {33, "Gradient"},
    {35, "Transparency"},
    {36, "Paint Brush"},
    {38, "Colour Replacement Brush"},
    {39, "Selection Brush"},
    {41, "Pixel"},
    {42, "Erase Brush"},
    {43, "Background Erase Brush"},
    {44, "Dodge Brush"},
    {45, "Burn Brush"},
    {46, "Sponge Brush"},
    {48, "Mixer Brush"},
    {51, "Smudge Brush"},
    {83, "Patch"},
    {112, "Blemish Removal"},
    {113, "Healing Brush"},
    {114, "Clone Brush"},
    {115, "Red Eye Removal"},
    {122, "Artistic Text"},
    {123, "Frame Text"},
    {124, "Contour"},
    {126, "Rectangular Marquee"},
    {127, "Elliptical Marquee"},
    {128, "Row Marquee"},
    {129, "Column Marquee"},
    {130, "Freehand Selection"},
    {131, "Flood Fill"},
    {132, "Flood Erase"},
    {133, "Flood Select"},
    {138, "Zoom"},
    {139, "Vector Brush"},
    {144, "Colour Picker"},
    {146, "Corner"},
    {226, "Rectangle Frame"},
    {227, "Ellipse Frame"},
    {229, "Table"},
    {234, "Shape Builder"},
}};

} // namespace

// Every tool of this catalogue is its own general tool: none has variants yet.
ToolID GetGeneralToolID(ToolID id) noexcept { return id; }

Kernel::LocalisedString GetToolIDDescription(ToolID id) {
  const auto found =
      std::find_if(kToolNames.begin(), kToolNames.end(), [id](const ToolName& tool) { return tool.id == id; });
  if (found != kToolNames.end()) return Kernel::LocalisedString(found->name, "Tool");
  return Kernel::LocalisedString(Kernel::StringUtf8("Tool " + std::to_string(id)), Kernel::StringUtf8("Tool"));
}

} // namespace Tessary
