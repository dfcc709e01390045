/*
 * Each function reads the QString's UTF-16 units through the path helpers and copies the returned
 * slice into a new QString; the extension test compares units exactly.
 */
#include "documents/DocumentPaths.h"

#include "app/SjisText.h"
#include "text/PathParts.h"

namespace sorvin {

QString folderOf(const QString& path) {
    const auto part = path::folderPart(utf16View(path));
    return QString::fromUtf16(part.data(), static_cast<qsizetype>(part.size()));
}

QString fileNameOf(const QString& path) {
    const auto part = path::fileName(utf16View(path));
    return QString::fromUtf16(part.data(), static_cast<qsizetype>(part.size()));
}

bool hasEncryptedExtension(const QString& path) {
    return path::extension(utf16View(path)) == u".sv";
}

} // namespace sorvin
