#pragma once
// Where the picture file an image definition names is found. Drawings made on Windows name pictures by Windows
// paths ("D:\Source\maps\tile.jpeg", "..\img\site.png"); a drawing moved to another machine keeps them, with the
// pictures often beside it. The names tried, in order:
//   1. the name as written: a relative one in the drawing's folder;
//   2. the name with backslashes taken as separators, a relative one in the drawing's folder (a name with a drive
//      letter is never relative here, and is skipped);
//   3. the file's own name in the drawing's folder.
// The first that names an existing regular file is the picture. Where picture access is confined (a service that
// converts drawings made by others), a name is taken only when the file, its links followed, lies in the drawing's
// folder or one of the folders given, or below them: an absolute or "..\.." name that leads elsewhere is passed
// over, and the file's own name in the drawing's folder is still tried.

#include <filesystem>
#include <string>
#include <vector>

#include "DrawingKit.h"
#include "Kernel/String.h"

namespace DwgImport {

// The names to try for a stored picture name in a drawing at drawingFile, in order, without repeats; empty for an
// empty name. Nothing here touches the file system.
std::vector<Kernel::StringUtf8> PicturePathCandidates(const OdString& stored, const OdString& drawingFile);

// Where pictures may be read from: anywhere a drawing names (the default), or only the drawing's folder and the
// folders given.
struct PictureAccess {
  bool confined = false;
  std::vector<Kernel::StringUtf8> folders;
};

struct PictureLookup {
  // The picture's file, or when none was found the name as written (resolved as in step 1), or the first file
  // passed over for lying outside the folders allowed.
  Kernel::StringUtf8 path;
  bool found = false;
  // A file was there but lies outside the folders pictures may be read from.
  bool outside = false;
};
PictureLookup FindPictureFile(const OdString& stored, const OdString& drawingFile, const PictureAccess& access = {});

// Confined access, for pictures and font files alike: the path with every link followed and every "." and ".."
// gone (empty when it does not exist), and whether such a path lies in one of the folders (real paths too) or
// below them.
std::filesystem::path RealPath(const std::string& path);
bool IsInside(const std::filesystem::path& file, const std::vector<std::filesystem::path>& folders);

} // namespace DwgImport
