/*
 * Checks the password dialog's fixed layout and its behaviour over repeated shows. Both tests
 * create the application through test::application first, since widgets need one, and use the
 * dialog without a parent. The second test opens the same dialog twice, so it also shows that text
 * from one show is not carried into the next.
 */
#include "AppTestSupport.h"

#include "dialogs/PasswordDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace sorvin {
namespace {

TEST(PasswordDialogTest, isLaidOutAsDesigned) {
    test::application();
    TPasswordDlg dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("パスワードダイアログ"));
    // Minimum and maximum are equal, so the dialog cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), QSize(233, 93));
    EXPECT_EQ(dialog.maximumSize(), QSize(233, 93));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(dialog.font().pixelSize(), 12);

    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("パスワードの入力 :"));
    EXPECT_EQ(dialog.Label1->pos(), QPoint(8, 9));
    EXPECT_EQ(dialog.Password->geometry(), QRect(8, 27, 217, 20));
    EXPECT_EQ(dialog.Password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.Password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                  dialog.Password),
              '*');
    // A line edit's default limit in Qt is 32767 characters, so this checks that the limit was
    // raised.
    EXPECT_GT(dialog.Password->maxLength(), 32767);
    EXPECT_EQ(dialog.OKBtn->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.OKBtn->geometry(), QRect(70, 59, 75, 25));
    EXPECT_TRUE(dialog.OKBtn->isDefault());
    EXPECT_EQ(dialog.CancelBtn->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(dialog.CancelBtn->geometry(), QRect(150, 59, 75, 25));
    EXPECT_EQ(dialog.Password->nextInFocusChain(), dialog.OKBtn);
}

TEST(PasswordDialogTest, eachShowStartsEmptyCentredWithTheFocusInTheField) {
    test::application();
    TPasswordDlg dialog(nullptr);
    dialog.Password->setText(QStringLiteral("left over"));
    dialog.open();
    EXPECT_TRUE(dialog.Password->text().isEmpty());
    EXPECT_EQ(dialog.focusWidget(), dialog.Password);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The integer halves of the 233 by 93 size, 116 and 46, place the top-left corner so that the
    // dialog's centre meets the primary screen's centre.
    EXPECT_EQ(dialog.pos(), screen.center() - QPoint(233 / 2, 93 / 2));

    // Enter presses OK; the typed text is handed over once and the field emptied.
    QTest::keyClicks(dialog.Password, QStringLiteral("secret"));
    QTest::keyClick(dialog.Password, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.takePassword(), QStringLiteral("secret"));
    EXPECT_TRUE(dialog.Password->text().isEmpty());

    // Esc is キャンセル.
    dialog.open();
    QTest::keyClicks(dialog.Password, QStringLiteral("typed"));
    QTest::keyClick(dialog.Password, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Rejecting hides the dialog as well as setting the result.
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
} // namespace sorvin
