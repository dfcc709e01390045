#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>

namespace sorvin {

// A colour of the settings as Qt draws it: $00BBGGRR is red in the low byte;
// $80000000 + index names the desktop's colour of that kind, taken from `palette`;
// clNone ($1FFFFFFF) gives an invalid QColor ("not painted").
QColor qColorOf(std::uint32_t color, const QPalette& palette);

// A colour chosen in a Qt dialog as the settings keep it: $00BBGGRR.
std::uint32_t settingsColorOf(const QColor& color);

} // namespace sorvin
