/*
 * Builds the pixel mode from its identity, main-menu name and starting tool, sets its flags, then
 * creates its key table.
 */
#include "modes/RasterWorkspace.h"

#include "text/Localise.h"

RasterWorkspace::RasterWorkspace(ToolID toolID)
    : ModeWorkspace(Tessary::ImagraAspecta::Id, Kernel::StringUtf8(Tessary::ImagraAspecta::ShortName),
                    Kernel::StringUtf8("MainMenuRaster"), toolID) {
  _isPersistant = true;
  _viewIsRaster = true;
  CreateKeyTable();
}

std::string RasterWorkspace::localisedName() const { return Localise("Imagra", "Aspecta Name"); }
