/*
 * Declares a workspace whose overrides allow the text ruler, text frame panel, path text, text
 * columns and table text but refuse view rotation, each ignoring the value passed in.
 */
#pragma once
// The layout work mode: pages and text.

#include "keys/LayoutToolsKeyboardAcceleratorPopulator.h"
#include "modes/ModeWorkspace.h"
#include "studio/StudioLayout.h"

class LayoutWorkspace : public ModeWorkspace<StudioLayout, LayoutToolsKeyboardAcceleratorPopulator> {
public:
  LayoutWorkspace();

  std::string localisedName() const override;

  bool allowTextRuler(bool) const override { return true; }
  bool allowTextFramePanel(bool) const override { return true; }
  bool canCreatePathText(bool) const override { return true; }
  bool canCreateTextColumns(bool) const override { return true; }
  bool allowTableText(bool) const override { return true; }
  bool allowViewRotation(bool) const override { return false; }
};
