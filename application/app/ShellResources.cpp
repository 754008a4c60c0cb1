/*
 * Registers a factory for each class under the name that menu resources use, then the built-in
 * resources. The factories come first, so the classes are known before any resource naming them; a
 * renamed string must change in the resources too.
 */
#include "app/ShellResources.h"

#include "app/CommonSharedCommandController.h"
#include "MacShell/MenuResource.h"
#include "menus/MenuBarRasterController.h"

// Generated from resources/ at build time.
void RegisterBuiltInResources();

void RegisterShellResources() {
  MacShell::ObjectFactory::Register("CommonSharedCommandController",
                                    [] { return std::make_unique<CommonSharedCommandController>(); });
  MacShell::ObjectFactory::Register("MenuBarRasterController",
                                    [] { return std::make_unique<MenuBarRasterController>(); });
  RegisterBuiltInResources();
}
