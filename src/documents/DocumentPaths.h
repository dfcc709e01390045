#pragma once

#include "app/NativePath.h"

#include <QString>

// The parts of a document's path as the file commands use them. Paths are the
// window system's text; only the file system sees their bytes.
namespace sorvin {

// Folder part with its trailing separator; empty when there is none.
QString folderOf(const QString& path);
// File name without folder.
QString fileNameOf(const QString& path);
// The encrypted extension is ".sv" exactly: ".SV" is a plain file.
bool hasEncryptedExtension(const QString& path);

} // namespace sorvin
