// Feeds arbitrary bytes to the SHX font reader and draws every shape it finds, as text and as vertical text:
// nothing may read past the file, recurse without end, loop or fail.
#include <cstdint>
#include <string>
#include <string_view>

#include "Kernel/ShxFont.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string reason;
  const auto font = Kernel::ShxFont::Parse(std::string_view(reinterpret_cast<const char*>(data), size), reason);
  if (!font) return 0;
  Kernel::ShxFont::Outline outline;
  for (const unsigned shape : font->GetShapeNumbers()) {
    font->Draw(shape, outline);
    font->Draw(shape, outline, true);
  }
  return 0;
}
