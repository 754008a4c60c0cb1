#include "pipeline/PicturePath.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "Kernel/Path.h"

namespace DwgImport {
namespace {

// A relative name is taken in the drawing's folder; every name is canonicalised.
Kernel::StringUtf8 InDrawingFolder(const std::string& name, const Kernel::StringUtf8& folder) {
  const Kernel::StringUtf8 picture{std::string_view(name)};
  const Kernel::StringUtf8 whole =
      Kernel::PathTraitsUnix::IsRelative(picture) ? Kernel::StringUtf8(folder.Bytes() + name) : picture;
  return Kernel::PathUtf8(whole).Canonicalize().GetString();
}

bool HasDriveLetter(const std::string& name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

bool IsRegularFile(const Kernel::StringUtf8& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(path.Bytes()), error);
}

} // namespace

std::filesystem::path RealPath(const std::string& path) {
  std::error_code error;
  std::filesystem::path real = std::filesystem::canonical(std::filesystem::path(path), error);
  return error ? std::filesystem::path() : real;
}

bool IsInside(const std::filesystem::path& file, const std::vector<std::filesystem::path>& folders) {
  // All of them real paths, so a prefix of whole names decides.
  const std::string& name = file.native();
  for (const std::filesystem::path& folder : folders) {
    if (folder.empty() || name.empty()) continue;
    std::string prefix = folder.native();
    if (prefix.back() != '/') prefix += '/';
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

std::vector<Kernel::StringUtf8> PicturePathCandidates(const OdString& stored, const OdString& drawingFile) {
  const std::string name = stored.toUtf8();
  // A definition without a file name names no picture (and no folder).
  if (name.empty()) return {};
  const Kernel::StringUtf8 folder = Kernel::PathUtf8(Kernel::StringUtf8(drawingFile.toPath())).GetFolder(true);
  std::vector<Kernel::StringUtf8> candidates;
  const auto add = [&](const std::string& candidate) {
    if (candidate.empty()) return;
    Kernel::StringUtf8 path = InDrawingFolder(candidate, folder);
    if (std::find(candidates.begin(), candidates.end(), path) == candidates.end()) candidates.push_back(path);
  };
  add(name);
  std::string slashed = name;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  if (!HasDriveLetter(slashed)) add(slashed);
  const std::size_t last = slashed.find_last_of('/');
  add(last == std::string::npos ? slashed : slashed.substr(last + 1));
  return candidates;
}

PictureLookup FindPictureFile(const OdString& stored, const OdString& drawingFile, const PictureAccess& access) {
  const std::vector<Kernel::StringUtf8> candidates = PicturePathCandidates(stored, drawingFile);
  std::vector<std::filesystem::path> allowed;
  if (access.confined) {
    allowed.push_back(RealPath(Kernel::PathUtf8(Kernel::StringUtf8(drawingFile.toPath())).GetFolder(true).Bytes()));
    for (const Kernel::StringUtf8& folder : access.folders) allowed.push_back(RealPath(folder.Bytes()));
  }
  const Kernel::StringUtf8* outside = nullptr;
  for (const Kernel::StringUtf8& path : candidates) {
    if (!IsRegularFile(path)) continue;
    if (!access.confined || IsInside(RealPath(path.Bytes()), allowed)) return {path, true, false};
    if (!outside) outside = &path;
  }
  if (outside) return {*outside, false, true};
  return {candidates.empty() ? Kernel::StringUtf8() : candidates.front(), false, false};
}

} // namespace DwgImport
