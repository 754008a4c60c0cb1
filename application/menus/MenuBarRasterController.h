#pragma once
// The raster mode's menu target: adds layers, runs filters and pixel operations (forwarded to the raster
// entry points with the current view's tool), makes a filter's tool current, queues document commands, and
// decides which of its items may be chosen. The menu resource "MainMenuRaster" creates it and connects
// m_secretSeparator, the separator that shows and hides with the repeat item.

#include <memory>

#include "MacShell/MenuBarController.h"

namespace MacShell {
class MenuItem;
}

class MenuBarRasterController : public MacShell::MenuBarController {
public:
  bool RespondsToSelector(MacShell::Selector action) const override;
  bool PerformSelector(MacShell::Selector action, MacShell::Object* argument) override;
  bool validateMenuItem(MacShell::MenuItem& item) override;
  bool SetOutlet(std::string_view name, std::shared_ptr<MacShell::MenuItem> item) override;

  // Actions that are more than a forward or a tool switch; each ignores its sender.
  void addPatternRasterLayer(MacShell::Object* sender);
  void addLiquifyFilterRasterLayer(MacShell::Object* sender);
  void editLiveProjection(MacShell::Object* sender);
  void refineSelection(MacShell::Object* sender);
  void fillPrimary(MacShell::Object* sender);
  void fillSecondary(MacShell::Object* sender);
  void flatten(MacShell::Object* sender);
  void addScope(MacShell::Object* sender);
  void repeat(MacShell::Object* sender);
  void showAllText(MacShell::Object* sender);
  void hideAllText(MacShell::Object* sender);
  void setTransformFocalPoint(MacShell::Object* sender);
  void saveWithHistory(MacShell::Object* sender);
  void saveSelection(MacShell::Object* sender);
  void loadSelection(MacShell::Object* sender);
  void addDocumentSnapshot(MacShell::Object* sender);
  void exportCube(MacShell::Object* sender);

  MacShell::MenuItem* secretSeparator() const noexcept { return m_secretSeparator.get(); }

private:
  std::shared_ptr<MacShell::MenuItem> m_secretSeparator;
};
