/*
 * Drives the mail pre-send check through the main form as a user would. Shift-JIS text is loaded
 * into the editor, and the check command fills the pane's risk model. The tests then read its
 * cells, press its buttons and compare the editor text. Each test builds its own program folder
 * and scripted dialogs before makeForm, which takes the dialogs the form will show. Replacements
 * go through the editor's undo, so one undo trigger restores the text. Further tests cover copying
 * and saving at the wrap points, and JIS export and import.
 */
#include "AppTestSupport.h"

#include "app/MailCheckPane.h"
#include "editor/widget/TEditor.h"
#include "text/Cp932Codec.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

#include <gtest/gtest.h>

namespace sorvin {
namespace {

// Test texts are written as UTF-8 in the source and converted, because the editor's buffer holds
// Shift-JIS bytes.
std::string sj(const char* utf8) {
    return Cp932Codec::fromUtf8(utf8);
}

// Reads the display role, so the checks compare what the pane shows rather than any other role the
// model stores.
QString cell(TForm1& form, int row, int column) {
    const auto& model = form.mailCheckPane().model();
    return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

// The story of a writer: the check lists the risky places, "すべて置換" makes the
// text safe in one undo step, and the list follows.
TEST(MailCheckTest, listsReplacesAllInOneUndoStepAndFollowsTheText) {
    test::ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    const std::string original = sj("会議は①、㈱ｶﾀｶﾅ商事の髙橋様と。\r\n");
    form->Editor1->Lines().load(original);

    form->PreSendCheck->trigger();
    MailCheckPane& pane = form->mailCheckPane();
    EXPECT_TRUE(pane.isVisibleTo(form.get()));
    ASSERT_EQ(pane.model().rowCount(), 4); // ①, ㈱, ｶﾀｶﾅ, 髙
    EXPECT_EQ(cell(*form, 0, MailRiskModel::Character), QStringLiteral("①"));
    EXPECT_EQ(cell(*form, 0, MailRiskModel::Replacement), QStringLiteral("(1)"));
    // The column is counted in bytes from 1: 会議は takes 6 Shift-JIS bytes, so ① starts at byte 7.
    EXPECT_EQ(cell(*form, 0, MailRiskModel::CharColumn), QStringLiteral("7"));
    EXPECT_EQ(cell(*form, 2, MailRiskModel::Character), QStringLiteral("ｶﾀｶﾅ"));
    EXPECT_EQ(cell(*form, 2, MailRiskModel::Replacement), QStringLiteral("カタカナ"));
    EXPECT_EQ(cell(*form, 3, MailRiskModel::Character), QStringLiteral("髙"));
    // An empty replacement marks a place with no safe form; replace-all leaves it, as the later
    // row count of 1 shows.
    EXPECT_EQ(cell(*form, 3, MailRiskModel::Replacement), QString());

    pane.findChild<QPushButton*>(QStringLiteral("MailCheckReplaceAll"))->click();
    EXPECT_EQ(form->Editor1->Lines().wholeText(),
              sj("会議は(1)、(株)カタカナ商事の髙橋様と。\r\n"));
    ASSERT_EQ(pane.model().rowCount(), 1); // only the kanji without a safe form is left
    EXPECT_EQ(cell(*form, 0, MailRiskModel::Character), QStringLiteral("髙"));

    form->mnuUndo->trigger();
    EXPECT_EQ(form->Editor1->Lines().wholeText(), original);
}

TEST(MailCheckTest, replacesOnePlaceAndJumpsToAPlace) {
    test::ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    form->Editor1->Lines().load(sj("ab①c\r\nｶﾞ"));
    form->PreSendCheckClick();
    MailCheckPane& pane = form->mailCheckPane();
    ASSERT_EQ(pane.model().rowCount(), 2);

    // Emits the view's signal directly, as a double-click on row 1 (the half-width ｶﾞ) would. a,
    // b, ① (2 bytes), c and CR LF make 7 bytes before it, and its two half-width characters are 2
    // bytes long.
    pane.view().doubleClicked(pane.model().index(1, 0));
    EXPECT_EQ(form->Editor1->SelStart(), 7);
    EXPECT_EQ(form->Editor1->SelLength(), 2);

    EXPECT_EQ(pane.replaceRow(1), 1);
    EXPECT_EQ(form->Editor1->Lines().wholeText(), sj("ab①c\r\nガ"));
    // An edit made since the last check is seen before a replacement.
    form->Editor1->Lines().insert(0, "xyz");
    EXPECT_TRUE(pane.stale());
    // Row 0 still names ①, which the insert moved 3 bytes on; the text below shows the replacement
    // lands on the moved place.
    EXPECT_EQ(pane.replaceRow(0), 1);
    EXPECT_EQ(form->Editor1->Lines().wholeText(), sj("xyzab(1)c\r\nガ"));
    form->mnuUndo->trigger();
    EXPECT_EQ(form->Editor1->Lines().wholeText(), sj("xyzab①c\r\nガ"));
}

TEST(MailCheckTest, copyAsSentBreaksAtTheWrapPointsAndLeavesTheText) {
    test::ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    form->Editor1->SetWordWrap(true);
    form->Editor1->SetWrapByte(20);
    const std::string text = std::string(30, 'a') + "\r\nb";
    form->Editor1->Lines().load(text);
    form->CopyWrapped->trigger();
    // Wrapping at 20 bytes splits the 30 a's into 20 and 10; the clipboard gets LF breaks while
    // the saved file below gets CR LF.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString(20, QLatin1Char('a')) + QStringLiteral("\n") + QString(10, QLatin1Char('a')) +
                  QStringLiteral("\nb"));
    EXPECT_EQ(form->Editor1->Lines().wholeText(), text);

    const QString path = program.folder() + QStringLiteral("sent.txt");
    dialogs.answerFile(path);
    form->SaveWrapped->trigger();
    EXPECT_EQ(test::readBytes(path),
              std::string(20, 'a') + std::string("\r\n") + std::string(10, 'a') + "\r\nb");
    // Saving as sent does not make sent.txt the document's file, so the title keeps the old name.
    EXPECT_FALSE(form->windowTitle().contains(QStringLiteral("sent.txt")));
}

TEST(MailCheckTest, jisExportWritesOrRefusesWithThePlaces) {
    test::ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    const QString path = program.folder() + QStringLiteral("jis.txt");

    form->Editor1->Lines().load(sj("あ\r\nb"));
    dialogs.answerFile(path);
    form->SaveJis->trigger();
    EXPECT_EQ(test::readBytes(path), "\x1B$B$\"\x1B(B\r\nb");

    test::writeBytes(path, "old");
    form->Editor1->Lines().load(sj("ok\r\nx①"));
    form->SaveJis->trigger(); // no file dialog: nothing is written
    EXPECT_EQ(test::readBytes(path), "old");
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_TRUE(dialogs.shown().back().text.contains(QStringLiteral("2 行 2 バイト目")));
    EXPECT_TRUE(form->mailCheckPane().isVisibleTo(form.get()));
    EXPECT_EQ(form->mailCheckPane().model().rowCount(), 1);
}

} // namespace
} // namespace sorvin

namespace sorvin {
namespace {

// The first file holds JIS escapes and is turned into Shift-JIS on open, without marking the text
// modified. The second starts with the same escape bytes but then holds Shift-JIS, and is kept
// byte for byte.
TEST(MailCheckTest, openRecognisesIso2022JpAndKeepsShiftJis) {
    test::ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    const QString path = program.folder() + QStringLiteral("mail.txt");
    test::writeBytes(path, "Subject\r\n\x1B$B$\"$$\x1B(B ok\r\n");
    dialogs.answerFile(path);
    form->Open1->trigger();
    EXPECT_EQ(form->Editor1->Lines().wholeText(), std::string("Subject\r\n") + sj("あい") + " ok\r\n");
    EXPECT_FALSE(form->Editor1->Modified());
    EXPECT_TRUE(form->StatusBar1->currentMessage().contains(QStringLiteral("JIS")));
    // A Shift-JIS text with an escape byte of its own is left alone.
    test::writeBytes(path, std::string("\x1B$B") + sj("あ"));
    dialogs.answerFile(path);
    form->Open1->trigger();
    EXPECT_EQ(form->Editor1->Lines().wholeText(), std::string("\x1B$B") + sj("あ"));
}

} // namespace
} // namespace sorvin
