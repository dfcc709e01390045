#pragma once

#include <QString>

namespace sorvin {

inline constexpr int kRecentFileCount = 5;

// The caption of recent-file item n: "&n path". The path's own "&" are doubled
// so the menu shows them instead of taking them for access keys.
QString recentFileCaption(int n, const QString& path);
// The path held by such a caption (from its fourth character on).
QString recentFilePath(const QString& caption);
// The form in which a path enters the list: lower-cased where file names ignore
// letter case (Windows); kept as it is where they do not, so it still names the file.
QString recentFileKey(const QString& path);

} // namespace sorvin
