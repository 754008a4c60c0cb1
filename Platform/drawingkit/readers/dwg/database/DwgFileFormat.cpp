// The DWG entry of the kit's file formats: readFile hands every file that starts with a DWG release string here.

#include <cstring>
#include <vector>

#include "DatabaseReader.h"
#include "../Preview.h"
#include "../prer13/PreR13Reader.h"
#include "../prer13/Release.h"
#include "Kernel/Log.h"

namespace {

// Registers two functions for DWG files: a cheap test of the leading bytes and the reader itself.
// The test accepts more than can be read, so the reader settles the exact release, sends old
// drawings to their own reader, and throws if the container will not open. Otherwise it fills the
// database and reports what was left out.
bool SniffDwg(const OdUInt8* head, size_t size) {
  // Guards the fixed-position reads below, which do not test the length again.
  if (size < 6) return false;
  if (std::memcmp(head, "MC0.0", 5) == 0) return true;
  if (head[0] != 'A' || head[1] != 'C') return false;
  // "AC1015", and the older "AC1.2", "AC2.10" forms.
  return (head[2] == '1' || head[2] == '2') && (head[3] == '.' || (head[3] >= '0' && head[3] <= '9'));
}

void ReadDwg(OdDbDatabaseFiller& fill, const OdUInt8* data, size_t size) {
  Dwg::DwgFile file;
  // Both tests must agree. An old file of unknown release goes on to Open, whose PreR13 status is
  // worded as an unsupported release.
  if (size >= 6 &&
      Dwg::VersionFromMagic(std::string_view(reinterpret_cast<const char*>(data), 6)) == Dwg::Version::PreR13 &&
      PreR13::ReleaseFromMagic(std::string_view(reinterpret_cast<const char*>(data), 6)) != PreR13::Release::Unknown)
    return PreR13::ReadDrawing(fill, data, size);
  const Dwg::ContainerStatus status = file.Open(std::vector<std::uint8_t>(data, data + size));
  // Nothing has been put into fill yet, so a failed open leaves it untouched.
  if (status != Dwg::ContainerStatus::Ok) {
    const char* what = status == Dwg::ContainerStatus::PreR13      ? "unsupported release"
                       : status == Dwg::ContainerStatus::Encrypted ? "encrypted drawing"
                                                                   : "unreadable DWG file";
    Kernel::Log().WriteLine("DWG: %1: %2", what, file.Error());
    throw OdError(eBadDwgHeader, OdString(std::string("DWG: ") + what + ": " + file.Error()));
  }
  const Dwg::Preview preview = Dwg::ReadPreview(data, size);
  const auto previewSize = static_cast<OdUInt32>(preview.bytes.size());
  if (preview.kind == Dwg::PreviewKind::Bitmap) fill.setThumbnail(preview.bytes.data(), previewSize);
  if (preview.kind == Dwg::PreviewKind::Png) fill.setThumbnailPng(preview.bytes.data(), previewSize);
  // The reader works on file, which is declared earlier and so outlives it.
  Dwg::DatabaseReader reader(fill, file);
  const int skipped = reader.Read();
  if (skipped > 0)
    Kernel::Log().WriteLine("DWG: %1 of %2 objects could not be read and were left out", skipped,
                            file.Map().Locations().size());
  if (const int damaged = reader.ChecksumFailures(); damaged > 0)
    fill.addDamageNote(std::to_string(damaged) + " object(s) failed their checksum and were left out");
  // The skipped count includes checksum failures, so they are subtracted to avoid reporting them
  // twice: 7 skipped with 3 failures gives notes of 3 and 4.
  if (const int broken = skipped - reader.ChecksumFailures(); broken > 0)
    fill.addDamageNote(std::to_string(broken) + " object(s) could not be read and were left out");
}

// Nothing uses this object by name; its construction at static initialisation passes on the two
// functions.
const OdDbFileFormatRegistration registration({"DWG", 10, &SniffDwg, &ReadDwg});

} // namespace
