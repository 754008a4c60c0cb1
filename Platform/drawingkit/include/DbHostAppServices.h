#pragma once
// Host application services: what the kit asks of the program that uses it (fonts, hatch patterns) and the
// entry for reading drawings.

#include "DbDatabase.h"
#include "RxSystemServices.h"

// A TrueType font description: typeface, file name and a flags word (bit 25 bold, bit 24 italic).
class OdTtfDescriptor {
public:
  static constexpr OdUInt32 kBold = 0x02000000, kItalic = 0x01000000;
  OdTtfDescriptor() = default;
  OdTtfDescriptor(const OdString& typeface, const OdString& fileName, bool bold, bool italic, int charset = 0,
                  int pitchAndFamily = 0)
      : m_typeface(typeface),
        m_fileName(fileName),
        m_flags((bold ? kBold : 0u) | (italic ? kItalic : 0u) | (OdUInt32(charset & 0xFF) << 8) |
                OdUInt32(pitchAndFamily & 0xFF)) {}
  const OdString& typeface() const { return m_typeface; }
  const OdString& fileName() const { return m_fileName; }
  OdUInt32 getFlags() const { return m_flags; }
  bool isBold() const { return (m_flags & kBold) != 0; }
  bool isItalic() const { return (m_flags & kItalic) != 0; }
  int charSet() const { return static_cast<int>((m_flags >> 8) & 0xFF); }
  int pitchAndFamily() const { return static_cast<int>(m_flags & 0xFF); }
  void setTypeface(const OdString& t) { m_typeface = t; }
  void setFileName(const OdString& f) { m_fileName = f; }
  void setFlags(OdUInt32 f) { m_flags = f; }
  bool operator<(const OdTtfDescriptor& o) const {
    if (m_typeface != o.m_typeface) return m_typeface < o.m_typeface;
    if (m_fileName != o.m_fileName) return m_fileName < o.m_fileName;
    return m_flags < o.m_flags;
  }
  bool operator==(const OdTtfDescriptor& o) const {
    return m_typeface == o.m_typeface && m_fileName == o.m_fileName && m_flags == o.m_flags;
  }

private:
  OdString m_typeface, m_fileName;
  OdUInt32 m_flags = 0;
};

class OdDbBaseHostAppServices;

// Hatch pattern definitions by name (the standard set built in; hosts may add more).
class OdHatchPatternManager : public OdRxObject {
  ODRX_DECLARE_MEMBERS(OdHatchPatternManager);

public:
  void setApplicationService(OdDbBaseHostAppServices* services) { m_services = services; }
  OdDbBaseHostAppServices* applicationService() const { return m_services; }

private:
  OdDbBaseHostAppServices* m_services = nullptr;
};
using OdHatchPatternManagerPtr = OdSmartPtr<OdHatchPatternManager>;

class OdPassword : public OdString {
public:
  using OdString::OdString;
};

class OdDbBaseHostAppServices : public OdRxObject {
public:
  // Maps a TrueType description to a font file path; false when the host knows none.
  virtual bool ttfFileNameByDescriptor(const OdTtfDescriptor& descriptor, OdString& fileName);
  virtual OdHatchPatternManagerPtr patternManager();
  // The path of a file the drawing refers to, or empty when it is not found.
  virtual OdString findFile(const OdString& fileName, OdDbDatabase* db = nullptr);
};

class OdDbHostAppServices : public OdDbBaseHostAppServices {
public:
  // The font to use for `fontName` of the given type; the default substitutes "simplex.shx" for a missing SHX
  // font and keeps TrueType names.
  virtual OdString getPreferableFont(const OdString& fontName, OdFontType fontType);
  virtual OdString getAlternateFontName() const { return OdString("simplex.shx"); }

  // Reads a drawing file (DWG, ASCII or binary DXF, DXB) into a new database. Throws OdError when the file is
  // missing, cannot be read, is of no known format or cannot be decoded. partialLoad is accepted and ignored:
  // the whole file is read.
  virtual OdDbDatabasePtr readFile(const OdString& fileName, bool allowCPConversion = false, bool partialLoad = false,
                                   Oda::FileShareMode shareMode = Oda::kShareDenyNo,
                                   const OdPassword& password = OdPassword());
  // Reads a drawing held in memory (`fileName` names it in messages and for relative paths).
  virtual OdDbDatabasePtr readBuffer(const OdUInt8* data, size_t size, const OdString& fileName);
  virtual OdDbDatabasePtr createDatabase(bool createDefaultDrawing = true);

  // Whether what is read here is to be drawn. Reads for drawing have the installed fonts listed on a thread of
  // their own from the first entity that shows text on, while the rest of the file is read; other reads (for the
  // layouts, the entity counts or the stored preview) look no font up. Off until set.
  void setReadForDrawing(bool drawing) { m_readForDrawing = drawing; }
  bool readForDrawing() const { return m_readForDrawing; }

private:
  bool m_readForDrawing = false;
  // Reads from bytes in memory; `mappedFrom` is the descriptor of the file readFile mapped them from, or -1.
  OdDbDatabasePtr readSource(const OdUInt8* data, size_t size, const OdString& fileName, int mappedFrom);
};

class OdDbHostAppServices2 : public OdDbHostAppServices {};
