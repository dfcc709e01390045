// The find dialog and the search it runs, as the user meets them: typed text,
// direction, find-next presses, the miss message.
#include "AppTestSupport.h"

#include "app/FindDialog.h"
#include "editor/widget/TEditor.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sorvin {
namespace {

using Kind = ScriptedUserDialogs::Kind;

QString missMessage(const QString& searchText) {
    return QStringLiteral("検索文字　' ") + searchText +
           QStringLiteral(" '\r\nは見つかりませんでした。");
}

class SearchCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { form = program.makeForm(dialogs); }

    void load(const std::string& bytes) { form->Editor1->Lines().load(bytes); }
    // Opens the dialog through the menu, types the text and presses find-next.
    void findNext(const QString& text, bool down = true) {
        form->Find1->trigger();
        form->FindDialog1->setFindText(text);
        form->FindDialog1->setSearchDown(down);
        form->FindDialog1->findNextButton()->click();
    }
    std::pair<std::ptrdiff_t, std::ptrdiff_t> selection() const {
        return {form->Editor1->SelStart(), form->Editor1->SelLength()};
    }

    test::ProgramFolder program;
    ScriptedUserDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

// Case and width do not matter, nor does a voiced mark written as a second
// half-width character.
TEST_F(SearchCommandsTest, findsRegardlessOfCaseAndWidth) {
    struct Case {
        const char* document; // Shift-JIS
        QString typed;
        std::ptrdiff_t start, length;
    };
    const Case cases[] = {
        {"xx ABC", QStringLiteral("abc"), 3, 3},
        {"xx \x82\x81\x82\x82\x82\x83", QStringLiteral("abc"), 3, 6}, // ａｂｃ
        {"xx \x82\x60\x82\x61\x82\x62", QStringLiteral("abc"), 3, 6}, // ＡＢＣ
        {"xx abc", QStringLiteral("ＡＢＣ"), 3, 3},
        {"x\xB6\xDE", QStringLiteral("ガ"), 1, 2},        // ｶﾞ
        {"x\x83\x4B", QStringLiteral("ｶﾞ"), 1, 2},        // ガ
        {"\x83\x4A\x83\x4B", QStringLiteral("ガ"), 2, 2}, // カガ: カ is not ガ
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " in " + c.document);
        load(c.document);
        findNext(c.typed);
        EXPECT_EQ(dialogs.count(Kind::Message), 0u);
        EXPECT_EQ(selection(), std::make_pair(c.start, c.length));
        EXPECT_TRUE(form->Editor1->HasHit());
        dialogs.clearShown();
    }
}

// Each press goes on after the last hit; after the last one the miss message
// comes, byte for byte, and the last hit stays marked. No wrap-around.
TEST_F(SearchCommandsTest, walksThroughTheHitsThenReportsTheMiss) {
    load("abc x ABC\r\nyy abc");
    std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> hits;
    for (int i = 0; i < 3; ++i) {
        findNext(QStringLiteral("abc"));
        hits.push_back(selection());
    }
    EXPECT_EQ(hits,
              (std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>>{{0, 3}, {6, 3}, {14, 3}}));
    EXPECT_EQ(dialogs.count(Kind::Message), 0u);
    findNext(QStringLiteral("abc"));
    EXPECT_EQ(dialogs.texts(Kind::Message), std::vector<QString>{missMessage("abc")});
    EXPECT_EQ(selection(), std::make_pair(std::ptrdiff_t{14}, std::ptrdiff_t{3}));
    EXPECT_TRUE(form->Editor1->HasHit());
    EXPECT_TRUE(form->FindDialog1->isVisible()); // the dialog stays open
    EXPECT_EQ(form->SearchText, "abc");
    EXPECT_EQ(form->SearchOptions, FindFoldWidth | FindDown);
}

TEST_F(SearchCommandsTest, upwardGoesBackFromTheHitAndMissesAtTheStart) {
    load("abc abc abc");
    findNext(QStringLiteral("abc"), false); // the caret is at the start
    EXPECT_EQ(dialogs.texts(Kind::Message), std::vector<QString>{missMessage("abc")});
    EXPECT_EQ(form->SearchOptions, FindFoldWidth);

    dialogs.clearShown();
    form->Editor1->SetSelStart(form->Editor1->TextLength());
    std::vector<std::ptrdiff_t> starts;
    for (int i = 0; i < 3; ++i) {
        findNext(QStringLiteral("abc"), false);
        starts.push_back(form->Editor1->SelStart());
    }
    EXPECT_EQ(starts, (std::vector<std::ptrdiff_t>{8, 4, 0}));
    findNext(QStringLiteral("abc"), false);
    EXPECT_EQ(dialogs.count(Kind::Message), 1u);
    EXPECT_EQ(selection(), std::make_pair(std::ptrdiff_t{0}, std::ptrdiff_t{3}));
}

// Never found: a text across a line break, and a character that Shift-JIS has
// not (it must not stand for the "〓" that replaces such characters elsewhere).
TEST_F(SearchCommandsTest, missesWhatTheTextCannotHold) {
    load("ab\r\ncd \x81\xAC"); // ... 〓
    const QString misses[] = {QStringLiteral("bcd"), QStringLiteral("b\r\nc"),
                              QStringLiteral("b\nc"), QStringLiteral("😀"),
                              QStringLiteral("\u20AC")};
    for (const QString& typed : misses) {
        SCOPED_TRACE(typed.toStdString());
        form->Editor1->SetSelStart(0);
        dialogs.clearShown();
        findNext(typed);
        // (A line edit may drop the line break; the message shows what it holds.)
        EXPECT_EQ(dialogs.texts(Kind::Message),
                  std::vector<QString>{missMessage(form->FindDialog1->findText())});
        EXPECT_EQ(form->Editor1->SelLength(), 0);
    }
    findNext(QStringLiteral("〓"));
    EXPECT_EQ(selection(), std::make_pair(std::ptrdiff_t{7}, std::ptrdiff_t{2}));
}

TEST_F(SearchCommandsTest, anEmptyTextOrDocumentDoesNothingOrMisses) {
    form->Find1->trigger();
    EXPECT_FALSE(form->FindDialog1->findNextButton()->isEnabled());
    form->FindDialog1Find(); // even if pressed: nothing
    EXPECT_TRUE(dialogs.shown().empty());
    findNext(QStringLiteral("a")); // the document is empty
    EXPECT_EQ(dialogs.texts(Kind::Message), std::vector<QString>{missMessage("a")});
}

// One dialog for the run: closing hides it, the toolbar button and the menu
// bring the same one back with its text and direction.
TEST_F(SearchCommandsTest, theDialogKeepsItsTextAndDirection) {
    FindDialog* dialog = form->FindDialog1;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->searchDown());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->textField()->testAttribute(Qt::WA_InputMethodEnabled));
    form->ToolButtonSerach->click();
    EXPECT_TRUE(dialog->isVisible());
    dialog->setFindText(QStringLiteral("かな"));
    dialog->setSearchDown(false);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    form->Find1->trigger();
    form->Find1->trigger();
    EXPECT_EQ(form->FindDialog1, dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->findText(), QStringLiteral("かな"));
    EXPECT_FALSE(dialog->searchDown());
}

// Enter in the text field presses find-next.
TEST_F(SearchCommandsTest, enterPressesFindNext) {
    load("one two");
    form->Find1->trigger();
    QTest::keyClicks(form->FindDialog1->textField(), QStringLiteral("two"));
    QTest::keyClick(form->FindDialog1->textField(), Qt::Key_Return);
    EXPECT_EQ(selection(), std::make_pair(std::ptrdiff_t{4}, std::ptrdiff_t{3}));
    EXPECT_TRUE(form->FindDialog1->isVisible());
}

} // namespace
} // namespace sorvin
