/*
 * Builds the fixed-size modal password dialog: a label, a masked field, and OK and cancel buttons
 * at fixed positions in a 12-pixel font. A proxy style owned by the field makes the mask an
 * asterisk. On each showing, showEvent empties the field, centres the dialog and gives the field
 * focus.
 */
#include "dialogs/PasswordDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>

#include <limits>

namespace sorvin {
namespace {

// Masks every typed character with "*", whatever the platform style prefers.
class AsteriskStyle : public QProxyStyle {
public:
    // Only the password character is overridden; every other hint comes from the base style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

TPasswordDlg::TPasswordDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(QStringLiteral("パスワードダイアログ"));
    setModal(true);
    setFixedSize(233, 93);
    QFont dialogFont(QStringLiteral("ＭＳ Ｐゴシック"));
    dialogFont.setPixelSize(12);
    setFont(dialogFont);

    Label1 = new QLabel(QStringLiteral("パスワードの入力 :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 9);
    Label1->adjustSize();

    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setGeometry(8, 27, 217, 20);
    auto* style = new AsteriskStyle;
    // Parented to the field so that it is deleted with it, since setStyle does not take ownership
    // of a style.
    style->setParent(Password);
    Password->setStyle(style);
    Password->setEchoMode(QLineEdit::Password);
    // Lifts QLineEdit's default limit of 32767 characters, so a long password is not cut short.
    Password->setMaxLength(std::numeric_limits<int>::max());

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(70, 59, 75, 25);
    // Default, so Enter in the field accepts the dialog.
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    // Esc rejects through QDialog itself.
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(150, 59, 75, 25);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(Password, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
}

QString TPasswordDlg::takePassword() {
    QString password = Password->text();
    Password->clear();
    return password;
}

void TPasswordDlg::showEvent(QShowEvent* event) {
    Password->clear();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centred on the primary screen's full geometry, not on the parent; with no primary screen
        // the previous position stays.
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    Password->setFocus();
    QDialog::showEvent(event);
}

} // namespace sorvin
