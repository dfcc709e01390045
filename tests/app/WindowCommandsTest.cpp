/*
 * Tests of the main window's commands. They cover the unsaved-changes prompt on close, Exit and
 * New, the undo and redo items refreshed when a menu opens, wheel scrolling, starting the program
 * again, errors escaping a command, menu shortcuts pressed in the editor, and turning file-type
 * filters into file-dialog filters. ScriptedUserDialogs is given answers with answer() before the
 * action that asks. count(), texts() and shown() then report which boxes appeared, and
 * pendingAnswers() reports answers left unused.
 */
#include "AppTestSupport.h"

#include "app/QtUserDialogs.h"
#include "editor/widget/TEditor.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <stdexcept>

namespace sorvin {
namespace {

using test::ProgramFolder;
using Kind = ScriptedUserDialogs::Kind;

std::string lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += "\r\n";
        text += "line " + std::to_string(i);
    }
    return text;
}

// One close case: whether the text is changed, the queued answer, and whether close() must
// succeed.
struct CloseCase {
    const char* name;
    bool modified;
    std::optional<DialogAnswer> answer; // none: no question expected
    bool closes;
};

class CloseTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseTest, theUnsavedChangesPromptDecidesWhetherTheWindowCloses) {
    const CloseCase& c = GetParam();
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    form->show();
    if (c.modified)
        form->Editor1->Lines().insert(0, "changed");
    ASSERT_EQ(form->Editor1->Modified(), c.modified);
    if (c.answer)
        dialogs.answer(*c.answer);

    // close() returns false when the prompt keeps the window open.
    const bool closed = form->close();

    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(form->isVisible(), !c.closes);
    if (c.answer) {
        ASSERT_EQ(dialogs.count(Kind::Question), 1u);
        EXPECT_EQ(dialogs.shown().front().title, QStringLiteral("確認"));
        EXPECT_EQ(dialogs.shown().front().text, QStringLiteral("変更されています。保存しますか？"));
    } else {
        EXPECT_EQ(dialogs.count(Kind::Question), 0u);
    }
    // Whatever the answer, the text itself is never touched by the prompt.
    EXPECT_EQ(form->Editor1->Lines().wholeText(), c.modified ? "changed" : "");
    EXPECT_EQ(dialogs.count(Kind::Error), 0u);
    // Zero means the queued answer was used by the prompt, or that none was queued.
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloseTest,
    ::testing::Values(CloseCase{"unchangedAsksNothing", false, std::nullopt, true},
                      CloseCase{"cancelKeepsTheWindow", true, DialogAnswer::Cancel, false},
                      CloseCase{"noClosesAndDropsTheChanges", true, DialogAnswer::No, true},
                      // Yes runs Save As; when the text is still unsaved afterwards
                      // (the save dialog was cancelled), the window stays open.
                      CloseCase{"yesWithoutSavingKeepsTheWindow", true, DialogAnswer::Yes, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Exit goes through the same prompt as the close box. Cancel keeps the window open, and the second
// try answered No closes it.
TEST(WindowCommandsTest, exitAsksTheWindowToCloseLikeTheCloseBox) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    form->show();
    form->Editor1->Lines().insert(0, "changed");
    dialogs.answer(DialogAnswer::Cancel);
    form->Exit1->trigger();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(dialogs.count(Kind::Question), 1u);

    dialogs.answer(DialogAnswer::No);
    form->Exit1->trigger();
    EXPECT_FALSE(form->isVisible());
}

// The undo and redo items are set from the editor's histories only when their menu opens.
// Edit1Click and PopupMenu2Popup do this directly, and so does emitting aboutToShow.
TEST(WindowCommandsTest, theEditMenuEnablesUndoAndRedoFromTheHistoriesWhenItOpens) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    TEditor& editor = *form->Editor1;

    // Nothing to undo right after start-up.
    form->Edit1Click();
    EXPECT_FALSE(form->mnuUndo->isEnabled());
    EXPECT_FALSE(form->mnuRedo->isEnabled());

    editor.Lines().insert(0, "abc");
    form->Edit1Click();
    form->PopupMenu2Popup();
    EXPECT_TRUE(form->mnuUndo->isEnabled());
    EXPECT_FALSE(form->mnuRedo->isEnabled());
    EXPECT_TRUE(form->Undo1->isEnabled());
    EXPECT_FALSE(form->Repeat1->isEnabled());

    // Undo moves "abc" onto the redo history. The menu items still show the old state until their
    // menu is opened again.
    editor.Undo();
    // The items keep their state until their menu opens again.
    EXPECT_TRUE(form->mnuUndo->isEnabled());
    emit form->Edit1->aboutToShow();
    EXPECT_FALSE(form->mnuUndo->isEnabled());
    EXPECT_TRUE(form->mnuRedo->isEnabled());
    emit form->PopupMenu2->aboutToShow();
    EXPECT_FALSE(form->Undo1->isEnabled());
    EXPECT_TRUE(form->Repeat1->isEnabled());

    // Nothing else is touched, and the toolbar's Undo is never disabled.
    EXPECT_TRUE(form->mnuCut->isEnabled());
    EXPECT_TRUE(form->mnuCopy->isEnabled());
    EXPECT_TRUE(form->mnuPaste->isEnabled());
    EXPECT_TRUE(form->mnuDelete->isEnabled());
    EXPECT_TRUE(form->ToolButtonUndo->isEnabled());
}

// Sends a vertical wheel turn carrying only an angle delta, with no pixel delta, at (10, 10) in
// the target. sendEvent delivers it at once, so the editor's top row can be read right after.
void sendWheel(QWidget* target, int delta) {
    const QPointF pos(10, 10);
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

TEST(WindowCommandsTest, oneWheelEventScrollsExactlyOneRowWhateverItsSize) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    form->show();
    TEditor& editor = *form->Editor1;
    // 300 lines, then scrolling up 100 rows. The assert checks that the top row leaves room to
    // scroll up for the turns below.
    editor.Lines().insert(0, lines(300));
    editor.ScrollRows(-100);
    const std::ptrdiff_t top = editor.TopRow();
    ASSERT_GT(top, 10);

    struct Turn {
        QWidget* target;
        int delta;
        std::ptrdiff_t rows; // change of the top row
    };
    const std::vector<Turn> turns = {
        {editor.viewport(), 360, -1}, // away from the user: up, one row not three
        {editor.viewport(), 120, -1},
        {editor.viewport(), -120, 1},
        {editor.viewport(), -15, 1}, // a fine-grained wheel step still moves a row
        {editor.viewport(), 0, 0},   // the begin and end events of a touchpad move nothing
        // A turn that the other parts leave to the window scrolls the pane too.
        {form.get(), 120, -1},
        {form.get(), -360, 1},
        {editor.verticalScrollBar(), 120, -1},
    };
    // A positive delta lowers the top row. The expected row is summed turn by turn, so the first
    // turn, 360, moves from top to top − 1.
    std::ptrdiff_t expected = top;
    for (const Turn& t : turns) {
        sendWheel(t.target, t.delta);
        expected += t.rows;
        EXPECT_EQ(editor.TopRow(), expected) << "delta " << t.delta;
    }
}

TEST(WindowCommandsTest, startingOneMoreRunsTheProgramsOwnExecutableWithoutArguments) {
    ProgramFolder program;
    // A stand-in for the executable that records its arguments and folder.
    const QString marker = program.folder() + QStringLiteral("started");
    // Writes a shell script as the program's executable. The script records its argument count and
    // working folder, writing to a .tmp file and then renaming it so that the marker only ever
    // appears complete.
    test::writeBytes(program.executable(),
                     "#!/bin/sh\necho \"$# $(pwd)\" > '" + marker.toStdString() + ".tmp'\nmv '" +
                         marker.toStdString() + ".tmp' '" + marker.toStdString() + "'\n");
    // The script must be executable by its owner for it to start.
    QFile::setPermissions(program.executable(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);

    form->PlusOne->trigger();

    // Polls every 20 ms for up to ten seconds, because the process runs on its own.
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(marker) && waited.elapsed() < 10000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(marker));
    // "0 " means no arguments were passed, and the folder shows it started in the test's current
    // directory.
    EXPECT_EQ(test::readBytes(marker), "0 " + QDir::currentPath().toStdString() + "\n");
    EXPECT_EQ(dialogs.count(Kind::Error), 0u);
}

TEST(WindowCommandsTest, aProgramThatCannotStartIsReportedInTheErrorBox) {
    // The folder holds no executable, so starting one more must fail.
    ProgramFolder program; // no executable in the folder
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    const QString title = form->windowTitle();

    form->PlusOne->trigger();

    EXPECT_EQ(dialogs.texts(Kind::Error),
              std::vector<QString>{QStringLiteral("起動出来ませんでした")});
    // The failure leaves the window title unchanged.
    EXPECT_EQ(form->windowTitle(), title);
}

TEST(WindowCommandsTest, anErrorEscapingACommandIsShownAndTheProgramGoesOn) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    bool after = false;
    // runCommand shows the exception's message in an error box and returns, so the next command
    // still runs.
    form->runCommand([] { throw std::runtime_error("ファイルが見つかりません"); });
    form->runCommand([&] { after = true; });
    EXPECT_EQ(dialogs.texts(Kind::Error),
              std::vector<QString>{QStringLiteral("ファイルが見つかりません")});
    EXPECT_TRUE(after);
}

// New asks before discarding changed text. Cancel and Yes both keep the text and title; only No
// clears the document.
TEST(WindowCommandsTest, theNewCommandAsksFirstWhenTheTextHasChanged) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    form->setWindowTitle(QStringLiteral("/home/user/mail.txt"));
    form->Save1->setEnabled(true);
    form->Editor1->Lines().insert(0, "draft");

    dialogs.answer(DialogAnswer::Cancel);
    form->New1->trigger();
    EXPECT_EQ(form->Editor1->Lines().wholeText(), "draft");

    // Yes saves under a name first and keeps the text, saved or not.
    dialogs.answer(DialogAnswer::Yes);
    // The toolbar's New button reaches the same command and the same question.
    form->ToolButtonNew->click();
    EXPECT_EQ(form->Editor1->Lines().wholeText(), "draft");
    EXPECT_EQ(form->windowTitle(), QStringLiteral("/home/user/mail.txt"));

    dialogs.answer(DialogAnswer::No);
    form->New1->trigger();
    EXPECT_EQ(form->Editor1->TextLength(), 0);
    EXPECT_FALSE(form->Editor1->Modified());
    // After New the title goes back to the program's name and Save1 is disabled again, as at
    // start-up.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ソルヴィン"));
    EXPECT_EQ(form->applicationTitle(), QStringLiteral("新規ファイル"));
    EXPECT_FALSE(form->Save1->isEnabled());
    // Three questions were asked, one for each of the three New attempts.
    EXPECT_EQ(dialogs.count(Kind::Question), 3u);
}

// The window must be active for its shortcuts to be delivered, so the wait is asserted before any
// key is sent.
TEST(WindowCommandsTest, menuShortcutsReachTheirCommandsAlsoFromTheEditingPane) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Editor1->setFocus();
    form->Editor1->Lines().insert(0, "draft");

    dialogs.answer(DialogAnswer::No);
    // Ctrl+N is pressed in the editor and runs New, which asks; the queued No clears the text.
    QTest::keyClick(form->Editor1, Qt::Key_N, Qt::ControlModifier);

    EXPECT_EQ(dialogs.count(Kind::Question), 1u);
    EXPECT_EQ(form->Editor1->TextLength(), 0);
    // The control itself took no key of the menus.
    QTest::keyClick(form->Editor1, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(form->Editor1, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(form->Editor1->TextLength(), 0);
    EXPECT_EQ(dialogs.count(Kind::Error), 0u);
}

// A filter string is made of label|pattern pairs. Each pair becomes "label (patterns)", with
// semicolons turned into spaces and "*.*" turned into "*". An empty string gives no filters.
TEST(QtUserDialogsTest, filtersBecomeNameFiltersOfTheFileDialog) {
    EXPECT_EQ(QtUserDialogs::nameFilters(
                  QStringLiteral("テキストファイル(.txt)|*.txt|全てのファイル|*.*")),
              QStringList({QStringLiteral("テキストファイル(.txt) (*.txt)"),
                           QStringLiteral("全てのファイル (*)")})); // "*.*" would hide "memo"
    EXPECT_EQ(QtUserDialogs::nameFilters(QStringLiteral("テキスト|*.txt;*.log")),
              QStringList({QStringLiteral("テキスト (*.txt *.log)")}));
    EXPECT_EQ(QtUserDialogs::nameFilters(QStringLiteral("全て|*.txt;*.*")),
              QStringList({QStringLiteral("全て (*.txt *)")}));
    EXPECT_TRUE(QtUserDialogs::nameFilters(QString()).isEmpty());
}

} // namespace
} // namespace sorvin
