// The about and help dialog: its pages, and the signature kept in its memo,
// stored in the signature file and pasted by the Edit menu.
#include "AppTestSupport.h"
#include "../support/ReadOnlyFolder.h"

#include "app/ProgramWindows.h"
#include "app/SjisText.h"
#include "dialogs/HelpDialog.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace sorvin {
namespace {

using Kind = ScriptedUserDialogs::Kind;
using test::readBytes;
using test::writeBytes;

// The sample signature as the memo holds it and as the text receives it.
const std::string kSampleSjis = toSjis(QStringLiteral("●○●○●○●○●○●○●○●\r\n"
                                                      "    This is 　Your Name\r\n"
                                                      "    Please send me your mail\r\n"
                                                      "    your.name@example.com\r\n"
                                                      "           Thank you !\r\n"
                                                      "●○●○●○●○●○●○●○●\r\n"));

// Builds the program's windows over a test program folder with scripted user dialogs; form is the
// main window and form3 the help notebook. restart drops the main window and builds everything
// again, like a new program start that reads the settings and signature files anew.
class HelpDialog : public ::testing::Test {
protected:
    void SetUp() override { start(); }

    void start() {
        windows = createProgramWindows(dialogs, program.environment());
        form = windows.form1.get();
        form3 = windows.form3;
    }
    void restart() {
        windows.form1.reset();
        start();
    }
    QString signatureFile() const { return program.folder() + QStringLiteral("SorvSigh.txt"); }
    // The editor's text as stored bytes, Shift-JIS with CR LF, which is the form the expectations
    // are written in.
    std::string text() const { return form->Editor1->Lines().wholeText(); }
    // Collects the texts of one page's labels in the order findChildren returns them.
    QStringList pageLines(int page) const {
        QStringList lines;
        for (const QLabel* label : form3->TabbedNotebook1->widget(page)->findChildren<QLabel*>())
            if (!label->text().isEmpty()) // not the icon
                lines << label->text();
        return lines;
    }

    test::ProgramFolder program;
    ScriptedUserDialogs dialogs;
    ProgramWindows windows;
    TForm1* form = nullptr;
    TForm3* form3 = nullptr;
};

// Help shows form3 non-modal at a fixed position, and a second trigger keeps it shown. The
// notebook has three tabs and fills the dialog.
TEST_F(HelpDialog, theHelpCommandShowsTheNotebookModelessAndBringsItForward) {
    EXPECT_FALSE(form3->isVisible());
    form->Help->trigger();
    EXPECT_TRUE(form3->isVisible());
    EXPECT_FALSE(form3->isModal());
    EXPECT_EQ(form3->pos(), QPoint(398, 132));
    form->Help->trigger(); // already shown: stays, nothing else
    EXPECT_TRUE(form3->isVisible());
    form3->close();
    EXPECT_FALSE(form3->isVisible());

    const QTabWidget& book = *form3->TabbedNotebook1;
    ASSERT_EQ(book.count(), 3);
    EXPECT_EQ(book.tabText(0), QStringLiteral("概要"));
    EXPECT_EQ(book.tabText(1), QStringLiteral("ヘルプ1/2"));
    EXPECT_EQ(book.tabText(2), QStringLiteral("ヘルプ2/2"));
    EXPECT_EQ(book.geometry(), form3->rect());
}

// The numbered lines of each page come in their order, each page's own.
TEST_F(HelpDialog, theNotesStandInTheirOrderOnTheirPages) {
    // The overview page holds all nine numbered notes, the first help page the first five and the
    // second help page the rest, each in order. Only a line's first character is looked at.
    const QString marks = QStringLiteral("①②③④⑤⑥⑦⑧⑨");
    const struct {
        int page;
        QString numbers;
    } cases[] = {{0, marks}, {1, marks.left(5)}, {2, marks.mid(5)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        QString found;
        for (const QString& line : pageLines(c.page))
            if (!line.isEmpty() && marks.contains(line.front()))
                found += line.front();
        EXPECT_EQ(found, c.numbers);
    }
    const QStringList overview = pageLines(0);
    EXPECT_EQ(overview.value(0), QStringLiteral("ソルヴィン　Ver.1.00"));
    EXPECT_EQ(overview.value(3),
              QStringLiteral("②メールで使うと文字化けする可能性のある文字（機種依存文字）を赤色で"
                             "表示します。"));
    EXPECT_EQ(overview.last(), QStringLiteral("損害についてもソフト制作者は責任を負いません。"));
}

// The longest line of the help pages must fit the page at the lines' font.
TEST_F(HelpDialog, everyLineFitsItsPage) {
    // The dialog is shown first, so the pages have their real size before widths are measured.
    form->Help->trigger();
    for (int page = 0; page < 3; ++page) {
        form3->TabbedNotebook1->setCurrentIndex(page);
        QWidget* p = form3->TabbedNotebook1->widget(page);
        for (const QLabel* label : p->findChildren<QLabel*>()) {
            SCOPED_TRACE(label->text().toStdString());
            // Each label's text must fit within the page width less 12 pixels, and its bottom must
            // lie inside the page.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), p->width() - 12);
            EXPECT_LE(label->geometry().bottom(), p->height());
        }
    }
    EXPECT_EQ(form3->MemoSign->size(), QSize(577, 217));
    EXPECT_EQ(form3->ButSign->size(), QSize(113, 33));
}

// Without settings, the backup line names the default password zulp. When the settings file sets
// BackupPassword in Shift-JIS, a new start shows that password instead.
TEST_F(HelpDialog, theBackupLineTellsTheCurrentBackupPassword) {
    EXPECT_EQ(pageLines(1).last(),
              QStringLiteral("いて下さい。その際のパスワードは「zulp.」です。"));
    // The main window is dropped before the settings file is written, and start() then reads it
    // afresh.
    windows.form1.reset();
    writeBytes(program.settingsFile(),
               "[Timer]\r\nBackupPassword=" + toSjis(QStringLiteral("秘密")) + "\r\n");
    start();
    EXPECT_EQ(pageLines(1).last(),
              QStringLiteral("いて下さい。その際のパスワードは「秘密」です。"));
}

// --- the signature

TEST_F(HelpDialog, theFirstStartShowsTheSampleAndPastesIt) {
    // On a first start the memo shows the sample, compared as Shift-JIS with CR LF, the form the
    // text receives. Pasting inserts it, but nothing was registered, so no signature file exists.
    EXPECT_EQ(
        toSjis(form3->MemoSign->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"))),
        kSampleSjis);
    EXPECT_EQ(form3->MemoSign->document()->blockCount(), 7); // six lines and the empty last
    form->Sigh->trigger();
    EXPECT_EQ(text(), kSampleSjis);
    EXPECT_FALSE(QFile::exists(signatureFile()));
}

// The paste replaces the selected word and leaves the signature on the clipboard, so an ordinary
// paste inserts it a second time.
TEST_F(HelpDialog, pastingReplacesTheSelectionAndLeavesTheSignatureOnTheClipboard) {
    form3->MemoSign->setPlainText(QStringLiteral("署名"));
    form->Editor1->SetSelText("Dear word,");
    form->Editor1->SetSelStart(5);
    form->Editor1->SetSelLength(4); // "word"
    form->popmnusigh->trigger();
    EXPECT_EQ(text(), "Dear " + toSjis(QStringLiteral("署名")) + ",");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("署名"));
    form->Paste1->trigger(); // a plain paste inserts it again
    EXPECT_EQ(text(), "Dear " + toSjis(QStringLiteral("署名署名")) + ",");
}

// Edits not registered with the button are what gets pasted while the program runs, even with the
// dialog closed. No file is written, so a restart brings back the sample.
TEST_F(HelpDialog, unregisteredEditsAreWhatThePasteInsertsUntilTheEnd) {
    form->HelpClick();
    form3->MemoSign->setPlainText(QStringLiteral("Taro\nexample"));
    form3->close(); // hidden, the memo keeps its text
    form->Sigh->trigger();
    EXPECT_EQ(text(), "Taro\r\nexample");
    EXPECT_FALSE(QFile::exists(signatureFile()));

    restart(); // never registered: the sample again
    form->Sigh->trigger();
    EXPECT_EQ(text(), kSampleSjis);
}

// An empty memo pastes nothing and leaves what the clipboard held.
TEST_F(HelpDialog, anEmptySignaturePastesNothingAndLeavesTheClipboard) {
    QApplication::clipboard()->setText(QStringLiteral("before"));
    form3->MemoSign->clear();
    form->Sigh->trigger();
    EXPECT_EQ(text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
}

struct RegisterCase {
    const char* name;
    QString memo;
    std::string file;
};

// The button writes the memo as Shift-JIS with every line break as CR LF and adds none at the end.
// A restart reads the file back into the memo, and a paste gives the file's bytes. No dialog of
// any kind may appear.
TEST_F(HelpDialog, registeringWritesTheMemoByteForByteAndTheNextStartReadsItBack) {
    const RegisterCase cases[] = {
        {"finalBreak", QStringLiteral("a\nb\n"), "a\r\nb\r\n"},
        {"noFinalBreak", QStringLiteral("a\nb"), "a\r\nb"},
        {"emptyLines", QStringLiteral("\n\nx\n\n"), "\r\n\r\nx\r\n\r\n"},
        {"doubleByte", QStringLiteral("山田　花子\nｶﾅ ソ表"),
         toSjis(QStringLiteral("山田　花子\r\nｶﾅ ソ表"))},
        {"empty", QString(), ""},
    };
    for (const RegisterCase& c : cases) {
        SCOPED_TRACE(c.name);
        form3->MemoSign->setPlainText(c.memo);
        form3->ButSign->click();
        EXPECT_EQ(readBytes(signatureFile()), c.file);
        restart();
        EXPECT_EQ(form3->MemoSign->toPlainText(), c.memo);
        // The editor is emptied, so each paste is checked on its own.
        form->Editor1->Lines().load({});
        form->Sigh->trigger();
        EXPECT_EQ(text(), c.file);
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

struct LoadCase {
    const char* name;
    std::string file;
    QString memo;
};

// LF, a lone CR and CR LF each end a line on loading, and a CR just before a CR LF gives an empty
// line. Characters whose second Shift-JIS byte is 0x5C load intact.
TEST_F(HelpDialog, everyKindOfLineEndLoadsAsSeparateLines) {
    const LoadCase cases[] = {
        {"lfOnly", "one\ntwo\n", QStringLiteral("one\ntwo\n")},
        {"crOnly", "one\rtwo", QStringLiteral("one\ntwo")},
        {"mixed", "a\r\nb\nc\rd\r\n", QStringLiteral("a\nb\nc\nd\n")},
        {"crBeforeCrLf", "a\r\r\nb", QStringLiteral("a\n\nb")},
        {"doubleByteWith5C", toSjis(QStringLiteral("ソ\n表")), QStringLiteral("ソ\n表")},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        windows.form1.reset();
        writeBytes(signatureFile(), c.file);
        start();
        EXPECT_EQ(form3->MemoSign->toPlainText(), c.memo);
        form3->ButSign->click(); // written back with CR LF throughout
        QString crlf = c.memo;
        crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        EXPECT_EQ(readBytes(signatureFile()), toSjis(crlf));
    }
}

// A character without a Shift-JIS form is named inside 「」 in a single message, and the old file
// keeps its bytes.
TEST_F(HelpDialog, aCharacterWithoutAShiftJisFormIsReportedAndNothingWritten) {
    writeBytes(signatureFile(), "old\r\n");
    const struct {
        QString memo;
        QString reported;
    } cases[] = {{QStringLiteral("name 😀 here"), QStringLiteral("😀")},
                 {QStringLiteral("café\nok"), QStringLiteral("é")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo.toStdString());
        dialogs.clearShown();
        form3->MemoSign->setPlainText(c.memo);
        form3->ButSign->click();
        ASSERT_EQ(dialogs.count(Kind::Message), 1u);
        EXPECT_TRUE(dialogs.texts(Kind::Message)
                        .front()
                        .contains(QStringLiteral("「") + c.reported + QStringLiteral("」")));
        EXPECT_EQ(readBytes(signatureFile()), "old\r\n");
    }
}

// ReadOnlyFolder makes the program folder unwritable, and the test is skipped if it can't.
// Registering must then show one error, leave the old file's bytes and keep the new text in the
// memo.
TEST_F(HelpDialog, aFailedRegistrationShowsTheErrorAndLeavesTheOldFileWhole) {
    writeBytes(signatureFile(), "old signature\r\n");
    test::ReadOnlyFolder readOnly(
        QFile::encodeName(QDir(program.folder()).absolutePath()).toStdString());
    if (!readOnly.failure().empty())
        GTEST_SKIP() << readOnly.failure();
    form3->MemoSign->setPlainText(QStringLiteral("new signature"));
    form3->ButSign->click();
    readOnly.release();
    EXPECT_EQ(dialogs.count(Kind::Error), 1u);
    EXPECT_EQ(readBytes(signatureFile()), "old signature\r\n");
    EXPECT_EQ(form3->MemoSign->toPlainText(), QStringLiteral("new signature"));
}

// A folder at the signature file's path can't be read as a file. The start reports one error, and
// the memo keeps the sample.
TEST_F(HelpDialog, anUnreadableSignatureFileIsReportedAndTheSampleKept) {
    windows.form1.reset();
    QDir().mkdir(signatureFile()); // a folder where the file should be
    start();
    EXPECT_EQ(dialogs.count(Kind::Error), 1u);
    EXPECT_EQ(
        toSjis(form3->MemoSign->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"))),
        kSampleSjis);
}

} // namespace
} // namespace sorvin
