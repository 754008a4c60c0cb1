#include "FuzzDwgCommon.h"

#include <cstring>
#include <vector>

#include "DrawingKit.h"

void FuzzDwgAs(const char* magic, const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  if (bytes.size() < 6) bytes.resize(6);
  std::memcpy(bytes.data(), magic, 6);
  // The whole read through the kit: container, objects and the links between them.
  static const bool initialized = (odInitialize(nullptr), true);
  (void)initialized;
  static OdStaticRxObject<OdDbHostAppServices> host;
  try {
    host.readBuffer(bytes.data(), bytes.size(), OdString("fuzz.dwg"));
  } catch (const OdError&) {}
}
