#include <cstring>

#include "FuzzDwgCommon.h"

// The releases before R13 share one layout with differences in the tables' record sizes and the entities'
// fields. An input that names one of them is read as it is (a seed keeps its own release); any other takes the
// release its last byte picks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const magics[] = {"AC1.40", "AC1.50", "AC2.10", "AC1003", "AC1004", "AC1006", "AC1009"};
  constexpr std::size_t count = sizeof magics / sizeof magics[0];
  const char* magic = magics[size ? data[size - 1] % count : 0];
  for (const char* own : magics)
    if (size >= 6 && std::memcmp(data, own, 6) == 0) magic = own;
  FuzzDwgAs(magic, data, size);
  return 0;
}
