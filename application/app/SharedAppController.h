#pragma once
// The controller layer shared by the application's products: a mode action is allowed when the application
// offers its mode; every other action is allowed.

#include "MacShell/AppController.h"

class SharedAppController : public MacShell::AppController {
public:
  bool isSelectorAllowed(MacShell::Selector action) const override;
};
