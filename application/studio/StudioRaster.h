#pragma once
// The studio panel layout of the raster work mode, made when the mode starts.

#include "studio/StudioLayouts.h"

class StudioRaster : public StudioTableLayout {
public:
  StudioRaster();
};
