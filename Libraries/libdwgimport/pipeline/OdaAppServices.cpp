#include "pipeline/OdaAppServices.h"

#include "geometry/TextHelper.h"

namespace DwgImport {

OdaAppServices::OdaAppServices() : m_systemServices(&OdaSystemServices::Instance()) {}

OdaAppServices::~OdaAppServices() = default;

namespace {

bool IsEmptyFont(const Kernel::Font& font) {
  return font.GetName().Bytes().empty() && font.GetFamilyName().Bytes().empty();
}

} // namespace

bool OdaAppServices::ttfFileNameByDescriptor(const OdTtfDescriptor& descriptor, OdString& fileName) {
  Kernel::Font font = TextHelper::FindTtf(TextHelper::String(descriptor.typeface().toUtf8()), descriptor.isBold(),
                                          descriptor.isItalic());
  if (!IsEmptyFont(font)) {
    Kernel::Counted<Kernel::FontHandle> handle = Kernel::FontHandle::MakeEnumOnly(font, 2);
    // A face without a file is no answer: the kit's own lookup still gets its chance.
    if (handle && !handle->GetFontFilePath().Bytes().empty()) {
      fileName = OdString(handle->GetFontFilePath().Bytes());
      return true;
    }
  }
  return OdDbHostAppServices2::ttfFileNameByDescriptor(descriptor, fileName);
}

OdString OdaAppServices::getPreferableFont(const OdString& fontName, OdFontType fontType) {
  if (fontType == kFontTypeTrueType) {
    if (!IsEmptyFont(TextHelper::FindTtf(TextHelper::String(fontName.toUtf8()), false, false))) return fontName;
  } else if (fontType == kFontTypeShx) {
    Kernel::Font font = TextHelper::FindFont(TextHelper::String(fontName.toUtf8()));
    if (!IsEmptyFont(font)) {
      Kernel::Counted<Kernel::FontHandle> handle = Kernel::FontHandle::MakeEnumOnly(font, 0);
      if (handle && !handle->GetFontFilePath().Bytes().empty()) return OdString(handle->GetFontFilePath().Bytes());
    }
  }
  return OdDbHostAppServices2::getPreferableFont(fontName, fontType);
}

OdHatchPatternManagerPtr OdaAppServices::patternManager() {
  if (m_patternManager.isNull()) {
    m_patternManager =
        odrxSafeCreateObject<OdHatchPatternManager>(OdString("OdHatchPatternManager"), OdString("TD_DbEntities"));
    m_patternManager->setApplicationService(this);
  }
  return m_patternManager;
}

} // namespace DwgImport
