#pragma once
// The studio panel layout of the vector work mode, made when the mode starts.

#include "studio/StudioLayouts.h"

class StudioVector : public StudioTableLayout {
public:
  StudioVector();
};
