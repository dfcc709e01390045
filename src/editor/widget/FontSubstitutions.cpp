/*
 * Registers four Qt font substitutions that map Japanese font names the settings may hold to IPA
 * families; the static local's initializer runs them only once per process.
 */
#include "editor/widget/FontSubstitutions.h"

#include <QFont>
#include <QString>

namespace sorvin {

void registerFontSubstitutions() {
    static const bool done = [] {
        QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
        QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
        QFont::insertSubstitution(QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic"));
        QFont::insertSubstitution(QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"));
        return true;
    }();
    (void)done;
}

} // namespace sorvin
