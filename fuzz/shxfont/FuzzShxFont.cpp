// Feeds arbitrary bytes to the SHX font reader and draws every shape it finds, as text and as vertical text, and
// to the LibreCAD font reader, drawing the characters of the first plane: nothing may read past the file,
// recurse without end, loop or fail.
#include <cstdint>
#include <string>
#include <string_view>

#include "Kernel/LffFont.h"
#include "Kernel/ShxFont.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string reason;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Kernel::ShxFont::Outline outline;
  if (const auto lff = Kernel::LffFont::Parse(bytes, reason))
    for (char32_t ch = 0; ch < 0x10000; ++ch)
      if (lff->HasCharacter(ch)) lff->Draw(ch, outline);
  const auto font = Kernel::ShxFont::Parse(bytes, reason);
  if (!font) return 0;
  for (const unsigned shape : font->GetShapeNumbers()) {
    font->Draw(shape, outline);
    font->Draw(shape, outline, true);
  }
  return 0;
}
