/*
 * Looks the action up among the mode actions and, on a hit, lets supportsWorkspace decide by the
 * mode's code.
 */
#include "app/SharedAppController.h"

#include "modes/ModeActions.h"

bool SharedAppController::isSelectorAllowed(MacShell::Selector action) const {
  if (const ModeAction* mode = FindModeAction(action)) return supportsWorkspace(mode->code);
  return true;
}
