/*
 * Turns an old drawing into database content in two stages: Transcoder writes the whole file as
 * DXF groups in memory, then the DXF reader loads those groups into the filler.
 */
#include "PreR13Reader.h"

#include "../../dxf/DxfReader.h"
#include "GroupWriter.h"
#include "Kernel/Log.h"
#include "Layout.h"
#include "Transcoder.h"

namespace PreR13 {

void ReadDrawing(OdDbDatabaseFiller& fill, const std::uint8_t* data, std::size_t size) {
  Layout layout;
  std::string error;
  if (!ReadLayout(data, size, layout, error)) {
    Kernel::Log().WriteLine("DWG: unreadable DWG file: %1", error);
    throw OdError(eBadDwgHeader, OdString("DWG: unreadable DWG file: " + error));
  }
  GroupWriter groups;
  Transcoder transcoder(data, layout, groups);
  transcoder.Run();
  for (const std::string& reason : transcoder.Reasons())
    Kernel::Log().WriteLine("DWG %1: %2 left out", std::string(ReleaseName(layout.release)), reason);
  DxfIn::Reader reader(fill, groups.Bytes().data(), groups.Bytes().size());
  reader.Read();
  // Asked after Run, since the count grows while records are decoded; zero adds no note.
  if (const int left = transcoder.LeftOut(); left > 0)
    fill.addDamageNote(std::to_string(left) + " record(s) could not be read and were left out");
}

} // namespace PreR13
