#pragma once
// The target of the mode items of menus and toolbar: nine mode actions, each switching the application to a
// work mode under that mode's conditions, and the validation that keeps the mode items in step with the
// current mode. Menu resources make it; no code of the shell does.

#include <cstdint>
#include <string>

#include "MacShell/Object.h"
#include "Tessary/Aspecta.h"

class CommonSharedCommandController : public MacShell::Object {
public:
  void layoutAspecta(MacShell::Object* sender);
  void drawAspecta(MacShell::Object* sender);
  void imagraAspecta(MacShell::Object* sender);
  void pixelAspecta(MacShell::Object* sender);
  void exportAspecta(MacShell::Object* sender);
  void technicalAspecta(MacShell::Object* sender);
  void liquifyAspecta(MacShell::Object* sender);
  void HDRAspecta(MacShell::Object* sender);
  void developAspecta(MacShell::Object* sender);

  void switchToConditionalWorkspaceCaption(Tessary::AspectaID uid, const std::string& caption);

  bool validateMenuItem(MacShell::MenuItem& item) override;
  bool validateToolbarControlItemWithID(MacShell::Object* control, std::uint64_t identifier);

  bool RespondsToSelector(MacShell::Selector action) const override;
  bool PerformSelector(MacShell::Selector action, MacShell::Object* argument) override;
};
