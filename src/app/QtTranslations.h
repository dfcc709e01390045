#pragma once

class QCoreApplication;
class QTranslator;

namespace sorvin {

// Loads Qt's own Japanese texts (Debian's qt6-translations-l10n), so that the
// file, colour, font and print dialogs and the standard buttons speak Japanese
// like the rest of the program. Returns the installed translator, owned by `app`,
// or null when the texts are not installed: the dialogs then speak English.
QTranslator* installQtTranslations(QCoreApplication& app);

} // namespace sorvin
