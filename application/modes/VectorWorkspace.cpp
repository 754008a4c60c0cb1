/*
 * Builds the vector mode with tool 1 and its own main menu, sets its brush and drawing settings,
 * then creates its key table.
 */
#include "modes/VectorWorkspace.h"

#include "text/Localise.h"

VectorWorkspace::VectorWorkspace()
    : ModeWorkspace(Tessary::DraftelAspecta::Id, Kernel::StringUtf8(Tessary::DraftelAspecta::ShortName),
                    Kernel::StringUtf8("MainMenuVector"), 1) {
  _preferredBrushType = 1;
  _drawColourContextAsLine = true;
  _isPersistant = true;
  CreateKeyTable();
}

std::string VectorWorkspace::localisedName() const { return Localise("Draftel", "Aspecta Name"); }
