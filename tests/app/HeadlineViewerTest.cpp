// The headline viewer as the user meets it: menus, toolbar, shortcut, the pane's
// mouse clicks and context menu, on the real main window.
#include "AppTestSupport.h"
#include "../viewer/JoinLines.h"

#include "app/SjisText.h"
#include "editor/widget/TEditor.h"

#include <QAction>
#include <QMenu>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvin {
namespace {

using test::ProgramFolder;
using Kind = ScriptedUserDialogs::Kind;

using test::joinLines;

// Reads the document back one entry per line, so a test can compare the whole text with an
// expected list of lines.
std::vector<std::string> documentLines(const TEditor& e) {
    std::vector<std::string> lines;
    for (std::ptrdiff_t i = 0; i < e.Lines().lineCount(); ++i)
        lines.push_back(e.Lines().line(i));
    return lines;
}

// A headline as a test expects it: its text and its byte offset in the document. The defaulted
// equality lets EXPECT_EQ compare whole vectors of nodes.
struct Node {
    std::string text;
    std::int64_t offset;
    bool operator==(const Node&) const = default;
};

// googletest finds this through argument-dependent lookup, so a failing comparison prints each
// node as "text"@offset.
void PrintTo(const Node& node, std::ostream* os) {
    *os << '"' << node.text << "\"@" << node.offset;
}

// Copies the pane's headline list into plain Nodes so it can be compared with a case's expected
// list.
std::vector<Node> paneNodes(const TForm1& form) {
    std::vector<Node> nodes;
    for (const HeadlineNode& node : form.Outline1->nodes())
        nodes.push_back({node.text, node.offset});
    return nodes;
}

// Each test gets a fresh program folder, a dialog script and its own main window. Clicks, key
// presses and focus checks act on the real widgets of that window.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = program.makeForm(dialogs);
        form->show();
        form->activateWindow();
        // Key clicks and the focus checks in the tests need an active window, so the test stops
        // here if the window never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Any error box fails the test. The streamed message is built only when the count is not zero,
    // so front() is never called on an empty list.
    void TearDown() override {
        EXPECT_EQ(dialogs.count(Kind::Error), 0u)
            << dialogs.texts(Kind::Error).front().toStdString();
        // Clears the modified mark a test may have left before the form goes away.
        form->Editor1->SetModified(false);
    }

    TEditor& editor() { return *form->Editor1; }

    void load(const std::vector<std::string>& lines) { editor().Lines().load(joinLines(lines)); }

    // The switched-off state. D1 stays enabled even with the viewer off; using it then changes
    // nothing, as theRemovalWithTheViewerOffChangesNothing checks.
    void expectOff() {
        EXPECT_EQ(form->ViewerOn, 0);
        EXPECT_FALSE(form->Outline1->isVisible());
        EXPECT_TRUE(form->Outline1->nodes().empty());
        EXPECT_FALSE(form->DelRt->isEnabled());
        EXPECT_TRUE(form->D1->isEnabled());
    }

    // The headline list is not checked here because it depends on each test's text.
    void expectOn() {
        EXPECT_EQ(form->ViewerOn, 1);
        EXPECT_TRUE(form->Outline1->isVisible());
        EXPECT_TRUE(form->DelRt->isEnabled());
        EXPECT_TRUE(form->D1->isEnabled());
    }

    // A left click on node `index` (0-based) as the mouse gives it.
    void clickNode(int index) {
        // Scrolling first brings the node into the viewport, so its visual rectangle is a real
        // on-screen point to click.
        const QModelIndex node = form->Outline1->model()->index(index, 0);
        form->Outline1->scrollTo(node);
        QTest::mouseClick(form->Outline1->viewport(), Qt::LeftButton, {},
                          form->Outline1->visualRect(node).center());
    }

    // Members are destroyed in reverse order, so the form goes first, before the dialog script and
    // the folder it was made with.
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

// One scan case: the name becomes the test's name, the lines are joined into the document, and
// nodes is the headline list the pane must show.
struct ScanCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<Node> nodes;
};

// Prints only the case name, so failure output stays short.
void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs the ViewerTest fixture once for each ScanCase below.
class ViewerScanTest : public ViewerTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ViewerScanTest, theViewerListsTheHeadlinesWithTheirOffsets) {
    load(GetParam().lines);
    form->Viewer->trigger();
    expectOn();
    EXPECT_EQ(paneNodes(*form), GetParam().nodes);
}

// 100 bytes, longer than the 60-byte cut that headlines below the top get.
const std::string kLine100(100, 'x');
// 8180 bytes. Its line break and the three blank lines fill bytes 8180 to 8187, so 8185 falls
// inside that run, and "H" starts at 8188.
const std::string kSeamLine(8185 - 8 + 3, 'y'); // the blank lines cross the first block's end

// Offsets count CRLF breaks, two bytes each. In "A","","","","B", B sits at 1 + 4*2 = 9. A
// headline needs three blank lines above it, though the first text line is one after any number of
// them. Trailing blank runs give nothing, and a line of spaces is not blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewerScanTest,
    ::testing::Values(
        ScanCase{"threeBlankLines", {"A", "", "", "", "B"}, {{"A", 0}, {"B", 9}}},
        ScanCase{"twoBlankLinesAreNotEnough", {"A", "", "", "B"}, {{"A", 0}}},
        ScanCase{
            "fiveBlankLinesGiveOneHeadline", {"A", "", "", "", "", "", "B"}, {{"A", 0}, {"B", 13}}},
        ScanCase{"firstLineAfterTwoBlanks", {"", "", "X"}, {{"X", 4}}},
        ScanCase{"firstLineAfterThreeBlanks", {"", "", "", "X"}, {{"X", 6}}},
        ScanCase{"firstLineAfterFourBlanks", {"", "", "", "", "X"}, {{"X", 8}}},
        ScanCase{"longLinesWholeAtTheTopCutLater",
                 {kLine100, "", "", "", kLine100},
                 {{kLine100, 0}, {kLine100.substr(0, 60), 108}}},
        ScanCase{"aLineOfSpacesIsAHeadline", {"A", "", "", "", "  "}, {{"A", 0}, {"  ", 9}}},
        ScanCase{"trailingBlankLinesYieldNothing", {"A", "", "", ""}, {{"A", 0}}},
        ScanCase{"moreTrailingBlankLines", {"A", "", "", "", ""}, {{"A", 0}}},
        ScanCase{"runAcrossTheBlockSeam",
                 {kSeamLine, "", "", "", "H"},
                 {{kSeamLine, 0}, {"H", static_cast<std::int64_t>(kSeamLine.size() + 8)}}},
        ScanCase{"onlyBlankLines", {"", "", "", "", ""}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The menu item, the toolbar button and Ctrl+V in the editor each toggle the same viewer state.
TEST_F(ViewerTest, theMenuToolbarAndShortcutSwitchTheViewerOnAndOff) {
    load({"A", "", "", "", "B"});
    expectOff();
    form->Viewer->trigger();
    expectOn();
    form->ToolButtonViewer->click();
    expectOff();
    editor().setFocus();
    QTest::keyClick(&editor(), Qt::Key_V, Qt::ControlModifier); // the pane's ViewONOFF1
    expectOn();
    EXPECT_EQ(form->Outline1->nodes().size(), 2u);
    // "A" plus four CRLFs plus "B" is 1 + 8 + 1 = 10 bytes, so the text is unchanged.
    EXPECT_EQ(editor().TextLength(), 10); // Ctrl+V pasted nothing
    form->ViewONOFF1->trigger();
    expectOff();
}

// With no text the viewer still switches on; only the list stays empty.
TEST_F(ViewerTest, anEmptyTextGivesAnEmptyPaneWithTheViewerOn) {
    form->Viewer->trigger();
    expectOn();
    EXPECT_TRUE(form->Outline1->nodes().empty());
    EXPECT_EQ(editor().SelStart(), 0);
}

// "first line" plus CRLF is 12 bytes, so offsets 16 and 18 both lie on the second line, which
// starts at 12.
TEST_F(ViewerTest, switchingLeavesTheCaretAtTheStartOfItsLine) {
    load({"first line", "second line"});
    editor().SetSelStart(12 + 4);
    form->Viewer->trigger();
    EXPECT_EQ(editor().SelStart(), 12);
    editor().SetSelStart(12 + 6);
    form->Viewer->trigger();
    EXPECT_EQ(editor().SelStart(), 12);
    EXPECT_EQ(QApplication::focusWidget(), &editor());
}

// The pane takes width from the editor, so the wrap column gets smaller.
TEST_F(ViewerTest, showingThePaneNarrowsTheWrapWidth) {
    load({"A"});
    const int before = editor().WrapByte();
    form->Viewer->trigger();
    const int v = editor().VisibleColumns();
    EXPECT_LT(editor().WrapByte(), before);
    // For example, 81 visible columns give 2 * (79 / 2) = 78. Fifteen give 12, which is raised to
    // 20. Anything above 250 gives 250.
    EXPECT_EQ(editor().WrapByte(), v > 250 ? 250 : std::max(20, 2 * ((v - 2) / 2)));
}

TEST_F(ViewerTest, aCutDoubleByteCharacterIsNotShown) {
    // 59 ASCII bytes and "亜" (88 9F): the cut at 60 bytes halves it.
    const std::string line = std::string(59, 'a') + "\x88\x9F";
    // The first line is the top headline and is kept whole. The fifth comes after three blank
    // lines and is cut to 60 bytes.
    load({"\x88\x9F", "", "", "", line});
    form->Viewer->trigger();
    ASSERT_EQ(form->Outline1->nodes().size(), 2u);
    EXPECT_EQ(form->Outline1->nodes()[1].text, line.substr(0, 60));
    EXPECT_EQ(form->Outline1->nodeText(0), QStringLiteral("亜"));
    EXPECT_EQ(form->Outline1->nodeText(1), QString(59, QLatin1Char('a')));
}

// ReViewer1 switches the viewer on when it is off. When it is on, it scans the text again.
TEST_F(ViewerTest, refreshWhileOffSwitchesOnAndWhileOnRescansTheCurrentText) {
    load({"A", "", "", "", "B"});
    form->ReViewer1->trigger();
    expectOn();
    EXPECT_EQ(paneNodes(*form), (std::vector<Node>{{"A", 0}, {"B", 9}}));

    // Appended after "B", which ends at byte 10: four CRLFs are 8 bytes, so "C" starts at 18.
    editor().Lines().insert(editor().TextLength(), "\r\n\r\n\r\n\r\nC");
    EXPECT_EQ(form->Outline1->nodes().size(), 2u); // the pane does not follow edits
    form->ReViewer1->trigger();
    expectOn();
    EXPECT_EQ(paneNodes(*form), (std::vector<Node>{{"A", 0}, {"B", 9}, {"C", 18}}));
}

// Forty sections of seven lines: a heading, three text lines, then three blank lines that make the
// next heading a headline. The last section's trailing blanks add no node.
TEST_F(ViewerTest, clickingAHeadlineJumpsThereAThirdDownThePage) {
    std::vector<std::string> lines;
    for (int section = 0; section < 40; ++section) {
        lines.push_back("section " + std::to_string(section));
        for (int i = 0; i < 3; ++i)
            lines.push_back("text");
        lines.insert(lines.end(), 3, "");
    }
    load(lines);
    form->Viewer->trigger();
    ASSERT_EQ(form->Outline1->nodes().size(), 40u);

    clickNode(30);
    const HeadlineNode& node = form->Outline1->nodes()[30];
    EXPECT_EQ(form->Editor1->SelStart(), node.offset);
    EXPECT_EQ(form->Editor1->SelLength(), 0);
    // The caret row lands a third of the page below the top row.
    EXPECT_EQ(editor().TopRow(), editor().CaretRow() - editor().VisibleRows() / 3);
    EXPECT_EQ(editor().Lines().line(editor().RowToLine(editor().CaretRow())), "section 30");
    EXPECT_EQ(QApplication::focusWidget(), &editor());

    // A headline already on the page moves the caret without scrolling.
    const std::ptrdiff_t top = editor().TopRow();
    // Section 31 is seven rows below section 30. The assertion checks it is still on the page
    // before relying on that.
    const std::ptrdiff_t next =
        editor().LineToRow(editor().Lines().lineOfOffset(form->Outline1->nodes()[31].offset));
    ASSERT_LT(next, top + editor().VisibleRows());
    clickNode(31);
    EXPECT_EQ(editor().SelStart(), form->Outline1->nodes()[31].offset);
    EXPECT_EQ(editor().TopRow(), top);
}

// The pane starts with its first node selected. A right click leaves that selection and the caret
// as they are.
TEST_F(ViewerTest, aRightClickNeitherSelectsNorJumps) {
    load({"A", "", "", "", "B"});
    form->Viewer->trigger();
    const QModelIndex second = form->Outline1->model()->index(1, 0);
    QTest::mouseClick(form->Outline1->viewport(), Qt::RightButton, {},
                      form->Outline1->visualRect(second).center());
    EXPECT_EQ(form->Outline1->selectedNode(), &form->Outline1->nodes()[0]);
    EXPECT_EQ(editor().SelStart(), 0);
}

// Down selects the second node, and Return jumps to its offset, 9.
TEST_F(ViewerTest, enterOnTheCurrentHeadlineJumpsToo) {
    load({"A", "", "", "", "B"});
    form->Viewer->trigger();
    form->Outline1->setFocus();
    QTest::keyClick(form->Outline1, Qt::Key_Down);
    QTest::keyClick(form->Outline1, Qt::Key_Return);
    EXPECT_EQ(editor().SelStart(), 9);
}

// Headlines A, B and C are stored at offsets 0, 9 and 18. The jump uses the stored offset even
// after the text has shrunk.
TEST_F(ViewerTest, aStaleOffsetJumpsToItsPlaceOrToTheEnd) {
    load({"A", "", "", "", "B", "", "", "", "C"});
    form->Viewer->trigger();
    editor().Lines().erase(0, 10); // "A" and its blank lines gone: "B", "", "", "", "C"
    clickNode(1);
    // Offset 18 now lies past the shorter text, so the second jump below stops at the end.
    EXPECT_EQ(editor().SelStart(), 9); // the stored offset, now "C"
    clickNode(2);
    EXPECT_EQ(editor().SelStart(), editor().TextLength());
}

// The pane's menu is checked by object name, so its two separators are counted in their places.
TEST_F(ViewerTest, aRightClickOnThePaneOpensTheWindowMenuInItsOrder) {
    std::vector<QString> names;
    for (QAction* item : form->PopupMenu1->actions())
        names.push_back(item->objectName());
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("ReViewer1"), QStringLiteral("N19"),
                                           QStringLiteral("FontSet"), QStringLiteral("N10"),
                                           QStringLiteral("D1")}));
    EXPECT_EQ(form->ReViewer1->text(), QStringLiteral("ﾋﾞｭｰﾜｰ再表示(&R)"));
    EXPECT_EQ(form->FontSet->text(), QStringLiteral("フォントの設定"));
    EXPECT_EQ(form->D1->text(), QStringLiteral("ﾋﾞｭｰﾜｰ用改行削除(&D)"));

    load({"A"});
    form->Viewer->trigger();
    bool shown = false;
    // The check runs from a zero timer, which can only fire inside an event loop entered while the
    // context menu event is handled. Closing the menu there lets sendEvent return.
    QTimer::singleShot(0, form.get(), [&] {
        shown = form->PopupMenu1->isVisible();
        form->PopupMenu1->close();
    });
    const QPoint at = form->Outline1->viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                            form->Outline1->viewport()->mapToGlobal(at));
    QApplication::sendEvent(form->Outline1->viewport(), &event);
    EXPECT_TRUE(shown);
}

// One removal case: the document before, and its lines after the removal.
struct RemovalCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> after;
};

void PrintTo(const RemovalCase& c, std::ostream* os) {
    *os << c.name;
}

class LineBreakRemovalTest : public ViewerTest,
                             public ::testing::WithParamInterface<RemovalCase> {};

// The removal works on the headlines of the last scan and switches the viewer off afterwards.
TEST_P(LineBreakRemovalTest, twoBlankLinesGoAboveEveryHeadlineAfterTheFirstInOneUndoStep) {
    const RemovalCase& c = GetParam();
    load(c.lines);
    form->Viewer->trigger();
    form->DelRt->trigger();
    EXPECT_EQ(documentLines(editor()), c.after);
    expectOff();
    // When the text is unchanged there is nothing to undo, so only changed cases check the
    // modified mark and the single undo step.
    if (c.after != c.lines) {
        EXPECT_TRUE(editor().Modified());
        form->mnuUndo->trigger();
        EXPECT_EQ(documentLines(editor()), c.lines);
    }
}

// Three blank lines drop to one and four drop to two. A run of two is no separator, so nothing
// changes. Blank lines above the first headline stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreakRemovalTest,
    ::testing::Values(
        RemovalCase{
            "threeSections", {"A", "", "", "", "B", "", "", "", "C"}, {"A", "", "B", "", "C"}},
        RemovalCase{"aLongerRunLosesTwo", {"A", "", "", "", "", "B"}, {"A", "", "", "B"}},
        RemovalCase{"onlyTheFirstHeadline", {"A", "", "", "B"}, {"A", "", "", "B"}},
        RemovalCase{"theFirstHeadlineKeepsItsBlankLines",
                    {"", "", "", "", "X", "", "", "", "Y"},
                    {"", "", "", "", "X", "", "Y"}}),
    [](const auto& info) { return std::string(info.param.name); });

// D1 on the pane's menu gives the same result as DelRt.
TEST_F(ViewerTest, theRemovalFromThePaneMenuWorksLikeTheEditMenu) {
    load({"A", "", "", "", "B"});
    form->Viewer->trigger();
    form->D1->trigger();
    EXPECT_EQ(documentLines(editor()), (std::vector<std::string>{"A", "", "B"}));
    expectOff();
}

// With the viewer off there are no headlines, so nothing is removed and no undo step is recorded.
TEST_F(ViewerTest, theRemovalWithTheViewerOffChangesNothing) {
    load({"A", "", "", "", "B"});
    form->D1->trigger();
    EXPECT_EQ(documentLines(editor()), (std::vector<std::string>{"A", "", "", "", "B"}));
    EXPECT_FALSE(editor().Modified());
    EXPECT_FALSE(editor().CanUndo());
    expectOff();
}

// Offset 5 is the start of the second blank line under "A". After the insertion that separator has
// a text line in it and keeps all its lines, while the second separator still loses two.
TEST_F(ViewerTest, theRemovalNeverDeletesALineThatWasFilledAfterTheScan) {
    load({"A", "", "", "", "B", "", "", "", "C"});
    form->Viewer->trigger();
    editor().Lines().insert(5, "x"); // line 2 of the first separator now holds "x"
    form->DelRt->trigger();
    EXPECT_EQ(documentLines(editor()), (std::vector<std::string>{"A", "", "x", "", "B", "", "C"}));
}

// Neither stored offset now has blank lines above it, so no line is removed, yet the viewer still
// switches off.
TEST_F(ViewerTest, theRemovalAfterLinesWereInsertedAboveDeletesNoText) {
    load({"A", "", "", "", "B", "", "", "", "C"});
    form->Viewer->trigger();
    // Two text lines arrive at the top: the stored offsets now point at "new 2"
    // and at the blank line under "A", with text lines directly above both.
    editor().Lines().insert(0, "new 1\r\nnew 2\r\n");
    form->DelRt->trigger();
    EXPECT_EQ(documentLines(editor()),
              (std::vector<std::string>{"new 1", "new 2", "A", "", "", "", "B", "", "", "", "C"}));
    expectOff();
}

TEST_F(ViewerTest, thePaneFontIsChosenInTheFontDialogWithTheViewerOnOrOff) {
    // The pane's colour is set apart from the dialog, and choosing a font leaves it as it is.
    form->setOutlineFontColor(0x000000FF);
    QFont chosen(QStringLiteral("IPAPGothic"));
    chosen.setPointSize(20);
    chosen.setBold(true);
    dialogs.answerFont(chosen);
    form->FontSet->trigger(); // the viewer is off
    ASSERT_EQ(dialogs.count(Kind::Font), 1u);
    EXPECT_EQ(form->Outline1->font().family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(form->Outline1->font().pointSize(), 20);
    EXPECT_TRUE(form->Outline1->font().bold());
    EXPECT_EQ(form->outlineFontColor(), 0x000000FFu);
    EXPECT_GE(form->Outline1->itemHeight(), QFontMetrics(chosen).height());

    // Cancelled: nothing changes; the dialog was preset with the pane's font.
    const QFont before = form->Outline1->font();
    form->FontSetClick();
    EXPECT_EQ(dialogs.count(Kind::Font), 2u);
    EXPECT_EQ(form->Outline1->font(), before);
}

// An 8-pixel font is shorter than the 14-pixel minimum row height.
TEST_F(ViewerTest, rowsAreFourteenPixelsHighUnlessTheFontIsTaller) {
    QFont small = form->Outline1->font();
    small.setPixelSize(8);
    form->Outline1->setFont(small);
    load({"A", "", "", "", "B"});
    form->Viewer->trigger();
    EXPECT_EQ(form->Outline1->itemHeight(), 14);
    EXPECT_EQ(form->Outline1->visualRect(form->Outline1->model()->index(0, 0)).height(), 14);
}

// --- the window keeps working while a long scan lets it

// A text of several blocks with a separator in the first, so the scan turns the
// event loop at once.
std::vector<std::string> longText() {
    // Headlines A and B, 2000 filler lines, then three blank lines and C: three headlines in all.
    std::vector<std::string> lines = {"A", "", "", "", "B"};
    for (int i = 0; i < 2000; ++i)
        lines.push_back("filler line " + std::to_string(i));
    lines.insert(lines.end(), {"", "", "", "C"});
    return lines;
}

// The zero timer fires inside the scan's event loop turn, so the edit lands mid-scan.
TEST_F(ViewerTest, anEditDuringTheScanStartsItAgainOnTheNewText) {
    load(longText());
    // "Z" plus four CRLFs is 9 bytes, which moves A to 9 and B to 18.
    QTimer::singleShot(0, form.get(), [&] { editor().Lines().insert(0, "Z\r\n\r\n\r\n\r\n"); });
    form->Viewer->trigger();
    expectOn();
    const std::vector<Node> nodes = paneNodes(*form);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0], (Node{"Z", 0}));
    EXPECT_EQ(nodes[1], (Node{"A", 9}));
    EXPECT_EQ(nodes[2], (Node{"B", 18}));
    // C's offset depends on the filler lengths, so its line is looked up instead.
    EXPECT_EQ(editor().Lines().lineView(editor().Lines().lineOfOffset(nodes[3].offset)), "C");
}

// Everything the timer triggers runs while the scan is going. The checks after the scan show that
// none of it had any effect.
TEST_F(ViewerTest, documentAndViewerCommandsAndClosingWaitForTheScanToEnd) {
    load(longText());
    editor().SetModified(true);
    bool ran = false;
    QTimer::singleShot(0, form.get(), [&] {
        ran = true;
        EXPECT_TRUE(form->headlineScanRunning());
        for (QAction* item : {form->New1, form->Open1, form->Save1, form->SaveAs1, form->SecretOpen,
                              form->SecretSave})
            EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
        EXPECT_FALSE(form->ToolButtonOpen->isEnabled());
        form->New1->trigger();
        form->ToolButtonViewer->click();
        form->ReViewer1->trigger();
        form->DelRt->trigger();
        form->close();
    });
    // Save's state is read before the scan, to check that the scan restores it rather than forcing
    // it on.
    const bool saveWas = form->Save1->isEnabled();
    form->Viewer->trigger();
    ASSERT_TRUE(ran);
    EXPECT_FALSE(form->headlineScanRunning());
    expectOn();
    EXPECT_EQ(form->Outline1->nodes().size(), 3u);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(dialogs.count(Kind::Question), 0u); // the close asked nothing
    EXPECT_EQ(editor().Lines().lineCount(), static_cast<std::ptrdiff_t>(longText().size()));
    EXPECT_TRUE(form->New1->isEnabled());
    EXPECT_TRUE(form->ToolButtonOpen->isEnabled());
    EXPECT_EQ(form->Save1->isEnabled(), saveWas);
}

// DisposeOutlinedata during the scan leaves the viewer off, and the scan ends with it.
TEST_F(ViewerTest, closingTheViewerUnderTheScanDropsIt) {
    load(longText());
    QTimer::singleShot(0, form.get(), [&] { form->DisposeOutlinedata(); });
    form->Viewer->trigger();
    expectOff();
    EXPECT_FALSE(form->headlineScanRunning());
}

// The document is marked modified, so New asks a question. The scripted No answers it, and the
// viewer still ends up off.
TEST_F(ViewerTest, documentCommandsCloseTheViewer) {
    load({"A", "", "", "", "B"});
    form->Viewer->trigger();
    dialogs.answer(DialogAnswer::No);
    editor().SetModified(true);
    form->New1->trigger();
    expectOff();
}

// FontStyle 3 reads as bold and italic, and an underlined font is written back as 4. clRed and
// clAqua map to red and cyan.
TEST(ViewerSettingsTest, thePaneFontAndColoursRoundTripThroughTheSettingsFile) {
    ProgramFolder program;
    test::writeBytes(program.settingsFile(),
                     "[Outline]\r\nFontColor=clRed\r\nFontName=IPAPGothic\r\n"
                     "FontSize=9\r\nFontStyle=3\r\nBkColor=clAqua\r\n");
    {
        // The form lives only inside this block, so it is gone before the settings file is read
        // below.
        ScriptedUserDialogs dialogs;
        auto form = program.makeForm(dialogs);
        const QFont font = form->Outline1->font();
        EXPECT_EQ(font.family(), QStringLiteral("IPAPGothic"));
        EXPECT_EQ(font.pointSize(), 9);
        EXPECT_TRUE(font.bold());
        EXPECT_TRUE(font.italic());
        EXPECT_EQ(form->Outline1->palette().color(QPalette::Text), QColor(Qt::red));
        EXPECT_EQ(form->Outline1->palette().color(QPalette::Base), QColor(Qt::cyan));

        QFont chosen(QStringLiteral("IPAGothic"));
        chosen.setPointSize(14);
        chosen.setUnderline(true);
        dialogs.answerFont(chosen);
        form->FontSetClick();
        form->close();
    }
    const std::string written = test::readBytes(program.settingsFile());
    // The text colour read at start-up is written back unchanged, next to the new font name, size
    // and style.
    EXPECT_NE(written.find("[Outline]\r\nFontColor=clRed\r\nFontName=IPAGothic\r\nFontSize=14\r\n"
                           "FontStyle=4\r\n"),
              std::string::npos)
        << written;
}

} // namespace
} // namespace sorvin
