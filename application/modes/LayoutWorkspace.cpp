/*
 * Sets up the workspace by handing its id, short name and menu name to ModeWorkspace, then setting
 * inherited fields and calling CreateKeyTable.
 */
#include "modes/LayoutWorkspace.h"

#include "text/Localise.h"

LayoutWorkspace::LayoutWorkspace()
    : ModeWorkspace(Tessary::FolianAspecta::Id, Kernel::StringUtf8(Tessary::FolianAspecta::ShortName),
                    Kernel::StringUtf8("MainMenuLayout"), 1) {
  _preferredBrushType = 0;
  _drawColourContextAsLine = true;
  _supportsPixelLayer = false;
  _isPersistant = true;
  CreateKeyTable();
}

std::string LayoutWorkspace::localisedName() const { return Localise("Folian", "Aspecta Name"); }
