// Feeds arbitrary bytes to the two text parsers a drawing reaches: the percent and backslash codes of a text
// line, and the format codes of a multi-line text laid out into fragments (narrow, so that lines wrap). Neither
// may read past the text, loop or fail.
#include <cstdint>
#include <string>

#include "DrawingKit.h"
#include "geometry/TextHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  static const auto atts = Kernel::MakeCounted<Story::GlyphAtts>(Story::Default);
  DwgImport::TextHelper::CreateStory(DwgImport::TextHelper::String(bytes), atts, (data[0] & 1) != 0);

  OdSmartPtr<OdDbMText> mtext = OdDbMText::createObject();
  mtext->setContents(OdString(bytes));
  mtext->setTextHeight(2.5);
  mtext->setWidth((data[0] & 2) != 0 ? 10.0 : 0.0);
  for (const OdDbMTextFragment& fragment : DwgImport::TextHelper::ExplodeMTextFragments(mtext))
    DwgImport::TextHelper::CreateStory(DwgImport::TextHelper::String(fragment.text.toUtf8()), atts,
                                       fragment.underlined);
  return 0;
}
