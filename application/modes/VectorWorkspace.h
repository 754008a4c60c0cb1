/*
 * Binds the shared mode template to the vector studio and key table, inheriting startup, shutdown
 * and key resets, and answers feature questions with constants: artboards and grid planes yes,
 * table text and text rulers no.
 */
#pragma once
// The vector drawing work mode.

#include "modes/ModeWorkspace.h"
#include "studio/StudioVector.h"
#include "keys/VectorToolsKeyboardAcceleratorPopulator.h"

class VectorWorkspace : public ModeWorkspace<StudioVector, VectorToolsKeyboardAcceleratorPopulator> {
public:
  VectorWorkspace();

  std::string localisedName() const override;

  bool allowTextRuler(bool) const override { return false; }
  bool allowTextFramePanel(bool) const override { return false; }
  bool canCreatePathText(bool) const override { return true; }
  bool allowTableText(bool) const override { return false; }
  bool supportsCreateArtboards(bool) const override { return true; }
  bool supportGridPlanes(bool) const override { return true; }
};
