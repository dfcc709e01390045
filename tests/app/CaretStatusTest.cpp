/*
 * Tests the main form's four status panels: row of rows, column of wrap width, the wrap width and
 * a rows-times-columns estimate. They also cover how the wrap width follows the editing pane's
 * visible columns, the wrap on/off switch, and the choice of scroll bars. Each test builds a
 * TForm1 in its own ProgramFolder with scripted dialogs. Some tests call the handlers
 * Editor1CaretMoved, Splitter1Moved or ColReform directly. The others show the form and rely on
 * caret moves, resizes, menu triggers and text changes to refresh the panels.
 */
#include "AppTestSupport.h"

#include "app/SjisText.h"
#include "editor/widget/TEditor.h"

#include <QAction>
#include <QSplitter>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace sorvin {
namespace {

using test::ProgramFolder;

std::string lines(int count, const std::string& text = "0123456789abcdef") {
    std::string all;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            all += "\r\n";
        all += text;
    }
    return all;
}

struct Panels {
    QString p0, p1, p2, p3;
};

Panels panels(const TForm1& form) {
    return {form.statusPanelText(0), form.statusPanelText(1), form.statusPanelText(2),
            form.statusPanelText(3)};
}

struct StatusCase {
    const char* name;
    std::string text;
    bool wrap;
    int wrapByte;
    std::ptrdiff_t caretOffset;
    const char* p0;
    const char* p1;
    const char* p2;
    const char* p3;
};

class CaretStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(CaretStatusTest, thePanelsShowRowColumnWidthAndEstimate) {
    const StatusCase& c = GetParam();
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    TEditor& e = *form->Editor1;
    e.SetWordWrap(c.wrap);
    e.SetWrapByte(c.wrapByte);
    e.Lines().insert(0, c.text);
    e.SetSelStart(c.caretOffset);

    // The form is not shown in this test, and the panels are filled by calling the caret handler
    // directly.
    form->Editor1CaretMoved();

    const Panels got = panels(*form);
    EXPECT_EQ(got.p0, QString::fromUtf8(c.p0));
    EXPECT_EQ(got.p1, QString::fromUtf8(c.p1));
    EXPECT_EQ(got.p2, QString::fromUtf8(c.p2));
    EXPECT_EQ(got.p3, QString::fromUtf8(c.p3));
}

// In insideARow, row index 4 at column 10 with width 76 reads 5/37, and the estimate is 5 rows ×
// 76 = 380. At column 0 of the same row the total reads one higher (38), and the estimate counts
// only the 4 rows before, 4 × 76 = 304. With wrapping off only the row panel is filled.
INSTANTIATE_TEST_SUITE_P(
    Examples, CaretStatusTest,
    ::testing::Values(
        // Row index 4 of 37, column 10, width 76; then column 0 of the same row.
        StatusCase{"insideARow", lines(37), true, 76, 4 * 18 + 10, " 行： 5/37", " 桁：10/76",
                   " 折返し桁数:76", " 行×桁： 380文字(半角換算)"},
        StatusCase{"atTheStartOfARow", lines(37), true, 76, 4 * 18, " 行： 5/38", " 桁： 0/76",
                   " 折返し桁数:76", " 行×桁： 304文字(半角換算)"},
        StatusCase{"startOfAThreeRowText", lines(3), true, 80, 0, " 行： 1/4", " 桁： 0/80",
                   " 折返し桁数:80", " 行×桁： 0文字(半角換算)"},
        StatusCase{"endOfAbc", "abc", true, 80, 3, " 行： 1/1", " 桁：3/80", " 折返し桁数:80",
                   " 行×桁： 80文字(半角換算)"},
        // A double-byte character counts two columns.
        StatusCase{"afterADoubleByteCharacter", "\x82\xA0z", true, 80, 2, " 行： 1/1", " 桁：2/80",
                   " 折返し桁数:80", " 行×桁： 80文字(半角換算)"},
        // The second row of a wrapped line.
        StatusCase{"inAWrappedRow", std::string(50, 'x'), true, 20, 45, " 行： 3/3", " 桁：5/20",
                   " 折返し桁数:20", " 行×桁： 60文字(半角換算)"},
        StatusCase{"wrapOffInsideARow", lines(37), false, 76, 4 * 18 + 10, " 行： 5/37", "", "",
                   ""},
        StatusCase{"wrapOffAtARowStart", lines(37), false, 76, 4 * 18, " 行： 5/38", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the form is shown and no handler is called, so the panels change only because SetSelStart
// moves the caret. Offset 18+3 is row 2, column 3, and offset 0 is column 0, where the total reads
// 5+1 = 6.
TEST(CaretStatusWiringTest, movingTheCaretRewritesThePanels) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    form->show();
    TEditor& e = *form->Editor1;
    e.SetWrapByte(40);
    e.Lines().insert(0, lines(5));
    e.SetSelStart(18 + 3);
    EXPECT_EQ(form->statusPanelText(0), QStringLiteral(" 行： 2/5"));
    EXPECT_EQ(form->statusPanelText(1), QStringLiteral(" 桁：3/40"));
    e.SetSelStart(0);
    EXPECT_EQ(form->statusPanelText(0), QStringLiteral(" 行： 1/6"));
    EXPECT_EQ(form->statusPanelText(1), QStringLiteral(" 桁： 0/40"));
}

TEST(CaretStatusWiringTest, theLabelsKeepTheirExactBytes) {
    // Column 0 has a blank after the full-width colon, other columns not.
    EXPECT_EQ(toSjis(QStringLiteral(" 桁： ")).size(), 6u);
    // The leading blank takes 1 byte and the two double-byte characters take 4, giving 5 bytes; a
    // trailing blank makes 6. Only column 0 is written with that blank, as in " 桁： 0/76" against "
    // 桁：10/76".
    EXPECT_EQ(toSjis(QStringLiteral(" 桁：")).size(), 5u);
}

// Brings the pane to `columns` visible columns, then runs the splitter's
// handler as a drag would.
void setPaneColumns(TForm1& form, int columns) {
    // A failed ASSERT here only leaves this helper, and the calling test goes on and checks
    // WrapByte anyway.
    ASSERT_TRUE(test::bringPaneToColumns(form, columns));
    form.Splitter1Moved();
}

struct WidthCase {
    int columns;
    int wrapByte;
};

class ColReformTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ColReformTest, theWrapWidthIsTheLargestEvenNumberLeavingTwoColumns) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    form->show();
    setPaneColumns(*form, GetParam().columns);
    EXPECT_EQ(form->Editor1->WrapByte(), GetParam().wrapByte);
    EXPECT_EQ(form->statusPanelText(2),
              QStringLiteral(" 折返し桁数:") + QString::number(GetParam().wrapByte));
}

// The wrap width is 2*((v-2)/2) with a floor of 20 and a cap of 250. So 10 columns give 20, 23
// give 20 and 24 give 22. 250 columns give 248, but any count above 250 gives 250 itself, as 251
// and 400 show.
INSTANTIATE_TEST_SUITE_P(
    Widths, ColReformTest,
    ::testing::Values(WidthCase{10, 20}, WidthCase{22, 20}, WidthCase{23, 20}, WidthCase{24, 22},
                      WidthCase{25, 22}, WidthCase{82, 80}, WidthCase{84, 82}, WidthCase{85, 82},
                      WidthCase{250, 248}, WidthCase{251, 250}, WidthCase{400, 250}),
    [](const auto& info) { return "columns" + std::to_string(info.param.columns); });

TEST(ColReformTest, resizingTheWindowFollowsWithTheWidthAndPutsTheCaretAtItsLineStart) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    form->show();
    TEditor& e = *form->Editor1;
    e.Lines().insert(0, lines(3, std::string(30, 'a')));
    e.SetSelStart(32 + 25); // line 1, column 25

    form->resize(form->width() - 10 * e.ColumnWidth(), form->height());

    const int v = e.VisibleColumns();
    // The expected width is worked out from whatever column count the resize produced, by the same
    // rule as the table above; for example, 70 columns give 68.
    EXPECT_EQ(e.WrapByte(), v > 250 ? 250 : 2 * ((v - 2) / 2));
    EXPECT_EQ(form->statusPanelText(2),
              QStringLiteral(" 折返し桁数:") + QString::number(e.WrapByte()));
    EXPECT_EQ(e.SelStart(), 32);
    EXPECT_EQ(e.SelLength(), 0);
}

// The row count and the wrap width change under a caret that stays put: on a
// resize, a change of the text elsewhere and the wrap switch.
TEST(CaretStatusWiringTest, thePanelsFollowTheRowCountAndTheWidthWithoutACaretMove) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    form->show();
    TEditor& e = *form->Editor1;
    // The caret must be at column 0, where the row panel shows RowCount()+1 as its total. A failed
    // ASSERT returns only from this lambda.
    const auto expectCurrent = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(e.CaretColumn(), 0);
        EXPECT_EQ(form->statusPanelText(0),
                  QStringLiteral(" 行： 1/") + QString::number(e.RowCount() + 1));
        if (e.WordWrap()) {
            EXPECT_EQ(form->statusPanelText(1),
                      QStringLiteral(" 桁： 0/") + QString::number(e.WrapByte()));
            EXPECT_EQ(form->statusPanelText(2),
                      QStringLiteral(" 折返し桁数:") + QString::number(e.WrapByte()));
        } else {
            EXPECT_EQ(form->statusPanelText(1), QString());
        }
    };
    expectCurrent("fresh start");
    e.Lines().insert(0, lines(40, std::string(150, 'a')));
    e.SetSelStart(0);
    expectCurrent("text loaded");
    form->resize(form->width() - 20 * e.ColumnWidth(), form->height());
    expectCurrent("narrower");
    form->resize(form->width() + 30 * e.ColumnWidth(), form->height());
    expectCurrent("wider");
    // Text added at the end leaves the caret at offset 0 while the row count grows.
    e.Lines().insert(e.TextLength(), "\r\n" + lines(5));
    expectCurrent("lines added after the caret");
    // Each trigger flips wrapping, so the second one restores it and both panels must be correct
    // after each.
    form->AutoReturnF->trigger();
    expectCurrent("wrapping off");
    form->AutoReturnF->trigger();
    expectCurrent("wrapping on");
}

// ColReform moves the caret to its line start. A caret on the empty line after a final CRLF is
// already there and must stay at TextLength.
TEST(ColReformTest, aCaretOnTheEmptyLineAfterAFinalBreakStaysThere) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    form->show();
    TEditor& e = *form->Editor1;
    e.Lines().insert(0, "abc\r\ndef\r\n");
    e.SetSelStart(e.TextLength());
    form->ColReform();
    EXPECT_EQ(e.SelStart(), e.TextLength());
}

TEST(ColReformTest, withWrappingOffTheWidthIsSetAndItsPanelEmptied) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    form->show();
    // Turns wrapping off. The 100 set next is still replaced by the width derived from the visible
    // columns, but the width panel stays empty.
    form->AutoReturnFClick();
    ASSERT_FALSE(form->Editor1->WordWrap());
    form->Editor1->SetWrapByte(100);
    form->ColReform();
    const int v = form->Editor1->VisibleColumns();
    EXPECT_EQ(form->Editor1->WrapByte(), v > 250 ? 250 : 2 * ((v - 2) / 2));
    EXPECT_EQ(form->statusPanelText(2), QString());
}

TEST(WrapSwitchTest, bothItemsToggleWrappingAndNameTheNextAction) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    form->show();
    TEditor& e = *form->Editor1;
    e.Lines().insert(0, lines(3));
    ASSERT_TRUE(e.WordWrap());

    form->AutoReturnF->trigger();
    EXPECT_FALSE(e.WordWrap());
    // AutoReturnOff is 1 while wrapping is off, and both menu items name what the next click would
    // do.
    EXPECT_EQ(form->AutoReturnOff, 1);
    EXPECT_EQ(form->AutoReturnF->text(), QStringLiteral("自動桁折り返しON"));
    EXPECT_EQ(form->AutoReturnF2->text(), QStringLiteral("自動桁折り返しON"));
    // Fewer rows than the pane shows: a horizontal bar only.
    EXPECT_EQ(e.ScrollBars(), TScrollStyle::ssHorizontal);

    // Both bars are set first to show that switching wrapping on does not choose the bars again.
    // Only the text change that follows brings them to ssNone.
    e.SetScrollBars(TScrollStyle::ssBoth);
    form->AutoReturnF2->trigger();
    EXPECT_TRUE(e.WordWrap());
    EXPECT_EQ(form->AutoReturnOff, 0);
    EXPECT_EQ(form->AutoReturnF->text(), QStringLiteral("自動桁折り返しOFF"));
    EXPECT_EQ(form->AutoReturnF2->text(), QStringLiteral("自動桁折り返しOFF"));
    // Switching on leaves the bars until the text changes.
    EXPECT_EQ(e.ScrollBars(), TScrollStyle::ssBoth);
    e.Lines().insert(0, "x");
    EXPECT_EQ(e.ScrollBars(), TScrollStyle::ssNone);
}

struct ScrollCase {
    const char* name;
    bool wrap;
    int lineCount;
    TScrollStyle want;
};

class ScrollBarTest : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollBarTest, everyChangeOfTheTextChoosesTheBars) {
    const ScrollCase& c = GetParam();
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    form->show();
    TEditor& e = *form->Editor1;
    if (!c.wrap)
        form->AutoReturnFClick();
    const int visible = e.VisibleRows();
    ASSERT_GT(visible, 3);
    // lineCount counts relative to the rows the pane shows.
    const int count = c.lineCount < 0 ? visible - c.lineCount : c.lineCount;
    e.Lines().insert(0, lines(count));
    EXPECT_EQ(e.ScrollBars(), c.want) << "rows " << e.RowCount() << " visible " << e.VisibleRows();
}

INSTANTIATE_TEST_SUITE_P(
    Rule, ScrollBarTest,
    ::testing::Values(ScrollCase{"wrapFewRows", true, 2, TScrollStyle::ssNone},
                      ScrollCase{"wrapManyRows", true, -1, TScrollStyle::ssVertical},
                      ScrollCase{"noWrapFewRows", false, 2, TScrollStyle::ssHorizontal},
                      ScrollCase{"noWrapManyRows", false, -1, TScrollStyle::ssBoth}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows equal to the visible rows take no bar, so a vertical bar appears only when the rows go
// beyond what the pane shows.
TEST(ScrollBarTest, exactlyAsManyRowsAsThePaneShowsNeedNoBar) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    form->show();
    TEditor& e = *form->Editor1;
    e.Lines().insert(0, lines(e.VisibleRows()));
    ASSERT_EQ(e.RowCount(), e.VisibleRows());
    EXPECT_EQ(e.ScrollBars(), TScrollStyle::ssNone);
}

} // namespace
} // namespace sorvin
