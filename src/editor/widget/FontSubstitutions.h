#pragma once

namespace sorvin {

// Maps the classic Japanese font names that the settings keep ("ＭＳ ゴシック",
// "ＭＳ Ｐゴシック") to the IPA fonts with the same metrics. Safe to call more than once.
void registerFontSubstitutions();

} // namespace sorvin
