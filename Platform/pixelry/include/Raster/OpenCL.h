#pragma once
// The hardware layer on OpenCL. The OpenCL library is opened at run time, so that a program built with this layer
// still starts where no OpenCL library or platform is installed; it then has no device and copies run on the
// processor.
//
// Settings (environment, read once when the default layer is first asked for):
//   CAD_OPENCL=off   no device;
//   CAD_OPENCL=gpu   the first graphics-processor device (the default);
//   CAD_OPENCL=any   the first graphics-processor device, else the first device of any kind (a processor's
//                    OpenCL implementation: tests, CI and the benchmark ask for it; for real work the software path
//                    is faster there);
//   CAD_OPENCL_LIBRARY  the OpenCL library to open (default libOpenCL.so.1, the ICD loader).

#include <memory>
#include <string>

#include "Raster/Hardware.h"

namespace Raster {

enum class HardwareDeviceChoice { Off, GraphicsOnly, Any };

struct OpenCLSettings {
  HardwareDeviceChoice choice = HardwareDeviceChoice::GraphicsOnly;
  std::string library = "libOpenCL.so.1";

  static OpenCLSettings FromEnvironment();
  // The environment's settings with a processor device allowed, unless the device is switched off: for tests and
  // benchmarks, where a processor's implementation stands in for a graphics processor.
  static OpenCLSettings AnyDeviceFromEnvironment();
};

// A layer on the device the settings choose, or null (with one log line) when there is none.
std::unique_ptr<HardwareLayer> CreateOpenCLLayer(const OpenCLSettings& settings);

} // namespace Raster
