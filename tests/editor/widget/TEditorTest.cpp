/*
 * Drives TEditor with the key, input method, mouse, drag and wheel events a user would cause. Each
 * test checks the Shift-JIS bytes in Lines(), the caret's offset, row and column, the selection,
 * undo, clipboard, scrolling, signals and painted pixels. The fixture shows a 640 by 400 editor
 * with focus and clears the clipboard. Helpers convert UTF-8 literals, send key press and release
 * pairs, send input method events and queries, and find cells through CellOrigin, ColumnWidth and
 * RowHeight. Offsets count bytes, and in the painted rows each byte takes one column, so a
 * double-byte character covers two.
 */
#include "editor/widget/TEditor.h"
#include "text/Cp932Codec.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sorvin {
namespace {

// Expected buffer contents are written as UTF-8 literals and compared as the bytes this conversion
// yields.
std::string sj(const char* utf8) {
    return Cp932Codec::fromUtf8(utf8);
}

QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class TEditorTest : public ::testing::Test {
public:
    // The clipboard is cleared so that text copied by one test can never satisfy a paste check in
    // another.
    void SetUp() override {
        editor.resize(640, 400);
        editor.show();
        editor.activateWindow();
        editor.setFocus();
        QApplication::clipboard()->clear();
    }

    // Replaces the whole buffer. Tests that run several cases reuse the same editor, so settings
    // changed earlier, such as free caret, carry over.
    void load(const char* utf8) { editor.Lines().load(sj(utf8)); }
    std::string text() const { return editor.Lines().wholeText(); }

    // Sends the press and then its release straight to the editor. t is the text the key carries;
    // it is empty for keys that type nothing.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& t = {}) {
        QKeyEvent press(QEvent::KeyPress, k, mods, t);
        QApplication::sendEvent(&editor, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, t);
        QApplication::sendEvent(&editor, &release);
    }
    // One key event per character, as a keyboard without an input method sends them.
    void type(const QString& s) {
        for (qsizetype i = 0; i < s.size(); ++i) {
            QString one(s[i]);
            // A surrogate pair is sent as one event, so a character outside the BMP, such as the
            // emoji case, arrives whole rather than as two halves.
            if (s[i].isHighSurrogate() && i + 1 < s.size())
                one += s[++i];
            key(Qt::Key_unknown, Qt::NoModifier, one);
        }
    }
    // A single input method event. An empty commit only composes; an empty preedit with a commit
    // inserts text.
    void commitIme(const QString& preedit, const QString& commit) {
        QInputMethodEvent e(preedit, {});
        e.setCommitString(commit);
        QApplication::sendEvent(&editor, &e);
    }
    // Asked the way an input method asks.
    QVariant imQuery(Qt::InputMethodQuery q) {
        QInputMethodQueryEvent e(q);
        QApplication::sendEvent(&editor, &e);
        return e.value(q);
    }
    // Example: with ColumnWidth 8 and RowHeight 16, cellCenter(0, 3, 2) is CellOrigin(0, 3) plus
    // (8, 8), the middle of a two-column character.
    QPoint cellCenter(std::ptrdiff_t row, int column, int columns = 1) const {
        const QPoint o = editor.CellOrigin(row, column);
        return o + QPoint(columns * editor.ColumnWidth() / 2, editor.RowHeight() / 2);
    }

    TEditor editor;
};

// --- typing ---------------------------------------------------------------

struct TypingCase {
    const char* name;
    const char* before; // UTF-8, converted to Shift-JIS
    // Byte offset given to SetSelStart before the keys; caretAfter is the byte offset expected
    // after them.
    std::ptrdiff_t caret;
    std::function<void(TEditorTest&)> keys;
    const char* after;
    std::ptrdiff_t caretAfter;
};

// The free caret case traces like this. "ab" ends at offset 2, three Rights move the caret to
// column 5 past the line end, and typing x fills columns 2 to 4 with three spaces, leaving the
// caret at 6. Each kanji or kana is two bytes, so seven characters give 14.
TEST_F(TEditorTest, KeysGiveTheExpectedBytes) {
    const TypingCase cases[] = {
        {"ascii", "", 0, [](TEditorTest& t) { t.type(qs("abc")); }, "abc", 3},
        {"kanji and kana", "", 0, [](TEditorTest& t) { t.type(qs("日本語かなカナ")); },
         "日本語かなカナ", 14},
        {"half-width kana", "", 0, [](TEditorTest& t) { t.type(qs("ｶﾀｶﾅ")); }, "ｶﾀｶﾅ", 4},
        {"machine-dependent", "", 0, [](TEditorTest& t) { t.type(qs("①㈱")); }, "①㈱", 4},
        {"enter is CR LF", "ab", 1, [](TEditorTest& t) { t.key(Qt::Key_Return); }, "a\r\nb", 3},
        {"tab", "ab", 1, [](TEditorTest& t) { t.key(Qt::Key_Tab); }, "a\tb", 2},
        {"backspace takes a whole kanji", "日本", 4,
         [](TEditorTest& t) { t.key(Qt::Key_Backspace); }, "日", 2},
        {"backspace at a line start joins", "ab\r\ncd", 4,
         [](TEditorTest& t) { t.key(Qt::Key_Backspace); }, "abcd", 2},
        {"delete before a line break joins", "ab\r\ncd", 2,
         [](TEditorTest& t) { t.key(Qt::Key_Delete); }, "abcd", 2},
        {"delete takes a whole kanji", "日本", 0, [](TEditorTest& t) { t.key(Qt::Key_Delete); },
         "本", 0},
        {"no Shift-JIS form: refused", "ab", 2, [](TEditorTest& t) { t.type(qs("한😀")); }, "ab", 2},
        {"free caret fills with spaces", "ab\r\ncd", 2,
         [](TEditorTest& t) {
             // Free caret lets Right go past the line end instead of onto the next line.
             t.key(Qt::Key_Right);
             t.key(Qt::Key_Right);
             t.key(Qt::Key_Right);
             t.type(qs("x"));
         },
         "ab   x\r\ncd", 6},
        {"typing replaces the selection", "abcdef", 1,
         [](TEditorTest& t) {
             t.key(Qt::Key_Right, Qt::ShiftModifier);
             t.key(Qt::Key_Right, Qt::ShiftModifier);
             t.type(qs("漢"));
         },
         "a漢def", 3},
        {"left and right step over a kanji", "漢字", 0,
         [](TEditorTest& t) {
             // Right from 0 skips both bytes of the first kanji to offset 2. After x is typed at
             // 2, two Lefts cross x and the kanji back to 0, and y makes the caret 1.
             t.key(Qt::Key_Right);
             t.type(qs("x"));
             t.key(Qt::Key_Left);
             t.key(Qt::Key_Left);
             t.type(qs("y"));
         },
         "y漢x字", 1},
        {"ctrl+letters are left alone", "ab", 1,
         [](TEditorTest& t) {
             // Each key carries a control character as its text, as Ctrl+letter produces; none of
             // these may be inserted.
             t.key(Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
             t.key(Qt::Key_P, Qt::ControlModifier, QString(QChar(0x10)));
             t.key(Qt::Key_A, Qt::ControlModifier, QString(QChar(0x01)));
         },
         "ab", 1},
    };
    // Loading new text and setting the caret resets each case's start; the editor itself is
    // shared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.before);
        editor.SetSelStart(c.caret);
        c.keys(*this);
        EXPECT_EQ(text(), sj(c.after));
        EXPECT_EQ(editor.CaretOffset(), c.caretAfter);
    }
}

// Three separate key events form one undo step. Redo puts the caret after the 6 bytes it restored.
TEST_F(TEditorTest, TypingIsOneUndoStepAndRedoRestoresIt) {
    type(qs("日本語"));
    EXPECT_TRUE(editor.CanUndo());
    editor.Undo();
    EXPECT_EQ(text(), "");
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_TRUE(editor.CanRedo());
    editor.Redo();
    EXPECT_EQ(text(), sj("日本語"));
    EXPECT_EQ(editor.CaretOffset(), 6);
}

// Two Backspaces removing "bc" are merged, so one Undo brings both back.
TEST_F(TEditorTest, BackspaceRunIsOneUndoStep) {
    load("abc\r\n");
    editor.SetSelStart(3);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    EXPECT_EQ(text(), "a\r\n");
    editor.Undo();
    EXPECT_EQ(text(), "abc\r\n");
}

// With free caret off, Right at the end of "ab" (offset 2) crosses the CR LF to offset 4. Left
// returns to 2, never between CR and LF.
TEST_F(TEditorTest, WithoutFreeCaretRightGoesOnToTheNextLine) {
    load("ab\r\ncd");
    editor.SetFreeCaret(false);
    editor.SetSelStart(2);
    key(Qt::Key_Right);
    EXPECT_EQ(editor.CaretOffset(), 4);
    EXPECT_EQ(editor.CaretRow(), 1);
    key(Qt::Key_Left);
    EXPECT_EQ(editor.CaretOffset(), 2);
}

// PageDown from offset 1 moves the caret down by VisibleRows rows, keeps column 1, and scrolls
// TopRow by the same amount. PageUp reverses both.
TEST_F(TEditorTest, PageDownMovesCaretAndViewByAPage) {
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += "abc\r\n";
    editor.Lines().load(many);
    const int rows = editor.VisibleRows();
    editor.SetSelStart(1);
    key(Qt::Key_PageDown);
    EXPECT_EQ(editor.CaretRow(), rows);
    EXPECT_EQ(editor.CaretColumn(), 1);
    EXPECT_EQ(editor.TopRow(), rows);
    key(Qt::Key_PageUp);
    EXPECT_EQ(editor.CaretRow(), 0);
    EXPECT_EQ(editor.TopRow(), 0);
}

// Covers each editing path: typed text, Backspace, Return, input method commit, SetSelText and
// paste.
TEST_F(TEditorTest, ReadOnlyRefusesEveryEdit) {
    load("abc");
    editor.SetReadOnly(true);
    editor.SetSelStart(1);
    type(qs("x"));
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    commitIme({}, qs("漢"));
    editor.SelectAll();
    editor.SetSelText("zz");
    QApplication::clipboard()->setText(qs("p"));
    editor.PasteFromClipboard();
    EXPECT_EQ(text(), "abc");
}

// --- input method -----------------------------------------------------------

TEST_F(TEditorTest, InputMethodPreeditChangesNothingAndCommitIsOneChange) {
    load("ab");
    editor.SetSelStart(1);
    const QRect before = imQuery(Qt::ImCursorRectangle).toRect();
    // Three kana are composed, which take 6 bytes and so 6 columns in Shift-JIS; the cursor
    // rectangle moves by that many while the buffer stays "ab".
    commitIme(qs("かんじ"), {});
    EXPECT_EQ(text(), "ab");
    // While composing, the cursor stands at the end of the pre-edit text.
    EXPECT_EQ(imQuery(Qt::ImCursorRectangle).toRect().left() - before.left(),
              6 * editor.ColumnWidth());
    // The commit inserts 4 bytes at offset 1, so the caret lands at 5.
    commitIme({}, qs("漢字"));
    EXPECT_EQ(text(), sj("a漢字b"));
    EXPECT_EQ(editor.CaretOffset(), 5);
    const QRect after = imQuery(Qt::ImCursorRectangle).toRect();
    // The candidate window follows the caret: four columns to the right.
    EXPECT_EQ(after.left() - before.left(), 4 * editor.ColumnWidth());
    EXPECT_EQ(after.top(), before.top());
    // Each commit is its own undo step, unlike the typing runs above.
    commitIme({}, qs("です"));
    editor.Undo();
    EXPECT_EQ(text(), sj("a漢字b"));
    editor.Undo();
    EXPECT_EQ(text(), "ab");
}

TEST_F(TEditorTest, InputMethodCommitDropsCharactersWithoutShiftJisForm) {
    // The Hangul characters are dropped without a mark, whereas paste below puts a replacement
    // character in their place.
    commitIme({}, qs("한국語"));
    EXPECT_EQ(text(), sj("語"));
}

TEST_F(TEditorTest, InputMethodQueryDescribesTheCaret) {
    load("abc\r\n漢字かな");
    // Offset 9 is the 5 bytes of "abc\r\n" plus the 4 bytes of the two kanji.
    editor.SetSelStart(9); // after 漢字
    EXPECT_TRUE(imQuery(Qt::ImEnabled).toBool());
    EXPECT_EQ(imQuery(Qt::ImSurroundingText).toString(), qs("漢字かな"));
    // The surrounding text is only the caret's line, and the position counts characters, so 2
    // rather than the 4 bytes.
    EXPECT_EQ(imQuery(Qt::ImCursorPosition).toInt(), 2);
    const QRect r = imQuery(Qt::ImCursorRectangle).toRect();
    const QPoint o = editor.CellOrigin(1, 4);
    // One pixel of slack horizontally; the top must be exact.
    EXPECT_NEAR(r.left(), o.x(), 1);
    EXPECT_EQ(r.top(), o.y());
}

// --- caret, selection, scrolling ----------------------------------------------

TEST_F(TEditorTest, SetSelStartClamps) {
    editor.SetSelStart(5); // empty text: nothing happens
    EXPECT_EQ(editor.CaretOffset(), 0);
    load("ab\r\n漢字\r\n");
    struct Case {
        std::ptrdiff_t given;
        std::ptrdiff_t expected;
        std::ptrdiff_t row;
    } cases[] = {
        {-5, 0, 0}, {0, 0, 0},   {3, 2, 0},    // inside CR LF: before it
        {5, 4, 1},                             // second byte of 漢
        {6, 6, 1},  {10, 10, 2}, {999, 10, 2}, // past the end: the empty row after the break
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        editor.SetSelStart(c.given);
        EXPECT_EQ(editor.CaretOffset(), c.expected);
        EXPECT_EQ(editor.SelLength(), 0);
        EXPECT_EQ(editor.CaretRow(), c.row);
    }
    // The caret on the empty row after the final break has row index RowCount(), one past the last
    // counted row.
    EXPECT_EQ(editor.CaretRow(), editor.RowCount());
}

// SetSelLength(0) collapses to the anchor, not the lower end. Selecting "de" leftward from 7 and
// collapsing returns the caret to 7, not 5.
TEST_F(TEditorTest, SelLengthZeroGoesToWhereTheSelectionBegan) {
    load("abc\r\ndef");
    editor.SetSelStart(4);
    editor.SelectAll();
    EXPECT_EQ(editor.SelStart(), 0);
    EXPECT_EQ(editor.SelLength(), editor.TextLength());
    EXPECT_EQ(editor.SelText(), "abc\r\ndef");
    editor.SetSelLength(0);
    EXPECT_EQ(editor.SelLength(), 0);
    EXPECT_EQ(editor.CaretOffset(), 0);

    editor.SetSelStart(7);
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(editor.SelText(), "de");
    editor.SetSelLength(0);
    EXPECT_EQ(editor.CaretOffset(), 7);
}

TEST_F(TEditorTest, SelTextReadAndWrite) {
    load("abc\r\ndef");
    editor.SetSelStart(2);
    // Shift+Down from column 2 of row 0 ends at column 2 of row 1, offset 7, so the selection
    // spans the line break.
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(editor.SelText(), "c\r\nde");
    editor.SetSelText(sj("漢"));
    EXPECT_EQ(text(), sj("ab漢f"));
    // The 2-byte kanji replaces the 5 selected bytes at offset 2, leaving the caret at 4.
    EXPECT_EQ(editor.CaretOffset(), 4);
    editor.SetSelText(""); // nothing selected: nothing happens
    EXPECT_EQ(text(), sj("ab漢f"));
    // Shift+Left from 4 selects the whole kanji, both bytes; replacing it with "" deletes it.
    key(Qt::Key_Left, Qt::ShiftModifier);
    editor.SetSelText("");
    EXPECT_EQ(text(), "abf");
}

// The visible area reserves 5 pixels at the bottom and half a column at the right, and shown
// scroll bars take their size hints off it. However short the widget, one row is still counted.
TEST_F(TEditorTest, VisibleRowsAndColumnsFollowTheFormulas) {
    editor.resize(500, 300);
    const int top = editor.CellOrigin(editor.TopRow(), 0).y(); // margin area incl. ruler
    const int left = editor.CellOrigin(0, editor.LeftColumn()).x();
    EXPECT_EQ(left, editor.Margin().Left);
    EXPECT_EQ(editor.VisibleRows(), (300 - top - 5) / editor.RowHeight());
    EXPECT_EQ(editor.VisibleColumns(),
              (500 - left - editor.ColumnWidth() / 2) / editor.ColumnWidth());
    editor.SetScrollBars(TScrollStyle::ssBoth);
    const int hbar = editor.horizontalScrollBar()->sizeHint().height();
    const int vbar = editor.verticalScrollBar()->sizeHint().width();
    EXPECT_EQ(editor.VisibleRows(), (300 - top - 5 - hbar) / editor.RowHeight());
    EXPECT_EQ(editor.VisibleColumns(),
              (500 - left - editor.ColumnWidth() / 2 - vbar) / editor.ColumnWidth());
    editor.resize(500, 10);
    EXPECT_EQ(editor.VisibleRows(), 1);
}

// The view is scrolled so the caret sits a third of the way down. For example, with 21 visible
// rows, caret row 200 gives TopRow 193. A caret already in view moves nothing. Near the start,
// TopRow is held at 0.
TEST_F(TEditorTest, ScrollCaretIntoViewPutsTheCaretAThirdDown) {
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "line " + std::to_string(i) + "\r\n";
    editor.Lines().load(many);
    const int rows = editor.VisibleRows();
    ASSERT_GT(rows, 6);
    editor.SetSelStart(editor.RowOffset(200));
    EXPECT_EQ(editor.TopRow(), 0); // SetSelStart alone does not scroll
    editor.ScrollCaretIntoView();
    EXPECT_EQ(editor.TopRow(), 200 - rows / 3);
    // Visible: nothing moves.
    editor.SetSelStart(editor.RowOffset(200 - rows / 3 + 1));
    editor.ScrollCaretIntoView();
    EXPECT_EQ(editor.TopRow(), 200 - rows / 3);
    editor.SetSelStart(editor.RowOffset(2));
    editor.ScrollCaretIntoView();
    EXPECT_EQ(editor.TopRow(), 0); // not less than 0

    // Horizontally the same with columns.
    editor.SetWordWrap(false);
    // With word wrap off, one 600-byte line scrolls by columns: caret 400 gives LeftColumn 400 -
    // VisibleColumns/3.
    editor.Lines().load(std::string(600, 'x'));
    editor.SetSelStart(400);
    editor.ScrollCaretIntoView();
    EXPECT_EQ(editor.LeftColumn(), 400 - editor.VisibleColumns() / 3);
}

TEST_F(TEditorTest, ScrollRowsMovesOneRowAndStopsAtTheEnds) {
    std::string many;
    for (int i = 0; i < 50; ++i)
        many += "x\r\n";
    editor.Lines().load(many);
    // A negative count scrolls toward the end, so TopRow becomes 1. Scrolling back stops at 0, and
    // scrolling forward stops when the empty row after the last break is at the top.
    editor.ScrollRows(-1);
    EXPECT_EQ(editor.TopRow(), 1);
    editor.ScrollRows(1);
    editor.ScrollRows(1);
    EXPECT_EQ(editor.TopRow(), 0);
    for (int i = 0; i < 100; ++i)
        editor.ScrollRows(-1);
    EXPECT_EQ(editor.TopRow(), 50); // the empty row after the final break, at the top
}

TEST_F(TEditorTest, VerticalMovesKeepTheColumnAndNeverSplitACharacter) {
    load("abcdefgh\r\n漢字かな\r\nabcdefgh");
    editor.SetFreeCaret(false);
    // "abcdefgh\r\n" is 10 bytes, so row 1 starts at offset 10; 字 covers its columns 2 and 3.
    editor.SetSelStart(3); // column 3
    key(Qt::Key_Down);
    EXPECT_EQ(editor.CaretOffset(), 10 + 2); // column 2: column 3 is inside 字
    key(Qt::Key_Down);
    EXPECT_EQ(editor.CaretColumn(), 3); // the goal column is kept
    EXPECT_EQ(editor.CaretRow(), 2);
}

// Offset 20 is both the end of row 0 and the start of row 1. End keeps the caret on row 0 at
// column 20, while SetSelStart with the same offset picks row 1.
TEST_F(TEditorTest, EndOfAWrappedRowStaysOnThatRow) {
    editor.SetWrapByte(20);
    load("aaaaaaaaaabbbbbbbbbbcccccccccc");
    ASSERT_EQ(editor.RowCount(), 2);
    editor.SetSelStart(3);
    key(Qt::Key_End);
    EXPECT_EQ(editor.CaretOffset(), 20);
    EXPECT_EQ(editor.CaretRow(), 0);
    EXPECT_EQ(editor.CaretColumn(), 20);
    key(Qt::Key_Home);
    EXPECT_EQ(editor.CaretOffset(), 0);
    editor.SetSelStart(20); // set by offset: the start of the next row
    EXPECT_EQ(editor.CaretRow(), 1);
    EXPECT_EQ(editor.CaretColumn(), 0);
}

// Free caret Right presses stop adding columns at 1001.
TEST_F(TEditorTest, CaretColumnStopsAt1001) {
    load("ab");
    editor.SetSelStart(2);
    for (int i = 0; i < 1100; ++i)
        key(Qt::Key_Right);
    EXPECT_EQ(editor.CaretColumn(), 1001);
}

// With word wrap off, offset 4000 is reported as column 1001, yet typing still inserts at byte
// 4000, and Down still reaches the next line.
TEST_F(TEditorTest, ALongUnwrappedLineKeepsTheColumnLimitAndTakesInput) {
    editor.SetWordWrap(false);
    editor.Lines().load(std::string(5000, 'a') + "\r\nb");
    editor.SetSelStart(4000);
    EXPECT_EQ(editor.CaretRow(), 0);
    EXPECT_EQ(editor.CaretColumn(), 1001);
    type(qs("x"));
    EXPECT_EQ(editor.Lines().byteAt(4000), 'x');
    key(Qt::Key_Down);
    EXPECT_EQ(editor.CaretRow(), 1);
}

// Any wrap change clears undo. Width 10 is raised to 20, so 100 a's fill 5 rows; width 300 is
// lowered to 250. Turning word wrap off leaves one row.
TEST_F(TEditorTest, WrapSettingsRewrapAndDiscardTheHistories) {
    type(QString(100, QChar('a')));
    EXPECT_EQ(editor.RowCount(), 2);
    EXPECT_TRUE(editor.CanUndo());
    editor.SetWrapByte(10);
    EXPECT_EQ(editor.WrapByte(), 20);
    EXPECT_EQ(editor.RowCount(), 5);
    EXPECT_FALSE(editor.CanUndo());
    editor.SetWrapByte(300);
    EXPECT_EQ(editor.WrapByte(), 250);
    type(qs("b"));
    editor.SetWordWrap(false);
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_EQ(editor.RowCount(), 1);
}

// --- clipboard ----------------------------------------------------------------

TEST_F(TEditorTest, ClipboardRoundTripKeepsEveryCharacter) {
    // Copying gives the clipboard Unicode text with LF line ends. A second editor pastes it back
    // to the same Shift-JIS bytes with CR LF, reporting nothing unmappable.
    const char* sample = "①②㈱№ｶﾀｶﾅﾞ髙纊～∥－\r\n次の行\r\n";
    load(sample);
    editor.SelectAll();
    editor.CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), qs("①②㈱№ｶﾀｶﾅﾞ髙纊～∥－\n次の行\n"));

    TEditor other;
    QSignalSpy unmappable(&other, &TEditor::UnmappablePasted);
    other.PasteFromClipboard();
    EXPECT_EQ(other.Lines().wholeText(), sj(sample));
    EXPECT_EQ(unmappable.count(), 0);
}

// CR LF, a lone CR and a lone LF each become CR LF, and the caret ends after the pasted text.
TEST_F(TEditorTest, PasteAcceptsEveryLineEnd) {
    QApplication::clipboard()->setText(qs("a\r\nb\rc\nd"));
    editor.PasteFromClipboard();
    EXPECT_EQ(text(), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(editor.CaretOffset(), editor.TextLength());
}

// Each of the three characters with no Shift-JIS form becomes one replacement mark, the emoji too
// although it is a surrogate pair. The signal carries the count 3.
TEST_F(TEditorTest, PasteReplacesCharactersWithoutShiftJisFormAndReportsThem) {
    QSignalSpy unmappable(&editor, &TEditor::UnmappablePasted);
    QApplication::clipboard()->setText(qs("안녕😀です"));
    editor.PasteFromClipboard();
    EXPECT_EQ(text(), sj("〓〓〓です"));
    ASSERT_EQ(unmappable.count(), 1);
    EXPECT_EQ(unmappable.at(0).at(0).toInt(), 3);
}

// With nothing selected, copy and cut leave "keep" on the clipboard and the text unchanged; an
// empty clipboard pastes nothing.
TEST_F(TEditorTest, CutAndCopyNeedASelection) {
    load("abc");
    QApplication::clipboard()->setText(qs("keep"));
    editor.CopyToClipboard();
    editor.CutToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), qs("keep"));
    EXPECT_EQ(text(), "abc");
    editor.SetSelStart(1);
    key(Qt::Key_Right, Qt::ShiftModifier);
    editor.CutToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), qs("b"));
    EXPECT_EQ(text(), "ac");
    QApplication::clipboard()->clear();
    editor.PasteFromClipboard(); // no text: nothing
    EXPECT_EQ(text(), "ac");
}

// --- drag and drop -----------------------------------------------------------------

TEST_F(TEditorTest, DraggingTheSelectionMovesOrCopiesIt) {
    load("abcdef");
    editor.SetSelStart(1);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier); // "bc"
    // Moving "bc" before offset 5, before f, gives "adebcf", and the selection follows the moved
    // text.
    editor.MoveSelection(5, false);
    EXPECT_EQ(text(), "adebcf");
    EXPECT_EQ(editor.SelText(), "bc");
    // Copying to offset 0 keeps the original; a destination inside the selection, offset 1,
    // changes nothing.
    editor.MoveSelection(0, true);
    EXPECT_EQ(text(), "bcadebcf");
    EXPECT_EQ(editor.SelStart(), 0);
    editor.MoveSelection(1, false); // inside the selection: nothing
    EXPECT_EQ(text(), "bcadebcf");
    // Each move or copy is taken back by one Undo.
    editor.Undo();
    EXPECT_EQ(text(), "adebcf");
    editor.Undo();
    EXPECT_EQ(text(), "abcdef");
}

// Replacing the selection and typing two characters form one undo step, after which there is
// nothing left to undo.
TEST_F(TEditorTest, TypingOverASelectionIsOneUndoStep) {
    load("hello world");
    editor.SetSelStart(0);
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Right, Qt::ShiftModifier);
    type(qs("Jo"));
    EXPECT_EQ(text(), "Jo world");
    editor.Undo();
    EXPECT_EQ(text(), "hello world");
    EXPECT_FALSE(editor.CanUndo());
}

TEST_F(TEditorTest, TextDroppedFromAnotherProgramIsPastedAtTheDropPoint) {
    load("abcd");
    QMimeData mime;
    mime.setText(qs("①"));
    // Half a column left of the centre of column 2 is that column's left edge, so the drop inserts
    // at offset 2.
    const QPointF at = cellCenter(0, 2) - QPoint(editor.ColumnWidth() / 2, 0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(text(), sj("ab①cd"));
}

// --- keys and wheel left to the window -------------------------------------------------

class WheelCatcher : public QWidget {
public:
    // Counts wheel events that the editor lets through to its parent.
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent* e) override {
        ++wheels;
        e->accept();
    }
};

// Ctrl+V, Ctrl+P and Ctrl+Home go to the window's actions once each, and leave the editor's text
// and caret alone. Plain X is still typed at the caret, offset 5. A spontaneous wheel event is
// passed on to the window, and the editor does not scroll.
TEST(TEditorWindowTest, CtrlShortcutsAndTheWheelReachTheWindow) {
    WheelCatcher window;
    auto* layout = new QVBoxLayout(&window);
    auto* editor = new TEditor;
    layout->addWidget(editor);
    int viewer = 0;
    int paste = 0;
    int jumpTop = 0;
    auto* viewerAction = new QAction(&window);
    viewerAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    QObject::connect(viewerAction, &QAction::triggered, [&] { ++viewer; });
    auto* pasteAction = new QAction(&window);
    pasteAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    QObject::connect(pasteAction, &QAction::triggered, [&] { ++paste; });
    auto* topAction = new QAction(&window);
    topAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
    QObject::connect(topAction, &QAction::triggered, [&] { ++jumpTop; });
    window.addActions({viewerAction, pasteAction, topAction});
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    editor->setFocus();
    editor->Lines().load("abc\r\ndef\r\nghi\r\n");
    editor->SetSelStart(5);

    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(viewer, 1);
    EXPECT_EQ(paste, 1);
    EXPECT_EQ(jumpTop, 1);
    EXPECT_EQ(editor->Lines().wholeText(), "abc\r\ndef\r\nghi\r\n");
    EXPECT_EQ(editor->CaretOffset(), 5);
    // Plain typing is the control's even when the window binds a plain key.
    QTest::keyClick(editor, Qt::Key_X);
    // The x lands at offset 5, the start of "def".
    EXPECT_EQ(editor->Lines().wholeText(), "abc\r\nxdef\r\nghi\r\n");

    const QPointF inside(50, 50);
    QWheelEvent wheel(inside, editor->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // As from the window system: only such a wheel event may travel to the parents.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(editor->viewport(), &wheel);
    EXPECT_EQ(window.wheels, 1);
    EXPECT_EQ(editor->TopRow(), 0);
}

// By default Ctrl+Home is left alone. Once SetHandlesCtrlHomeEnd is on, Ctrl+Home goes to offset 0
// and Ctrl+End to the text length, 8.
TEST_F(TEditorTest, AStandAloneControlHandlesCtrlHomeAndEnd) {
    load("abc\r\ndef");
    editor.SetSelStart(5);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(editor.CaretOffset(), 5);
    editor.SetHandlesCtrlHomeEnd(true);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(editor.CaretOffset(), 0);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(editor.CaretOffset(), 8);
}

// --- search and tokens ----------------------------------------------------------------

TEST_F(TEditorTest, FindSelectsTheHitAndGoesOnFromIt) {
    // Matching ignores case unless FindMatchCase is given, so "ABC" at 0 is the first hit. Each
    // search goes on from the current hit. The case-sensitive search skips nothing here and finds
    // 9, the start of the second line, after the 9 bytes of "ABC abc\r\n".
    load("ABC abc\r\nabc");
    EXPECT_TRUE(editor.Find("abc", FindDown));
    EXPECT_TRUE(editor.HasHit());
    EXPECT_EQ(editor.SelStart(), 0);
    EXPECT_EQ(editor.SelLength(), 3);
    EXPECT_TRUE(editor.Find("abc", FindDown));
    EXPECT_EQ(editor.SelStart(), 4);
    EXPECT_TRUE(editor.Find("abc", FindDown | FindMatchCase));
    EXPECT_EQ(editor.SelStart(), 9);
    EXPECT_EQ(editor.CaretRow(), 1);
    // At the last hit a further search fails, and the selection stays where it was.
    EXPECT_FALSE(editor.Find("abc", FindDown)); // no wrap-around: nothing changes
    EXPECT_EQ(editor.SelStart(), 9);
    // Without FindDown the search runs upward from 9 and finds 4.
    EXPECT_TRUE(editor.Find("abc", FindMatchCase)); // up
    EXPECT_EQ(editor.SelStart(), 4);
    key(Qt::Key_Right);
    // Moving the caret clears the hit.
    EXPECT_FALSE(editor.HasHit());
}

TEST_F(TEditorTest, FindScrollsTheHitIntoView) {
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "row\r\n";
    editor.Lines().load(many + "needle\r\n");
    ASSERT_TRUE(editor.Find("needle", FindDown));
    // The hit is on row 200 and is placed a third of the way down, as ScrollCaretIntoView does.
    EXPECT_EQ(editor.TopRow(), 200 - editor.VisibleRows() / 3);
}

TEST_F(TEditorTest, TokenAtCaret) {
    // The URL covers offsets 4 to 26, the 2-byte comma 27 to 28, and the mail address starts at
    // 37.
    load("see http://example.jp/a?b=1、or mail taro@example.co.jp now");
    struct Case {
        std::ptrdiff_t offset;
        TTokenKind kind;
        const char* token;
    } cases[] = {
        {6, TTokenKind::TokenUrl, "http://example.jp/a?b=1"},
        {26, TTokenKind::TokenUrl, "http://example.jp/a?b=1"}, // its last character
        {40, TTokenKind::TokenMail, "taro@example.co.jp"},
        {1, TTokenKind::TokenOther, "see"},
    };
    const std::string comma = sj("、");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        editor.SetSelStart(c.offset);
        EXPECT_EQ(editor.TokenKindAtCaret(), c.kind);
        EXPECT_EQ(editor.TokenAtCaret(), c.token);
    }
    // The URL stops before the comma although no space follows it; the comma is a token of its
    // own.
    editor.SetSelStart(27); // after the URL stands "、"
    EXPECT_EQ(editor.TokenKindAtCaret(), TTokenKind::TokenOther);
    EXPECT_EQ(editor.TokenAtCaret(), comma);
}

// --- events ------------------------------------------------------------------------

TEST_F(TEditorTest, EventsFollowChangesAndMoves) {
    // Loading text gives at least one OnChange and exactly one OnCaretMoved. Down moves without
    // changing.
    QSignalSpy changes(&editor, &TEditor::OnChange);
    QSignalSpy moves(&editor, &TEditor::OnCaretMoved);
    load("abc\r\ndef");
    EXPECT_GE(changes.count(), 1);
    // A new text places the caret at its start, also when it stood there before,
    // so the status bar follows the new text.
    EXPECT_EQ(moves.count(), 1);
    load("ghi");
    EXPECT_EQ(moves.count(), 2);
    load("abc\r\ndef");
    changes.clear();
    moves.clear();
    type(qs("x"));
    EXPECT_GE(changes.count(), 1);
    EXPECT_GE(moves.count(), 1);
    changes.clear();
    moves.clear();
    key(Qt::Key_Down);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(moves.count(), 1);
    // Text inserted by the window through Lines() before the caret moves it along.
    editor.SetSelStart(6);
    // Two bytes inserted before the caret shift it to 8.
    editor.Lines().insert(0, "xy");
    EXPECT_EQ(editor.CaretOffset(), 8);
    changes.clear();
    // A line deleted by the window through Lines() moves the caret along.
    editor.Lines().deleteLine(0);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(text(), "def");
    EXPECT_EQ(editor.CaretOffset(), 0);
    EXPECT_TRUE(editor.Modified());
}

// The handler reads the caret when OnDblClick fires, and by then it already stands at column 8,
// inside the URL that starts at 4.
TEST_F(TEditorTest, DoubleClickMovesTheCaretFirst) {
    load("abc http://example.jp/ def");
    std::ptrdiff_t caretSeen = -1;
    TTokenKind kindSeen = TTokenKind::TokenOther;
    QObject::connect(&editor, &TEditor::OnDblClick, [&] {
        caretSeen = editor.CaretOffset();
        kindSeen = editor.TokenKindAtCaret();
    });
    QTest::mouseDClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier,
                       editor.CellOrigin(0, 8) + QPoint(2, editor.RowHeight() / 2));
    EXPECT_EQ(caretSeen, 8);
    EXPECT_EQ(kindSeen, TTokenKind::TokenUrl);
}

// Each point is one pixel right of a cell's left edge. The press lands at offset 1 and the release
// at column 3 of row 1, offset 11, selecting "bcdef\r\nghi".
TEST_F(TEditorTest, MouseClickAndDragSelect) {
    load("abcdef\r\nghijkl");
    QTest::mousePress(editor.viewport(), Qt::LeftButton, Qt::NoModifier,
                      cellCenter(0, 1) - QPoint(editor.ColumnWidth() / 2 - 1, 0));
    QTest::mouseMove(editor.viewport(), cellCenter(1, 3) - QPoint(editor.ColumnWidth() / 2 - 1, 0));
    // A move event that carries the held left button in its buttons.
    QMouseEvent move(QEvent::MouseMove, cellCenter(1, 3) - QPoint(editor.ColumnWidth() / 2 - 1, 0),
                     editor.viewport()->mapToGlobal(cellCenter(1, 3)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &move);
    QTest::mouseRelease(editor.viewport(), Qt::LeftButton, Qt::NoModifier,
                        cellCenter(1, 3) - QPoint(editor.ColumnWidth() / 2 - 1, 0));
    EXPECT_EQ(editor.SelText(), "bcdef\r\nghi");
}

// --- painting ----------------------------------------------------------------------------

// Whether the cell's pixels include `color` (within a small tolerance for antialiasing).
int countColor(const QImage& img, const QRect& r, QColor color, int tolerance = 24) {
    // Counts pixels whose red, green and blue each lie within tolerance of the colour; a tolerance
    // of 0 demands an exact match.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) <= tolerance &&
                std::abs(c.green() - color.green()) <= tolerance &&
                std::abs(c.blue() - color.blue()) <= tolerance)
                ++n;
        }
    return n;
}

// ① and the half-width kana are expected in red, the URL and mail address in their own colours,
// and plain kanji in silver, all on the dark green background.
TEST_F(TEditorTest, PaintsEveryClassInItsColour) {
    // Columns: ① 0-1, ｶﾀｶﾅ 3-6, URL 8-25, 漢字 27-30, mail 32-.
    load("① ｶﾀｶﾅ http://example.jp/ab 漢字 a@b.jp");
    editor.SetSelStart(editor.TextLength());
    editor.clearFocus();
    QImage img(editor.size(), QImage::Format_RGB32);
    editor.render(&img);
    const auto cells = [&](int column, int columns) {
        const QPoint o = editor.CellOrigin(0, column);
        return QRect(o.x(), o.y(), columns * editor.ColumnWidth(), editor.RowHeight());
    };
    const QColor background(0, 0x40, 0);
    const QColor red(255, 0, 0);
    const QColor url(0x80, 0xFF, 0xFF);
    const QColor mail(0xFF, 0x80, 0x80);
    const QColor silver(0xC0, 0xC0, 0xC0);
    EXPECT_GT(countColor(img, cells(0, 2), red), 10);  // ①
    EXPECT_GT(countColor(img, cells(3, 4), red), 10);  // ｶﾀｶﾅ
    EXPECT_GT(countColor(img, cells(8, 18), url), 20); // the URL
    EXPECT_EQ(countColor(img, cells(8, 18), red), 0);
    EXPECT_GT(countColor(img, cells(32, 6), mail), 10);   // the mail address
    EXPECT_GT(countColor(img, cells(27, 4), silver), 10); // plain kanji in the font colour
    EXPECT_EQ(countColor(img, cells(27, 4), red), 0);
    // The one-column space at column 2 must hold more than ten rows' worth of pure background
    // pixels.
    EXPECT_GT(countColor(img, cells(2, 1), background, 0), editor.ColumnWidth() * 10);
    // Far right of the text: only background.
    const QRect empty = cells(60, 2);
    // Column 60 lies past the text, so every pixel there is background.
    EXPECT_EQ(countColor(img, empty, background, 0), empty.width() * empty.height());
}

TEST_F(TEditorTest, CopiedTextCellsPaintWhatDrawnGlyphsPaint) {
    // On an image of pixel ratio 2 the control copies text cells made at that
    // ratio; on a plain image under a painter that scales by 2 it draws every
    // glyph. Both frames must match pixel for pixel, in every colour class, in the
    // selection and in a bold face.
    load("① ｶﾀｶﾅ http://example.jp/ab 漢字かな\tTab a@b.jp\n"
         "W the quick brown fox ＡＢＣ ｱｲｳ ㈱ end\n選択された行");
    editor.SetSelStart(editor.TextLength() - 8);
    editor.SetSelLength(5);
    // Cells are requested by the first render, made during processEvents, and copied by the second
    // render.
    editor.hide(); // no frame on screen between these, which would want cells of its own
    for (const bool bold : {false, true}) {
        QFont font = editor.EditorFont();
        font.setBold(bold);
        editor.SetEditorFont(font);
        QImage cells(editor.size() * 2, QImage::Format_RGB32);
        cells.setDevicePixelRatio(2);
        editor.render(&cells);
        // The cells are made between frames, a few at a time.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1000);
        editor.render(&cells);
        QImage glyphs(editor.size() * 2, QImage::Format_RGB32);
        {
            QPainter p(&glyphs);
            p.scale(2, 2);
            editor.render(&p);
        }
        // The ratio is reset to 1 before comparing with the image painted through a scaling
        // painter.
        cells.setDevicePixelRatio(1);
        EXPECT_EQ(cells, glyphs) << (bold ? "bold" : "regular");
    }
}

TEST_F(TEditorTest, CopiedTextCellsStayInsideWhatIsRepainted) {
    // Cells are written into the image past the painter; a repaint of part of the
    // pane, cutting through glyphs, must still leave every other pixel alone.
    load("漢字かなカナ abc ＡＢＣ ①②\n二行目の漢字とかな\n三行目");
    editor.hide();
    QImage full(editor.size(), QImage::Format_RGB32);
    editor.render(&full);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1000); // the cells are made
    // The second render copies the cells made in between, so the reference image already uses
    // them.
    editor.render(&full);
    const QPoint cell = editor.CellOrigin(0, 3) + QPoint(editor.ColumnWidth() / 2, 3);
    const QRect parts[] = {
        QRect(cell, QSize(editor.ColumnWidth() * 5, editor.RowHeight())), // halves of glyphs
        QRect(cell, QSize(3, 3)),                                         // inside one glyph
    };
    for (const QRect& part : parts) {
        SCOPED_TRACE(part.width());
        QImage img(editor.size(), QImage::Format_RGB32);
        img.fill(Qt::magenta);
        // Only the part is rendered. Inside it every pixel must match the full render; outside it
        // the magenta must stay untouched.
        editor.render(&img, part.topLeft(), QRegion(part));
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb expected =
                    part.contains(x, y) ? full.pixel(x, y) : QColor(Qt::magenta).rgb();
                ASSERT_EQ(img.pixel(x, y), expected) << x << "," << y;
            }
    }
}

// A Find hit paints its cells yellow. Once the caret moves, the hit is gone and the selection
// colour shows.
TEST_F(TEditorTest, PaintsTheSelectionAndTheHit) {
    load("abc def ghi");
    editor.clearFocus();
    const auto cellRect = [&](int column) {
        const QPoint o = editor.CellOrigin(0, column);
        return QRect(o.x(), o.y(), editor.ColumnWidth(), editor.RowHeight());
    };
    ASSERT_TRUE(editor.Find("def", FindDown));
    QImage img(editor.size(), QImage::Format_RGB32);
    editor.render(&img);
    const QColor yellow(255, 255, 0);
    EXPECT_GT(countColor(img, cellRect(5), yellow, 0), editor.ColumnWidth() * 5);
    EXPECT_EQ(countColor(img, cellRect(1), yellow, 0), 0);

    editor.SetSelStart(0);
    key(Qt::Key_Right, Qt::ShiftModifier);
    // Settings colours keep red in the low byte, so this value paints as red 0x80, green 0x80,
    // blue 0xFF.
    editor.ViewColors().Select.BkColor = 0x00FF8080; // the settings' default
    editor.ApplySettings();
    editor.render(&img);
    EXPECT_GT(countColor(img, cellRect(0), QColor(0x80, 0x80, 0xFF), 0), editor.ColumnWidth() * 5);
    EXPECT_EQ(countColor(img, cellRect(5), yellow, 0), 0);
}

} // namespace
} // namespace sorvin

namespace sorvin {
namespace {

// A new width on a large text: the screen is wrapped at once and stays on the
// text it showed; the rest arrives from the worker without moving that text.
TEST_F(TEditorTest, ANewWidthOnALargeTextKeepsTheScreenWhileTheRestIsRewrapped) {
    std::string text;
    // The text is at least three times the size at which the layout rewraps in the background. Its
    // lines carry 0 to 210 x's, so each width gives many different row counts.
    for (int i = 0; text.size() < 3 * static_cast<std::size_t>(WrapLayout::kBackgroundRebuildFrom);
         ++i)
        text += std::to_string(i) + std::string(static_cast<std::size_t>(i % 211), 'x') + "\r\n";
    editor.Lines().load(text);
    // SettleRows waits until the rows are final before the view is positioned.
    editor.SettleRows();
    editor.SetWrapByte(60);
    editor.SettleRows();
    const std::ptrdiff_t line = editor.Lines().lineCount() / 2;
    // A negative count scrolls toward the end, so this puts the middle line's first row at the
    // top.
    editor.ScrollRows(-static_cast<int>(editor.LineToRow(line))); // that line at the top
    ASSERT_EQ(editor.RowToLine(editor.TopRow()), line);
    const std::ptrdiff_t topOffset = editor.RowOffset(editor.TopRow());

    QSignalSpy rowsChanged(&editor, &TEditor::RowsChanged);
    editor.SetWrapByte(23);
    // Right after the width change, the row count is still an estimate while the top row keeps
    // showing the same byte offset.
    EXPECT_TRUE(editor.Layout().rowsEstimated());
    EXPECT_EQ(editor.RowOffset(editor.TopRow()), topOffset);
    // Waits up to 20 seconds for the background rewrap to finish; the top row must still show the
    // same offset afterwards.
    QTRY_VERIFY_WITH_TIMEOUT(!editor.Layout().rowsEstimated(), 20000);
    EXPECT_EQ(editor.RowOffset(editor.TopRow()), topOffset);
    EXPECT_GE(rowsChanged.count(), 1);

    TextBuffer copy;
    copy.load(text);
    WrapLayout fresh(copy);
    // Setting the threshold above the text length makes this layout wrap all at once, giving the
    // reference row count and row of the line.
    fresh.setBackgroundRebuildFrom(copy.length() + 1);
    fresh.setWrapByte(23);
    EXPECT_EQ(editor.RowCount(), fresh.rowCount());
    EXPECT_EQ(editor.TopRow(), fresh.lineToRow(line));
}

} // namespace
} // namespace sorvin
