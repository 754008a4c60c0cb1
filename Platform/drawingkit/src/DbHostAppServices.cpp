#include "DbHostAppServices.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DbFill.h"
#include "DbObjectHeap.h"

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

// What a file that is no drawing is, when it begins as a common kind of file does: "a PNG image"; null otherwise.
// Files are mistaken for drawings by their names, and the reason for the refusal then says what was given.
const char* KnownFileKind(const OdUInt8* data, size_t size) {
  struct Signature {
    const char* bytes;
    size_t length;
    const char* kind;
  };
  static const Signature kSignatures[] = {
      {"\x89PNG\r\n\x1a\n", 8, "a PNG image"},
      {"%PDF-", 5, "a PDF document"},
      {"\xff\xd8\xff", 3, "a JPEG image"},
      {"GIF8", 4, "a GIF image"},
      {"II*\0", 4, "a TIFF image"},
      {"MM\0*", 4, "a TIFF image"},
      {"BM", 2, "a BMP image"},
      {"%!PS", 4, "a PostScript document"},
      {"<svg", 4, "an SVG image"},
      {"PK\x03\x04", 4, "a ZIP archive"},
      {"\x1f\x8b", 2, "a gzip-compressed file"},
      {"7z\xbc\xaf\x27\x1c", 6, "a 7-Zip archive"},
      {"Rar!\x1a\x07", 6, "a RAR archive"},
      {"\xfd\x37zXZ\0", 6, "an xz-compressed file"},
      {"(DWF V", 6, "a DWF file"},
      {"\x7f\x45LF", 4, "a program"},
  };
  for (const Signature& signature : kSignatures)
    if (size >= signature.length &&
        std::equal(data, data + signature.length, reinterpret_cast<const OdUInt8*>(signature.bytes)))
      return signature.kind;
  // An SVG written with an XML declaration first.
  const std::string head(reinterpret_cast<const char*>(data), std::min<size_t>(size, 512));
  if (head.compare(0, 5, "<?xml") == 0 && head.find("<svg") != std::string::npos) return "an SVG image";
  return nullptr;
}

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

namespace {

// A drawing file mapped read-only into memory: its pages are read from the file as the reader reaches them,
// with no copy, and can be dropped again behind the reader.
class MappedFile {
public:
  MappedFile(int fd, size_t size) : m_size(size) {
    if (size == 0) return;
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return;
    ::madvise(p, size, MADV_SEQUENTIAL);
    m_data = static_cast<const OdUInt8*>(p);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() {
    if (m_data) ::munmap(const_cast<OdUInt8*>(m_data), m_size);
  }
  const OdUInt8* data() const { return m_data; }

private:
  const OdUInt8* m_data = nullptr;
  size_t m_size;
};

class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  int get() const { return m_fd; }

private:
  int m_fd;
};

// A file's name as messages show it: bytes of it that are not UTF-8 as \xHH.
OdString Shown(const OdString& fileName) { return OdString(fileName.toUtf8Escaped()); }

} // namespace

OdDbDatabasePtr OdDbHostAppServices::readBuffer(const OdUInt8* data, size_t size, const OdString& fileName) {
  return readSource(data, size, fileName, -1);
}

OdDbDatabasePtr OdDbHostAppServices::readSource(const OdUInt8* data, size_t size, const OdString& fileName,
                                                int mappedFrom) {
  if (size == 0) throw OdError(eBadDwgHeader, OdString("The file is empty: ") + Shown(fileName));
  odDbRegisterBuiltinClasses();
  std::vector<OdDbFileFormat> candidates;
  {
    FormatRegistry& r = formats();
    std::lock_guard<std::mutex> lock(r.mutex);
    candidates = r.formats;
  }
  for (const OdDbFileFormat& format : candidates) {
    if (!format.sniff || !format.sniff(data, size)) continue;
    // Every object the read makes, from this thread, lives in the read's own heap.
    OdDbObjectHeap::ReadScope objectHeap;
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    db->setAppServices(this);
    OdDbDatabaseFiller fill(db.get());
    fill.setListFontsAtText(m_readForDrawing);
    fill.setFilename(fileName);
    fill.setSource(data, size, mappedFrom);
    format.read(fill, data, size);
    fill.finish();
    return db;
  }
  OdString reason = OdString("Unknown drawing format: ") + Shown(fileName);
  if (const char* kind = KnownFileKind(data, size))
    reason += OdString(" (") + OdString(kind) + OdString(", not a drawing)");
  throw OdError(eBadDwgHeader, reason);
}

OdDbDatabasePtr OdDbHostAppServices::readFile(const OdString& fileName, bool, bool, Oda::FileShareMode,
                                              const OdPassword&) {
  const std::string path = fileName.toPath();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw OdError_FileNotFound(Shown(fileName));
  // Only regular files: a drawing path must not open a device or a pipe.
  if (!S_ISREG(st.st_mode)) throw OdError_CantOpenFile(Shown(fileName));
  if (static_cast<OdUInt64>(st.st_size) > kMaxFileSize)
    throw OdError(eFileAccessErr, OdString("File too large: ") + Shown(fileName));
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw OdError_CantOpenFile(Shown(fileName));
  // The size of the file opened (the path may have been replaced since the check above).
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) throw OdError_CantOpenFile(Shown(fileName));
  if (static_cast<OdUInt64>(st.st_size) > kMaxFileSize)
    throw OdError(eFileAccessErr, OdString("File too large: ") + Shown(fileName));
  const size_t size = static_cast<size_t>(st.st_size);
  MappedFile mapped(fd.get(), size);
  if (mapped.data()) return readSource(mapped.data(), size, fileName, fd.get());
  // Where the file cannot be mapped, it is read into memory. Left uninitialised: the read fills it (zeroing a
  // drawing-sized buffer first costs as much as reading it).
  std::unique_ptr<OdUInt8[]> data(new OdUInt8[size == 0 ? 1 : size]);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd.get(), data.get() + got, size - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got != size) throw OdError(eFileAccessErr, OdString("Cannot read file: ") + Shown(fileName));
  return readSource(data.get(), size, fileName, -1);
}
