#pragma once
// The files opened lately, newest first, and the folder the user last opened one from: kept in the application's
// settings, so that File > Open Recent and the open panel remember them from one run to the next.

#include <cstddef>
#include <string>
#include <vector>

namespace MacShellQt {

inline constexpr std::size_t kMaxRecentDocuments = 10;

// Puts the file first, by its whole path; a file already in the list moves there, the oldest beyond the limit goes.
void NoteRecentDocument(const std::string& path);
std::vector<std::string> RecentDocuments();
void ClearRecentDocuments();

// Empty before the user opened anything.
std::string LastFolder();
void SetLastFolder(const std::string& folder);

} // namespace MacShellQt
