#include "Tessary/RasterBaseTarget.h"

namespace Tessary {

#define CAD_DEFINE_ADJUSTMENT(name, RecordType)                                                            \
  void RasterBaseTarget::name(const Kernel::Counted<Tool>& tool, const RecordType& params, double opacity, \
                              Renderer::FillBlendMode::BlendMode blendMode) {                              \
    RasterBaseTarget::Record(Call{#name, tool, {}, params, std::nullopt, opacity, int(blendMode)});        \
  }
CAD_RASTER_ADJUSTMENT_ENTRIES(CAD_DEFINE_ADJUSTMENT)
#undef CAD_DEFINE_ADJUSTMENT

#define CAD_DEFINE_SPACED_ADJUSTMENT(name, RecordType)                                                                \
  void RasterBaseTarget::name(const Kernel::Counted<Tool>& tool, const RecordType& params, Raster::ColourSpace space, \
                              double opacity, Renderer::FillBlendMode::BlendMode blendMode) {                         \
    RasterBaseTarget::Record(Call{#name, tool, {}, params, space, opacity, int(blendMode)});                          \
  }
CAD_RASTER_SPACED_ADJUSTMENT_ENTRIES(CAD_DEFINE_SPACED_ADJUSTMENT)
#undef CAD_DEFINE_SPACED_ADJUSTMENT

void RasterBaseTarget::EnqueueAddInvertAdjustmentRasterNodeWithTool(const Kernel::Counted<Tool>& tool, double opacity,
                                                                    Renderer::FillBlendMode::BlendMode blendMode) {
  Record(Call{"EnqueueAddInvertAdjustmentRasterNodeWithTool", tool, {}, {}, std::nullopt, opacity, int(blendMode)});
}

} // namespace Tessary
