/*
 * Answers questions about a drawing database: its layouts, its symbol tables and its stored
 * preview picture. Layout lookups scan the list GetLayouts builds and table lookups go through
 * ForEachRecord; nothing is cached, so a repeated query walks the dictionary or table again. A
 * null database gives empty results instead of failing. The preview is taken from the stored
 * bitmap if there is one, otherwise from the stored PNG. Either way the size in its header is
 * checked against the limits before the pixels are decoded, and BitmapOf makes the final copy.
 */
#include "pipeline/DatabaseWrapper.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Bmp/BitmapFile.h"
#include "Kernel/MemoryInStream.h"
#include "Raster/BMP.h"

#include "pixelformats/CopyDispatch.h"

namespace DwgImport {

namespace {

// Deflate expands its input at most about 1032 times: a PNG whose header asks for more rows than its data can
// hold is refused before anything is allocated for them.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// The decoded image copied into a new bitmap of its own format, the last step both stored kinds share.
Kernel::Counted<Raster::DynamicBitmap> BitmapOf(const Raster::DynamicBMP& bmp) {
  // A BMP that holds no image gives a bitmap of 0 by 0, so the sizes are never read through a null
  // pointer.
  const Raster::BMPBase* image = bmp.GetBMP();
  Kernel::Counted<Raster::DynamicBitmap> bitmap =
      Raster::DynamicBitmap::Create(image ? image->Width() : 0, image ? image->Height() : 0, bmp.GetFormat(),
                                    Raster::kMipmapsMarkedOnCopy, Raster::kDefaultCachePolicy);
  Raster::CopyConvert(bitmap.Get(), &bmp);
  return bitmap;
}

// Calls visit(id, record or null) for the records of a symbol table in table order, erased ones skipped, until it
// returns false.
template <class Visit>
void ForEachRecord(OdDbObjectId tableId, Visit&& visit) {
  if (!tableId.isValid()) return;
  OdSmartPtr<OdDbSymbolTable> table(tableId.safeOpenObject(OdDb::kForRead));
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(true, true); !it->done(); it->step()) {
    // The record pointer lives for one turn of the loop only, so a visitor copies out the id or
    // name it needs instead of keeping the raw pointer.
    OdDbSymbolTableRecordPtr record = it->getRecord(OdDb::kForRead);
    // The id comes from the iterator, not from the record, so it is passed on even when the record
    // itself is null.
    if (!visit(it->getRecordId(), record.get())) return;
  }
}

} // namespace

DatabaseWrapper::DatabaseWrapper(OdSmartPtr<OdDbDatabase> database) : m_database(std::move(database)) {}

std::vector<OdSmartPtr<OdDbLayout>> DatabaseWrapper::GetLayouts() const {
  std::vector<OdSmartPtr<OdDbLayout>> layouts;
  if (m_database.isNull()) return layouts;
  OdDbObjectId dictionaryId = m_database->getLayoutDictionaryId(true);
  if (!dictionaryId.isValid()) return layouts;
  OdSmartPtr<OdDbDictionary> dictionary(dictionaryId.safeOpenObject(OdDb::kForRead));
  // Layouts come in the dictionary's sorted order, which need not be the order of their tabs; the
  // lookups below that stop at the first match depend on it.
  for (OdDbDictionaryIteratorPtr it = dictionary->newIterator(OdRx::kDictSorted); !it->done(); it->next()) {
    OdDbObjectPtr object = it->getObject(OdDb::kForRead);
    // A foreign object filed under the layouts would otherwise fail the whole drawing; it is passed over.
    if (object.isNull() || !object->isKindOf(OdDbLayout::desc())) continue;
    layouts.push_back(OdSmartPtr<OdDbLayout>(object));
  }
  return layouts;
}

std::vector<OdDbObjectId> DatabaseWrapper::GetLayoutIds() const {
  std::vector<OdDbObjectId> ids;
  for (const auto& layout : GetLayouts()) ids.push_back(layout->objectId());
  return ids;
}

std::vector<OdDbObjectId> DatabaseWrapper::GetPaperSpaceLayoutIds() const {
  std::vector<OdDbObjectId> ids;
  for (const auto& layout : GetLayouts())
    if (!layout->modelType()) ids.push_back(layout->objectId());
  return ids;
}

// Returns the first layout flagged as model type, or a null id when the drawing has none, so
// callers test the result with isValid.
OdDbObjectId DatabaseWrapper::GetModelLayoutId() const {
  for (const auto& layout : GetLayouts())
    if (layout->modelType()) return layout->objectId();
  return OdDbObjectId();
}

OdSmartPtr<OdDbLayout> DatabaseWrapper::GetModelLayout() const {
  for (const auto& layout : GetLayouts())
    if (layout->modelType()) return layout;
  return OdSmartPtr<OdDbLayout>();
}

OdDbObjectId DatabaseWrapper::GetCurrentLayoutId() const {
  return m_database.isNull() ? OdDbObjectId() : m_database->currentLayoutId();
}

OdSmartPtr<OdDbLayout> DatabaseWrapper::GetCurrentLayout() const {
  OdDbObjectId id = GetCurrentLayoutId();
  if (!id.isValid()) return OdSmartPtr<OdDbLayout>();
  OdDbObjectPtr object = id.openObject(OdDb::kForRead);
  // The class is tested before the conversion to a layout pointer, so a current-layout id that
  // leads to some other object gives null, as one that does not open does.
  if (object.isNull() || !object->isKindOf(OdDbLayout::desc())) return OdSmartPtr<OdDbLayout>();
  return OdSmartPtr<OdDbLayout>(object);
}

std::vector<OdString> DatabaseWrapper::GetLayoutNames() const {
  std::vector<OdString> names;
  for (const auto& layout : GetLayouts()) names.push_back(layout->getLayoutName());
  return names;
}

// The comparison is exact, case included: "layout1" does not find "Layout1".
OdDbObjectId DatabaseWrapper::FindLayoutId(OdString const& name) const {
  for (const auto& layout : GetLayouts())
    if (layout->getLayoutName().compare(name) == 0) return layout->objectId();
  return OdDbObjectId();
}

// The id is compared with those of the listed layouts and never opened, so an id of some other
// object simply gives false.
bool DatabaseWrapper::HasLayout(OdDbObjectId id) const {
  if (!id.isValid()) return false;
  for (const auto& layout : GetLayouts())
    if (layout->objectId() == id) return true;
  return false;
}

// Tells a layout's overall viewport, which stands for the sheet itself, from the viewports placed
// on it; DOMBuilder draws nothing for the former.
bool DatabaseWrapper::IsOverallVport(OdDbObjectId id) const {
  for (const auto& layout : GetLayouts())
    if (layout->overallVportId() == id) return true;
  return false;
}

bool DatabaseWrapper::HasSymbolRecord(OdDbObjectId tableId, OdDbObjectId recordId) const {
  if (!tableId.isValid() || !recordId.isValid()) return false;
  for (const OdDbObjectId& id : GetSymbolTableRecordIds(tableId))
    if (id == recordId) return true;
  return false;
}

std::vector<OdDbObjectId> DatabaseWrapper::GetSymbolTableRecordIds(OdDbObjectId tableId) const {
  std::vector<OdDbObjectId> ids;
  // Ids are kept even for records that are null, whereas GetSymbolTableRecordNames drops those.
  // The two lists can differ in length and must not be paired by index.
  ForEachRecord(tableId, [&](const OdDbObjectId& id, const OdDbSymbolTableRecord*) {
    if (id.isValid()) ids.push_back(id);
    return true;
  });
  return ids;
}

std::vector<OdString> DatabaseWrapper::GetSymbolTableRecordNames(OdDbObjectId tableId) const {
  std::vector<OdString> names;
  ForEachRecord(tableId, [&](const OdDbObjectId&, const OdDbSymbolTableRecord* record) {
    if (record) names.push_back(record->getName());
    return true;
  });
  return names;
}

// Generates three members for one table: Layer with getLayerTableId gives HasLayer, GetLayerIds
// and GetLayerNames. Each tests the database for null before calling the getter on it.
#define DWGIMPORT_SYMBOL_TABLE_QUERIES(Kind, TableIdGetter)                          \
  bool DatabaseWrapper::Has##Kind(OdDbObjectId id) const {                           \
    return !m_database.isNull() && HasSymbolRecord(m_database->TableIdGetter(), id); \
  }                                                                                  \
  std::vector<OdDbObjectId> DatabaseWrapper::Get##Kind##Ids() const {                \
    if (m_database.isNull()) return {};                                              \
    return GetSymbolTableRecordIds(m_database->TableIdGetter());                     \
  }                                                                                  \
  std::vector<OdString> DatabaseWrapper::Get##Kind##Names() const {                  \
    if (m_database.isNull()) return {};                                              \
    return GetSymbolTableRecordNames(m_database->TableIdGetter());                   \
  }

DWGIMPORT_SYMBOL_TABLE_QUERIES(Layer, getLayerTableId)
DWGIMPORT_SYMBOL_TABLE_QUERIES(Block, getBlockTableId)
DWGIMPORT_SYMBOL_TABLE_QUERIES(TextStyle, getTextStyleTableId)
DWGIMPORT_SYMBOL_TABLE_QUERIES(Linetype, getLinetypeTableId)

#undef DWGIMPORT_SYMBOL_TABLE_QUERIES

OdDbObjectId DatabaseWrapper::FindLayerId(OdString const& name) const {
  if (m_database.isNull()) return OdDbObjectId();
  OdDbObjectId found;
  // Returning true moves on to the next record and false ends the walk, so the first layer with
  // exactly this name wins; without a match the id stays null.
  ForEachRecord(m_database->getLayerTableId(), [&](const OdDbObjectId& id, const OdDbSymbolTableRecord* record) {
    if (!record || record->getName().compare(name) != 0) return true;
    found = id;
    return false;
  });
  return found;
}

OdDbObjectId DatabaseWrapper::GetModelBlockId() const {
  return m_database.isNull() ? OdDbObjectId() : m_database->getModelSpaceId();
}

int DatabaseWrapper::GetDefaultLineWeight() const {
  if (m_database.isNull()) return 25;
  OdResBufPtr value = m_database->getSysVar(OdString("LWDEFAULT"));
  // The value's type is checked before getInt16 reads it; a missing variable or one of another
  // type falls back to 25, a quarter of a millimetre in the hundredths LWDEFAULT counts.
  if (value.isNull() || OdDxfCode::_getType(value->restype()) != OdDxfCode::Integer16) return 25;
  return value->getInt16();
}

Kernel::Counted<Raster::DynamicBitmap> DatabaseWrapper::GetModelThumbnail() const {
  if (m_database.isNull()) return {};
  OdUInt32 size = 0;
  // A stored bitmap settles the matter: if it fails to decode the result is null, and the PNG is
  // not tried.
  if (const void* dib = m_database->thumbnailBitmap(size)) return ThumbnailFromStoredBitmap(dib, size);
  const void* png = m_database->thumbnailPng(size);
  return ThumbnailFromStoredPng(png, size);
}

namespace {

// Some writers store the preview as a whole BMP file: its file header ("BM", the sizes and where the rows start)
// before the bitmap's own header, whose first bytes (its length) never read "BM".
bool IsBitmapFile(const void* stored, std::uint32_t size) {
  // The null and length tests come first so that the two signature bytes can be read; the 12 is
  // the shortest bitmap header that can follow the file header.
  const auto* bytes = static_cast<const std::uint8_t*>(stored);
  return stored && size >= Bmp::BitmapFile::kFileHeaderSize + 12 && bytes[0] == 'B' && bytes[1] == 'M';
}

} // namespace

bool DatabaseWrapper::StoredBitmapSize(const void* dib, std::uint32_t size, std::int64_t& width, std::int64_t& height) {
  // Steps over the file header so that the offsets below count from the bitmap's own header in
  // both stored forms.
  if (IsBitmapFile(dib, size)) {
    dib = static_cast<const std::uint8_t*>(dib) + Bmp::BitmapFile::kFileHeaderSize;
    size -= Bmp::BitmapFile::kFileHeaderSize;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(dib);
  auto le = [&](std::uint32_t at, int count) {
    std::uint32_t v = 0;
    // Reads little-endian, highest byte first: for the bytes 2C 01, v becomes 1, then 1 * 256 + 44
    // = 300.
    for (int i = count - 1; i >= 0; --i) v = (v << 8) | bytes[at + std::uint32_t(i)];
    return v;
  };
  if (!dib || size < 12) return false;
  if (le(0, 4) == 12) {
    // The old core header: 16-bit sides.
    width = le(4, 2);
    height = le(6, 2);
    return true;
  }
  // The longer header has 32-bit sides ending at byte 12, and anything under 16 bytes is refused
  // as cut short.
  if (size < 16) return false;
  // The sides are signed, a negative height marking rows stored top down. They are widened to 64
  // bits before the sign is dropped, since -2147483648 has no positive 32-bit counterpart.
  width = std::int64_t(std::int32_t(le(4, 4)));
  height = std::int64_t(std::int32_t(le(8, 4)));
  if (width < 0) width = -width;
  if (height < 0) height = -height;
  return true;
}

bool DatabaseWrapper::StoredPreviewSize(std::int64_t& width, std::int64_t& height) const {
  if (m_database.isNull()) return false;
  OdUInt32 size = 0;
  // The choice follows the same order as GetModelThumbnail, so the size belongs to the picture
  // that would be decoded. No side limit is applied here.
  if (const void* dib = m_database->thumbnailBitmap(size)) return StoredBitmapSize(dib, size, width, height);
  const void* png = m_database->thumbnailPng(size);
  if (!png || size == 0) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png, size)) return false;
  width = image.width;
  height = image.height;
  // Only the header was read, so the decoder's state must be released here; the sides have been
  // copied out already.
  png_image_free(&image);
  return true;
}

Kernel::Counted<Raster::DynamicBitmap> DatabaseWrapper::ThumbnailFromStoredBitmap(const void* dib, std::uint32_t size) {
  if (!dib || size == 0) return {};
  std::int64_t width = 0, height = 0;
  // Only a size that can be read is held to the limit, and a side equal to it still passes. An
  // unreadable header is left for the steps below to reject.
  if (StoredBitmapSize(dib, size, width, height) && (width > kMaxThumbnailSide || height > kMaxThumbnailSide))
    return {};
  try {
    // The stored bitmap becomes a BMP file in memory, which the raster layer decodes; a stored file is decoded as
    // it is, where its own header says its rows start.
    std::vector<std::uint8_t> file;
    if (!IsBitmapFile(dib, size)) {
      std::uint8_t header[Bmp::BitmapFile::kFileHeaderSize];
      // A bare bitmap lacks the file header the decoder expects, so one is built from its contents
      // and put in front of them.
      if (!Bmp::BitmapFile::CreateFileHeader(header, dib, size)) return {};
      file.assign(header, header + sizeof header);
    }
    file.insert(file.end(), static_cast<const std::uint8_t*>(dib), static_cast<const std::uint8_t*>(dib) + size);
    Kernel::MemoryInStream stream(file.data(), file.size(), false);
    Kernel::Counted<Raster::DynamicBMP> bmp = Raster::DynamicBMP::CreateFromStream(stream);
    if (!bmp) return {};
    return BitmapOf(*bmp);
  } catch (...) {
    return {};
  }
}

Kernel::Counted<Raster::DynamicBitmap> DatabaseWrapper::ThumbnailFromStoredPng(const void* png, std::uint32_t size) {
  if (!png || size == 0) return {};
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png, size)) return {};
  // One row unpacked: four bytes a pixel plus the filter byte PNG puts before each row, in 64 bits
  // so that the product below cannot wrap.
  const std::uint64_t rowBytes = std::uint64_t(image.width) * 4 + 1;
  // With 100 stored bytes the allowance is 1032 * 100 + 65536 = 168736. An image of 256 by 256
  // needs 1025 * 256 = 262400 and is refused, while 256 by 160 needs 164000 and passes this test.
  if (image.width == 0 || image.height == 0 || image.width > png_uint_32(kMaxThumbnailSide) ||
      image.height > png_uint_32(kMaxThumbnailSide) || rowBytes * image.height > kMaxDeflateRatio * size + 65536) {
    png_image_free(&image);
    return {};
  }
  try {
    // Set after the header is read, which fills in the file's own format, and before the pixels
    // are, so that the decoder converts to this layout.
    image.format = PNG_FORMAT_BGRA;
    Kernel::Counted<Raster::DynamicBMP> bmp =
        Raster::DynamicBMP::Create(Raster::Format::RGBA8, int(image.width), int(image.height), true);
    Raster::BMPBase* pixels = bmp ? bmp->GetBMP() : nullptr;
    if (!pixels || pixels->Width() != int(image.width)) {
      png_image_free(&image);
      return {};
    }
    // The BMP's own rows, blue-green-red-alpha as it keeps them, are the decoder's target.
    if (!png_image_finish_read(&image, nullptr, pixels->MutablePixel(0, 0), pixels->Stride() * 4, nullptr)) return {};
    // png_image_finish_read releases the decoder's state whether it succeeds or fails, so neither
    // this return nor the one before it frees the image.
    return BitmapOf(*bmp);
  } catch (...) {
    // An exception may come before or after the pixels are read; freeing an image already released
    // does nothing, so one call serves both cases.
    png_image_free(&image);
    return {};
  }
}

} // namespace DwgImport
