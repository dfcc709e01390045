#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace sorvin {

// Shift-JIS bytes (font names as the settings file keeps them) as text of
// the window system, and back. A character without a Shift-JIS form becomes "〓".
QString fromSjis(std::string_view bytes);
std::string toSjis(const QString& text);

// The text of a QString without a copy, for the engines that take UTF-16.
inline std::u16string_view utf16View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

} // namespace sorvin
