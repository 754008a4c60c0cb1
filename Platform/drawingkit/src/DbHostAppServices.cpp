#include "DbHostAppServices.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "DbFill.h"

void odDbRegisterBuiltinClasses();

namespace {

struct FormatRegistry {
  std::mutex mutex;
  std::vector<OdDbFileFormat> formats;
};

FormatRegistry& formats() {
  static FormatRegistry* r = new FormatRegistry();
  return *r;
}

// Drawings larger than this are refused before reading: the reader keeps the whole file in memory.
constexpr OdUInt64 kMaxFileSize = OdUInt64(4) << 30;

} // namespace

void odDbRegisterFileFormat(const OdDbFileFormat& format) {
  FormatRegistry& r = formats();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.formats.push_back(format);
  std::stable_sort(r.formats.begin(), r.formats.end(),
                   [](const OdDbFileFormat& a, const OdDbFileFormat& b) { return a.priority > b.priority; });
}

bool OdDbBaseHostAppServices::ttfFileNameByDescriptor(const OdTtfDescriptor&, OdString& fileName) {
  fileName.empty();
  return false;
}

OdHatchPatternManagerPtr OdDbBaseHostAppServices::patternManager() {
  OdHatchPatternManagerPtr manager = OdHatchPatternManager::createObject();
  manager->setApplicationService(this);
  return manager;
}

OdString OdDbBaseHostAppServices::findFile(const OdString& fileName, OdDbDatabase*) {
  struct stat st {};
  std::string path = fileName.toUtf8();
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return fileName;
  return OdString();
}

OdString OdDbHostAppServices::getPreferableFont(const OdString& fontName, OdFontType fontType) {
  if (fontType == kFontTypeTrueType) return fontName;
  return getAlternateFontName();
}

OdDbDatabasePtr OdDbHostAppServices::createDatabase(bool createDefaultDrawing) {
  odDbRegisterBuiltinClasses();
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  db->setAppServices(this);
  if (createDefaultDrawing) {
    OdDbDatabaseFiller fill(db.get());
    fill.finish();
  }
  return db;
}

OdDbDatabasePtr OdDbHostAppServices::readBuffer(const OdUInt8* data, size_t size, const OdString& fileName) {
  odDbRegisterBuiltinClasses();
  std::vector<OdDbFileFormat> candidates;
  {
    FormatRegistry& r = formats();
    std::lock_guard<std::mutex> lock(r.mutex);
    candidates = r.formats;
  }
  for (const OdDbFileFormat& format : candidates) {
    if (!format.sniff || !format.sniff(data, size)) continue;
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    db->setAppServices(this);
    OdDbDatabaseFiller fill(db.get());
    fill.setFilename(fileName);
    format.read(fill, data, size);
    fill.finish();
    return db;
  }
  throw OdError(eBadDwgHeader, OdString("Unknown drawing format: ") + fileName);
}

OdDbDatabasePtr OdDbHostAppServices::readFile(const OdString& fileName, bool, bool, Oda::FileShareMode,
                                              const OdPassword&) {
  std::string path = fileName.toUtf8();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw OdError_FileNotFound(fileName);
  // Only regular files: a drawing path must not open a device or a pipe.
  if (!S_ISREG(st.st_mode)) throw OdError_CantOpenFile(fileName);
  if (static_cast<OdUInt64>(st.st_size) > kMaxFileSize)
    throw OdError(eFileAccessErr, OdString("File too large: ") + fileName);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw OdError_CantOpenFile(fileName);
  // Left uninitialised: the read fills it (zeroing a drawing-sized buffer first costs as much as reading it).
  const size_t size = static_cast<size_t>(st.st_size);
  std::unique_ptr<OdUInt8[]> data(new OdUInt8[size == 0 ? 1 : size]);
  size_t got = size == 0 ? 0 : std::fread(data.get(), 1, size, f);
  std::fclose(f);
  if (got != size) throw OdError(eFileAccessErr, OdString("Cannot read file: ") + fileName);
  return readBuffer(data.get(), size, fileName);
}
