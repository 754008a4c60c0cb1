#pragma once
// A read-only view of a drawing database: its layouts (in the layout dictionary's sorted order: entry names
// alphabetically, letter case ignored), its symbol tables (in table order), the default line weight and the
// stored preview image. Copying the wrapper shares the database. Every query is safe on a null database: it gives
// false, a null id, an empty list or the default.

#include <cstdint>
#include <vector>

#include "DrawingKit.h"
#include "Kernel/Counted.h"
#include "Raster/DynamicBitmap.h"

namespace DwgImport {

class DatabaseWrapper {
public:
  explicit DatabaseWrapper(OdSmartPtr<OdDbDatabase> database);

  OdSmartPtr<OdDbDatabase> GetDatabase() const { return m_database; }

  std::vector<OdDbObjectId> GetLayoutIds() const;
  std::vector<OdDbObjectId> GetPaperSpaceLayoutIds() const;
  OdDbObjectId GetModelLayoutId() const;
  OdSmartPtr<OdDbLayout> GetModelLayout() const;
  OdDbObjectId GetCurrentLayoutId() const;
  OdSmartPtr<OdDbLayout> GetCurrentLayout() const;
  std::vector<OdString> GetLayoutNames() const;
  // Exact, case-sensitive match of the layout name.
  OdDbObjectId FindLayoutId(OdString const& name) const;
  bool HasLayout(OdDbObjectId id) const;
  // True when the id is some layout's overall viewport (the paper-space viewport showing the sheet itself).
  bool IsOverallVport(OdDbObjectId id) const;

  bool HasLayer(OdDbObjectId id) const;
  bool HasBlock(OdDbObjectId id) const;
  bool HasTextStyle(OdDbObjectId id) const;
  bool HasLinetype(OdDbObjectId id) const;
  std::vector<OdDbObjectId> GetLayerIds() const;
  std::vector<OdDbObjectId> GetBlockIds() const;
  std::vector<OdDbObjectId> GetTextStyleIds() const;
  std::vector<OdDbObjectId> GetLinetypeIds() const;
  std::vector<OdString> GetLayerNames() const;
  std::vector<OdString> GetBlockNames() const;
  std::vector<OdString> GetTextStyleNames() const;
  std::vector<OdString> GetLinetypeNames() const;
  // Exact, case-sensitive match of the layer name.
  OdDbObjectId FindLayerId(OdString const& name) const;
  OdDbObjectId GetModelBlockId() const;

  // LWDEFAULT in hundredths of a millimetre when the drawing stores it as a 16-bit integer, else 25.
  int GetDefaultLineWeight() const;

  // The preview image stored in the drawing as an RGBA bitmap, or null when there is none or it is neither a
  // well-formed uncompressed bitmap nor a readable PNG.
  Kernel::Counted<Raster::DynamicBitmap> GetModelThumbnail() const;
  // The same from the bytes of a stored device-independent bitmap (header, palette, rows), wherever they come
  // from; null for none, a malformed one or one with a side above kMaxThumbnailSide. Never throws.
  static Kernel::Counted<Raster::DynamicBitmap> ThumbnailFromStoredBitmap(const void* dib, std::uint32_t size);
  // The same from the bytes of a stored PNG file; null for none, one that does not decode or one with a side above
  // kMaxThumbnailSide. Never throws.
  static Kernel::Counted<Raster::DynamicBitmap> ThumbnailFromStoredPng(const void* png, std::uint32_t size);
  // Drawings keep previews of a few hundred pixels a side; a stored preview larger than this is not decoded, as it
  // would cost time and memory out of proportion to what a preview shows. Either kind is measured by its header
  // before any pixels are decoded.
  static constexpr int kMaxThumbnailSide = 1024;
  // The width and height a stored bitmap's header declares (a top-down bitmap's height as a positive number);
  // false when the bytes are too few to hold a header.
  static bool StoredBitmapSize(const void* dib, std::uint32_t size, std::int64_t& width, std::int64_t& height);
  // The width and height the drawing's stored preview declares, a bitmap or a PNG; false when it stores none or
  // the header does not read.
  bool StoredPreviewSize(std::int64_t& width, std::int64_t& height) const;

private:
  // The layouts of the layout dictionary in its sorted order; entries that do not open or are not layouts are
  // left out.
  std::vector<OdSmartPtr<OdDbLayout>> GetLayouts() const;
  bool HasSymbolRecord(OdDbObjectId tableId, OdDbObjectId recordId) const;
  std::vector<OdDbObjectId> GetSymbolTableRecordIds(OdDbObjectId tableId) const;
  std::vector<OdString> GetSymbolTableRecordNames(OdDbObjectId tableId) const;

  OdSmartPtr<OdDbDatabase> m_database;
};

} // namespace DwgImport
