#include <cstring>

#include "FuzzDwgCommon.h"

// The R2004 container also carries R2010-R2018 objects. An input that names one of those releases is read as it
// is (a seed keeps its own release); any other takes the release its last byte picks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const magics[] = {"AC1018", "AC1024", "AC1027", "AC1032"};
  const char* magic = magics[size ? data[size - 1] % 4 : 0];
  for (const char* own : magics)
    if (size >= 6 && std::memcmp(data, own, 6) == 0) magic = own;
  FuzzDwgAs(magic, data, size);
  return 0;
}
