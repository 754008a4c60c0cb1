#pragma once
// The context menus of a work mode, made when the mode starts. It loads its menus from the resource
// "ContextMenu", answers each context-menu request on the canvas with the menu that fits (a table menu built here,
// a panel instead of a menu, or the menu of the current tool and selection, with spelling and look-up items for
// text and a menu of the selected nodes while Command is held), pops it up at the mouse, performs the items'
// actions that are its own and decides which of them may be chosen. An action it has no rule for is refused.

#include <memory>
#include <mutex>
#include <string_view>

#include "Aspecta/Node.h"
#include "Kernel/JailCounted.h"
#include "MacShell/Delegates.h"
#include "MacShell/Menu.h"
#include "MacShell/MenuResource.h"
#include "MacShell/Object.h"

namespace MacShell {
class DocumentView;
}

class ContextMenuController : public MacShell::Object, public MacShell::ContextMenuDelegate {
public:
  ContextMenuController();
  ~ContextMenuController() override;
  ContextMenuController(const ContextMenuController&) = delete;
  ContextMenuController& operator=(const ContextMenuController&) = delete;

  void showContextMenu(const MacShell::ContextMenuRequest* request) override;
  // The menu for the current view's tool and selection (the view given is not consulted); null for none.
  std::shared_ptr<MacShell::Menu> getContextMenuForSelectionInView(MacShell::DocumentView* view);

  // The resource's menus. Shared, not copied: a change to one stays for the controller's life.
  std::shared_ptr<MacShell::Menu> generalMenu() const { return Get(m_generalMenu); }
  std::shared_ptr<MacShell::Menu> selectMenu() const { return Get(m_selectMenu); }
  std::shared_ptr<MacShell::Menu> selectExportableMenu() const { return Get(m_selectExportableMenu); }
  std::shared_ptr<MacShell::Menu> textMenu() const { return Get(m_textMenu); }
  std::shared_ptr<MacShell::Menu> paletteEditMenu() const { return Get(m_paletteEditMenu); }
  std::shared_ptr<MacShell::Menu> zoomMenu() const { return Get(m_zoomMenu); }
  std::shared_ptr<MacShell::Menu> sliceMenu() const { return Get(m_sliceMenu); }
  void setGeneralMenu(std::shared_ptr<MacShell::Menu> menu) { Set(m_generalMenu, std::move(menu)); }
  void setSelectMenu(std::shared_ptr<MacShell::Menu> menu) { Set(m_selectMenu, std::move(menu)); }
  void setSelectExportableMenu(std::shared_ptr<MacShell::Menu> menu) { Set(m_selectExportableMenu, std::move(menu)); }
  void setTextMenu(std::shared_ptr<MacShell::Menu> menu) { Set(m_textMenu, std::move(menu)); }
  void setPaletteEditMenu(std::shared_ptr<MacShell::Menu> menu) { Set(m_paletteEditMenu, std::move(menu)); }
  void setZoomMenu(std::shared_ptr<MacShell::Menu> menu) { Set(m_zoomMenu, std::move(menu)); }
  void setSliceMenu(std::shared_ptr<MacShell::Menu> menu) { Set(m_sliceMenu, std::move(menu)); }

  // The nodes menu: one item per node (a null node adds nothing), one per child of a node (with submenus for
  // children that have children, to any depth), and the action that selects the node of the chosen item.
  void addNodeToMenu(Kernel::JailCounted<Node> node, MacShell::Menu& menu);
  void addNodeChildrenToMenu(Kernel::JailCounted<Node> node, MacShell::Menu& menu);
  void showNodesMenu(MacShell::Object* sender);

  // Actions of the menus' items; each ignores its sender unless it says otherwise.
  void setPreflightComment(MacShell::Object* sender);
  void clearPreflightComment(MacShell::Object* sender);
  void pointlessPreflightSubMenuSelector(MacShell::Object* sender);
  void doFrameProperties(MacShell::Object* sender);
  void doEditFilterEffects(MacShell::Object* sender);
  void doEditTransparency(MacShell::Object* sender);
  void doCreateObjectStyle(MacShell::Object* sender);
  void doConvertToCurves(MacShell::Object* sender);
  void doConvertToPictureFrame(MacShell::Object* sender);
  void doConvertToTextFrame(MacShell::Object* sender);
  void doSizeFrameToContent(MacShell::Object* sender);
  void doScaleToMaxFit(MacShell::Object* sender);
  void doScaleToMinFit(MacShell::Object* sender);
  void doStretchToFit(MacShell::Object* sender);
  void doNoneFit(MacShell::Object* sender);
  void doAnchorToCentre(MacShell::Object* sender);
  void addToSwatchesFromBrushInterface(MacShell::Object* sender);
  void addToSwatchesFromLineStyleInterface(MacShell::Object* sender);
  void addToSwatchesFromBrushAndLine(MacShell::Object* sender);
  void addToSwatchesFromBrushInterfaceAsGlobal(MacShell::Object* sender);
  void addToSwatchesFromLineStyleInterfaceAsGlobal(MacShell::Object* sender);
  void addToSwatchesFromBrushAndLineAsGlobal(MacShell::Object* sender);
  // Replaces the misspelled word with the sender's title (the chosen guess).
  void doSpellingChange(MacShell::Object* sender);
  // Shows the dictionary's definition of the sender's represented object (the whole word).
  void lookupWord(MacShell::Object* sender);
  void expandFields(MacShell::Object* sender);
  void openFieldEditor(MacShell::Object* sender);
  void openAnchorProperties(MacShell::Object* sender);

  bool RespondsToSelector(MacShell::Selector action) const override;
  bool PerformSelector(MacShell::Selector action, MacShell::Object* argument) override;
  bool validateMenuItem(MacShell::MenuItem& item) override;
  bool SetOutlet(std::string_view name, std::shared_ptr<MacShell::MenuItem> item) override;

private:
  std::shared_ptr<MacShell::Menu> Get(const std::shared_ptr<MacShell::Menu>& field) const {
    std::lock_guard lock(m_menusLock);
    return field;
  }
  void Set(std::shared_ptr<MacShell::Menu>& field, std::shared_ptr<MacShell::Menu> menu) {
    std::lock_guard lock(m_menusLock);
    field.swap(menu);
  }

  std::unique_ptr<MacShell::MenuResource> m_topLevelObjects;
  mutable std::mutex m_menusLock;
  std::shared_ptr<MacShell::Menu> m_generalMenu;
  std::shared_ptr<MacShell::Menu> m_selectMenu;
  std::shared_ptr<MacShell::Menu> m_selectExportableMenu;
  std::shared_ptr<MacShell::Menu> m_textMenu;
  std::shared_ptr<MacShell::Menu> m_paletteEditMenu;
  std::shared_ptr<MacShell::Menu> m_zoomMenu;
  std::shared_ptr<MacShell::Menu> m_sliceMenu;
};
