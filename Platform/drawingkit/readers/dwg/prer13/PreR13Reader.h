#pragma once
// The reader of DWG files before R13 (R1.x to R11/R12): fills the database as the DXF reader does from the
// R12 DXF file of the same drawing. Throws OdError when the file cannot be read at all; records that do not
// decode are left out and named in a damage note.

#include <cstddef>
#include <cstdint>

class OdDbDatabaseFiller;

namespace PreR13 {

void ReadDrawing(OdDbDatabaseFiller& fill, const std::uint8_t* data, std::size_t size);

} // namespace PreR13
