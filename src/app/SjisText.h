#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace sorvin {

// Shift-JIS bytes (paths and names as the settings file keeps them) as text of
// the window system, and back. A character without a Shift-JIS form becomes "〓".
QString fromSjis(std::string_view bytes);
std::string toSjis(const QString& text);

} // namespace sorvin
