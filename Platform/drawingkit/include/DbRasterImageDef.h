/*
 * Keeps what a drawing records about an image file, along with drawing-wide image settings,
 * without opening the file or reading pixels. Names, sizes and units are stored independently, so
 * the caller keeps them consistent.
 */
#pragma once
// The definition of a raster image: the file it comes from (as stored in the drawing) and its pixel size.

#include "DbObject.h"
#include "Ge/GePoint2d.h"

class OdDbRasterImageDef : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbRasterImageDef);

public:
  // The values are explicit and skip 1, so an integer cast to this type may match no enumerator.
  enum Units {
    kNone = 0,
    kMillimeter = 2,
    kCentimeter = 3,
    kMeter = 4,
    kKilometer = 5,
    kInch = 6,
    kFoot = 7,
    kYard = 8,
    kMile = 9
  };
  const OdString& sourceFileName() const { return m_source; }
  void setSourceFileName(const OdString& f) { m_source = f; }
  // The file name as stored (may be relative, with '\' separators).
  OdString activeFileName() const { return m_active.isEmpty() ? m_source : m_active; }
  // An empty name clears the override, and activeFileName() then returns the source name again.
  void setActiveFileName(const OdString& f) { m_active = f; }
  OdGeVector2d size() const { return m_size; }
  void setSize(const OdGeVector2d& pixels) { m_size = pixels; }
  OdGeVector2d resolutionMMPerPixel() const { return m_pixelSize; }
  void setResolutionMMPerPixel(const OdGeVector2d& s) { m_pixelSize = s; }
  Units resolutionUnits() const { return m_units; }
  void setResolutionUnits(Units u) { m_units = u; }
  bool isLoaded() const { return m_loaded; }
  // Merely records a state, true from the start; it does not prove that the file exists.
  void setLoaded(bool l) { m_loaded = l; }

private:
  OdString m_source, m_active;
  OdGeVector2d m_size, m_pixelSize{1.0, 1.0};
  Units m_units = kNone;
  bool m_loaded = true;
};
using OdDbRasterImageDefPtr = OdSmartPtr<OdDbRasterImageDef>;

// Adds no data of its own to the base object.
class OdDbRasterImageDefReactor : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbRasterImageDefReactor);
};

class OdDbRasterVariables : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbRasterVariables);

public:
  int imageFrame() const { return m_frame; }
  void setImageFrame(int f) { m_frame = f; }
  int imageQuality() const { return m_quality; }
  void setImageQuality(int q) { m_quality = q; }
  // Held as a plain integer, not as the Units enumeration above.
  int userScale() const { return m_units; }
  void setUserScale(int u) { m_units = u; }

private:
  int m_frame = 1, m_quality = 1, m_units = 0;
};
