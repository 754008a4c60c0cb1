#pragma once
// The studio panel layout of the layout work mode, made when the mode starts.

#include "studio/StudioLayouts.h"

class StudioLayout : public StudioTableLayout {
public:
  StudioLayout();
};
