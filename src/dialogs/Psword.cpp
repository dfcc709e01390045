/*
 * Builds the fixed-size modal password dialog, centred on the primary screen.
 */
#include "dialogs/Psword.h"

#include <QGuiApplication>
#include <QScreen>

namespace sorvin {

TPasswordDlg::TPasswordDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(QStringLiteral("パスワードダイアログ"));
    setModal(true);
    setFixedSize(233, 93);
    // There may be no primary screen; the dialog is then left where Qt places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

QString TPasswordDlg::passwordText() const {
    // The password field comes with the encrypted commands.
    return {};
}

} // namespace sorvin
