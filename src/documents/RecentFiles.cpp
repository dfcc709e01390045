/*
 * Builds and reads the recent-file menu captions and forms the key under which a path is listed.
 */
#include "documents/RecentFiles.h"

namespace sorvin {

QString recentFileCaption(int n, const QString& path) {
    QString escaped = path;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 ").arg(n) + escaped;
}

QString recentFilePath(const QString& caption) {
    // Skips the "&n " prefix, which is three characters only while n has one digit.
    QString path = caption.mid(3);
    path.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return path;
}

QString recentFileKey(const QString& path) {
#ifdef _WIN32
    // Only the ASCII capitals, as the ANSI code page's lower-casing does.
    QString lower = path;
    // Other characters, non-ASCII included, keep their case.
    for (QChar& c : lower)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return lower;
#else
    return path;
#endif
}

} // namespace sorvin
