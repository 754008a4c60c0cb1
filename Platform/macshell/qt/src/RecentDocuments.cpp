/*
 * Remembers the recently used documents and the last folder in the application's settings. Paths
 * come and go as file system bytes and are stored as Qt strings. Each call opens the settings
 * afresh, so nothing is cached here and the functions can be called in any order.
 */
#include "MacShellQt/RecentDocuments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "MacShellQt/QtServices.h"

namespace MacShellQt {

namespace {

constexpr const char* kRecentKey = "window/recentDocuments";
constexpr const char* kFolderKey = "window/lastFolder";

QString Decoded(const std::string& path) { return QFile::decodeName(path.c_str()); }
std::string Encoded(const QString& path) { return QFile::encodeName(path).toStdString(); }

} // namespace

// Symbolic links are not resolved: a link and its target are two entries.
void NoteRecentDocument(const std::string& path) {
  // Whole paths: the list serves whatever folder the application starts in, and one file is listed once however
  // it was named ("plan.dxf", "./plan.dxf", "/drawings/plan.dxf").
  const QString whole = QDir::cleanPath(QFileInfo(Decoded(path)).absoluteFilePath());
  auto settings = ApplicationSettings();
  QStringList recent = settings->value(kRecentKey).toStringList();
  // Removing before prepending moves a known file to the front: noting c in [a, b, c] gives [c, a,
  // b].
  recent.removeAll(whole);
  recent.prepend(whole);
  while (recent.size() > qsizetype(kMaxRecentDocuments)) recent.removeLast();
  settings->setValue(kRecentKey, recent);
}

std::vector<std::string> RecentDocuments() {
  std::vector<std::string> recent;
  for (const QString& path : ApplicationSettings()->value(kRecentKey).toStringList()) {
    if (path.isEmpty()) continue;
    recent.push_back(Encoded(path));
    // The stored list may be longer than the limit, so reading cuts it too.
    if (recent.size() == kMaxRecentDocuments) break;
  }
  return recent;
}

void ClearRecentDocuments() { ApplicationSettings()->remove(kRecentKey); }

// Empty when no folder has been stored.
std::string LastFolder() { return Encoded(ApplicationSettings()->value(kFolderKey).toString()); }

void SetLastFolder(const std::string& folder) { ApplicationSettings()->setValue(kFolderKey, Decoded(folder)); }

} // namespace MacShellQt
