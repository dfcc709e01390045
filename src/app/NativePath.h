#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace sorvin {

// A path as the file system's bytes, and back. Paths are stored in this form
// (the settings file included), never as Shift-JIS, which cannot hold every
// name the file system can ("Café", emoji) and would bring them back changed.
std::string nativePath(const QString& path);
QString pathFromNative(std::string_view bytes);

} // namespace sorvin
