/*
 * Converts paths between QString and the file system's bytes with QFile::encodeName and
 * QFile::decodeName.
 */
#include "app/NativePath.h"

#include <QFile>

namespace sorvin {

std::string nativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString pathFromNative(std::string_view bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

} // namespace sorvin
