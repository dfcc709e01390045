/*
 * Loads Qt's Japanese translator from Qt's translations folder and installs it, or discards it.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace sorvin {

QTranslator* installQtTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // A translator that failed to load or install is deleted here, so no unused object stays
        // parented to app.
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace sorvin
