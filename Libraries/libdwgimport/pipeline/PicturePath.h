#pragma once
// Where the picture file an image definition names is found. Drawings made on Windows name pictures by Windows
// paths ("D:\Source\maps\tile.jpeg", "..\img\site.png"); a drawing moved to another machine keeps them, with the
// pictures often beside it. The names tried, in order:
//   1. the name as written: a relative one in the drawing's folder;
//   2. the name with backslashes taken as separators, a relative one in the drawing's folder (a name with a drive
//      letter is never relative here, and is skipped);
//   3. the file's own name in the drawing's folder.
// The first that names an existing regular file is the picture.

#include <vector>

#include "DrawingKit.h"
#include "Kernel/String.h"

namespace DwgImport {

// The names to try for a stored picture name in a drawing at drawingFile, in order, without repeats; empty for an
// empty name. Nothing here touches the file system.
std::vector<Kernel::StringUtf8> PicturePathCandidates(const OdString& stored, const OdString& drawingFile);

struct PictureLookup {
  // The picture's file, or when none was found the name as written (resolved as in step 1).
  Kernel::StringUtf8 path;
  bool found = false;
};
PictureLookup FindPictureFile(const OdString& stored, const OdString& drawingFile);

} // namespace DwgImport
