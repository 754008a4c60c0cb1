#include <cstring>

#include "FuzzDwgCommon.h"

// R13, R14 and R2000 share one container and differ in the objects' branches for each release. An input that
// names one of the three is read as it is (a seed keeps its own release); any other takes the release its last
// byte picks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const magics[] = {"AC1012", "AC1014", "AC1015"};
  const char* magic = magics[size ? data[size - 1] % 3 : 0];
  for (const char* own : magics)
    if (size >= 6 && std::memcmp(data, own, 6) == 0) magic = own;
  FuzzDwgAs(magic, data, size);
  return 0;
}
