#include "pipeline/DatabaseWrapper.h"

#include <cstring>

#include "pixelformats/CopyDispatch.h"

namespace DwgImport {

namespace {

// A preview image is small; anything larger is not a preview but a damaged or hostile header.
constexpr OdInt32 kMaxThumbnailSide = 4096;

OdUInt32 ReadU32(const OdUInt8* p) {
  return OdUInt32(p[0]) | (OdUInt32(p[1]) << 8) | (OdUInt32(p[2]) << 16) | (OdUInt32(p[3]) << 24);
}
OdUInt16 ReadU16(const OdUInt8* p) { return OdUInt16(p[0] | (p[1] << 8)); }

// Decodes an uncompressed device-independent bitmap (header, palette, bottom-up or top-down rows) into RGBA8
// pixels. Every field is checked against the bytes present before it is used; null when anything does not fit.
Kernel::Counted<Raster::DynamicBuffer> DecodeDib(const OdUInt8* dib, size_t size) {
  if (size < 40) return {};
  const OdUInt32 headerSize = ReadU32(dib);
  const OdInt32 width = static_cast<OdInt32>(ReadU32(dib + 4));
  const OdInt32 rawHeight = static_cast<OdInt32>(ReadU32(dib + 8));
  const OdUInt16 planes = ReadU16(dib + 12);
  const OdUInt16 bits = ReadU16(dib + 14);
  const OdUInt32 compression = ReadU32(dib + 16);
  const OdUInt32 coloursUsed = ReadU32(dib + 32);
  if (headerSize < 40 || headerSize > size || planes != 1 || compression != 0) return {};
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return {};
  if (rawHeight == INT32_MIN) return {};
  const bool topDown = rawHeight < 0;
  const OdInt32 height = topDown ? -rawHeight : rawHeight;
  if (width <= 0 || height <= 0 || width > kMaxThumbnailSide || height > kMaxThumbnailSide) return {};

  size_t paletteEntries = 0;
  if (bits <= 8) {
    const size_t full = size_t(1) << bits;
    if (coloursUsed > full) return {};
    paletteEntries = coloursUsed ? coloursUsed : full;
  }
  const size_t paletteOffset = headerSize;
  const size_t pixelOffset = paletteOffset + paletteEntries * 4;
  const size_t stride = ((size_t(width) * bits + 31) / 32) * 4;
  if (pixelOffset > size || stride * size_t(height) > size - pixelOffset) return {};

  Kernel::Counted<Raster::DynamicBuffer> buffer = Raster::DynamicBuffer::Create(Raster::Format::RGBA8, width, height);
  Raster::BufferBase* out = buffer ? buffer->GetBuffer() : nullptr;
  if (!out) return {};
  for (OdInt32 y = 0; y < height; ++y) {
    const OdUInt8* row = dib + pixelOffset + stride * size_t(topDown ? y : height - 1 - y);
    for (OdInt32 x = 0; x < width; ++x) {
      OdUInt8 b, g, r;
      if (bits >= 24) {
        const OdUInt8* p = row + size_t(x) * (bits / 8);
        b = p[0];
        g = p[1];
        r = p[2];
      } else {
        const size_t bitPos = size_t(x) * bits;
        const unsigned shift = unsigned(8 - bits - (bitPos % 8));
        const size_t index = (row[bitPos / 8] >> shift) & ((1u << bits) - 1);
        // An index past a shortened palette is black rather than a read outside it.
        if (index >= paletteEntries) {
          b = g = r = 0;
        } else {
          const OdUInt8* entry = dib + paletteOffset + index * 4;
          b = entry[0];
          g = entry[1];
          r = entry[2];
        }
      }
      auto* px = reinterpret_cast<OdUInt8*>(out->PixelAddress(x, y));
      px[0] = r;
      px[1] = g;
      px[2] = b;
      px[3] = 255;
    }
  }
  return buffer;
}

// Calls visit(id, record or null) for the records of a symbol table in table order, erased ones skipped, until it
// returns false.
template <class Visit>
void ForEachRecord(OdDbObjectId tableId, Visit&& visit) {
  if (!tableId.isValid()) return;
  OdSmartPtr<OdDbSymbolTable> table(tableId.safeOpenObject(OdDb::kForRead));
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(true, true); !it->done(); it->step()) {
    OdDbSymbolTableRecordPtr record = it->getRecord(OdDb::kForRead);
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
  if (object.isNull() || !object->isKindOf(OdDbLayout::desc())) return OdSmartPtr<OdDbLayout>();
  return OdSmartPtr<OdDbLayout>(object);
}

std::vector<OdString> DatabaseWrapper::GetLayoutNames() const {
  std::vector<OdString> names;
  for (const auto& layout : GetLayouts()) names.push_back(layout->getLayoutName());
  return names;
}

OdDbObjectId DatabaseWrapper::FindLayoutId(OdString const& name) const {
  for (const auto& layout : GetLayouts())
    if (layout->getLayoutName().compare(name) == 0) return layout->objectId();
  return OdDbObjectId();
}

bool DatabaseWrapper::HasLayout(OdDbObjectId id) const {
  if (!id.isValid()) return false;
  for (const auto& layout : GetLayouts())
    if (layout->objectId() == id) return true;
  return false;
}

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
  if (value.isNull() || OdDxfCode::_getType(value->restype()) != OdDxfCode::Integer16) return 25;
  return value->getInt16();
}

Kernel::Counted<Raster::DynamicBitmap> DatabaseWrapper::GetModelThumbnail() const {
  if (m_database.isNull()) return {};
  try {
    OdUInt32 size = 0;
    const void* dib = m_database->thumbnailBitmap(size);
    if (!dib || size == 0) return {};
    Kernel::Counted<Raster::DynamicBuffer> pixels = DecodeDib(static_cast<const OdUInt8*>(dib), size);
    if (!pixels) return {};
    const Raster::BufferBase* buffer = pixels->GetBuffer();
    Kernel::Counted<Raster::DynamicBitmap> bitmap =
        Raster::DynamicBitmap::Create(buffer->Width(), buffer->Height(), Raster::Format::RGBA8, Raster::MipmapMode(4),
                                      Raster::HardwareCachePolicy(0));
    Raster::CopySameFormat(bitmap.Get(), pixels.Get());
    return bitmap;
  } catch (...) {
    return {};
  }
}

} // namespace DwgImport
