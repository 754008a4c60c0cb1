// Feeds arbitrary bytes behind the DXB sentinel to the reader: every record type, truncation and number mode
// must end in a database or an OdError, never a crash.
#include <cstdint>
#include <cstring>
#include <vector>

#include "DrawingKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char sentinel[] = "AutoCAD DXB 1.0\r\n\x1a";
  std::vector<OdUInt8> bytes(sentinel, sentinel + sizeof sentinel);
  bytes.insert(bytes.end(), data, data + size);
  OdDbHostAppServices services;
  try {
    services.readBuffer(bytes.data(), bytes.size(), "fuzz.dxb");
  } catch (const OdError&) {}
  return 0;
}
