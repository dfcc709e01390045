#include "editor/WrapLayout.h"

#include <gtest/gtest.h>

#include <mutex>
#include <random>

using namespace sorvin;

namespace {

const std::string kMaru = "\x81\x42";  // 。
const std::string kOpen = "\x81\x75";  // 「
const std::string kClose = "\x81\x76"; // 」
const std::string kChoon = "\x81\x5B"; // ー
const std::string kA = "\x82\xA0";     // あ

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Row texts of a one-line document.
std::vector<std::string> rowsOf(const std::string& line, int width = 80) {
    TextBuffer b;
    b.load(line);
    WrapLayout layout(b);
    layout.setWrapByte(width);
    std::vector<std::string> rows;
    for (std::ptrdiff_t r = 0; r < layout.rowCount(); ++r)
        rows.push_back(b.text(layout.rowStart(r), layout.rowEnd(r)));
    return rows;
}

} // namespace

TEST(WrapLayout, JapaneseLineBreakingRules) {
    struct Case {
        const char* what;
        std::string line;
        std::vector<std::string> rows;
    } cases[] = {
        {"exactly 80 columns is one row", std::string(80, 'a'), {std::string(80, 'a')}},
        {"81 letters are two rows", std::string(81, 'a'), {std::string(80, 'a'), "a"}},
        {"a full stop hangs, no empty row follows",
         std::string(79, 'a') + kMaru,
         {std::string(79, 'a') + kMaru}},
        {"a double-byte character is not cut in two",
         std::string("a").append(repeat(kA, 40)),
         {std::string("a").append(repeat(kA, 39)), kA}},
        {"punctuation hangs up to 3 columns past the width",
         std::string(79, 'a') + "\x81\x41" + kMaru + "b",
         {std::string(79, 'a') + "\x81\x41" + kMaru, "b"}},
        {"hung punctuation gives way when a follow character comes next",
         std::string(80, 'a') + kMaru + kMaru + "b",
         {std::string(79, 'a'), "a" + kMaru + kMaru + "b"}},
        {"an opening bracket moves to the next row",
         std::string(78, 'a') + kOpen + "bc",
         {std::string(78, 'a'), kOpen + "bc"}},
        {"the cut moves back only past column 64",
         std::string(60, 'a') + repeat(kOpen, 10) + "bcd",
         {std::string(60, 'a') + repeat(kOpen, 2), repeat(kOpen, 8) + "bcd"}},
        {"closing bracket and long vowel do not start a row",
         std::string(76, 'a') + kA + kClose + kChoon + "xy",
         {std::string(76, 'a'), kA + kClose + kChoon + "xy"}},
        {"a follow character at the very end (fewer than 2 bytes after) stays",
         std::string(80, 'a') + ")",
         {std::string(80, 'a'), ")"}},
        {"tabs stop every 8 columns", "\t\t\t\t\t\t\t\t\t\tx", {"\t\t\t\t\t\t\t\t\t\t", "x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowsOf(c.line), c.rows) << c.what;
}

TEST(WrapLayout, TabNeverPassesTheRowEnd) {
    // Width 22: a tab at column 20 reaches 22, not 24.
    TextBuffer b;
    b.load(std::string(20, 'a') + "\tb");
    WrapLayout layout(b);
    layout.setWrapByte(22);
    EXPECT_EQ(layout.rowCount(), 2);
    EXPECT_EQ(layout.rowWidth(0), 22);
    EXPECT_EQ(layout.columnOf(0, 21), 22);
    EXPECT_EQ(layout.positionOf(21).row, 1); // the caret after the tab starts the next row
}

TEST(WrapLayout, WrapWidthIsClampedAndRewrapDiscardsHistories) {
    TextBuffer b;
    WrapLayout layout(b);
    struct Case {
        int set, got;
    } cases[] = {{10, 20}, {300, 250}, {20, 20}, {250, 250}, {81, 81}};
    for (const auto& c : cases) {
        layout.setWrapByte(c.set);
        EXPECT_EQ(layout.wrapByte(), c.got);
    }
    b.insert(0, "abc");
    ASSERT_TRUE(b.canUndo());
    layout.setWrapByte(40);
    EXPECT_FALSE(b.canUndo());
    b.insert(0, "x");
    layout.setWordWrap(false);
    EXPECT_FALSE(b.canUndo());
}

TEST(WrapLayout, RowMappingWithWrappingOnAndOff) {
    TextBuffer b;
    b.load(std::string(100, 'a') + "\r\nshort\r\n" + std::string(170, 'b'));
    WrapLayout layout(b);
    // Rows: 0-1 line 0, 2 line 1, 3-5 line 2.
    EXPECT_EQ(layout.rowCount(), 6);
    struct Case {
        std::ptrdiff_t row, line, offset;
        WrapLayout::RowEnding ending;
    } cases[] = {
        {0, 0, 0, WrapLayout::RowEnding::Wrap},        {1, 0, 80, WrapLayout::RowEnding::LineBreak},
        {2, 1, 102, WrapLayout::RowEnding::LineBreak}, {3, 2, 109, WrapLayout::RowEnding::Wrap},
        {5, 2, 269, WrapLayout::RowEnding::EndOfText},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layout.rowToLine(c.row), c.line);
        EXPECT_EQ(layout.rowOffset(c.row), c.offset);
        EXPECT_EQ(layout.rowEnding(c.row), c.ending);
    }
    EXPECT_EQ(layout.lineToRow(2), 3);
    EXPECT_EQ(layout.lineToRow(3), 6); // the line count gives the row count
    EXPECT_EQ(layout.rowOffset(6), -1);
    layout.setWordWrap(false);
    EXPECT_EQ(layout.rowCount(), 3);
    EXPECT_EQ(layout.lineToRow(2), 2);
    EXPECT_EQ(layout.rowOffset(2), 109);
}

TEST(WrapLayout, EmptyTextAndFinalLineBreak) {
    TextBuffer b;
    WrapLayout layout(b);
    EXPECT_EQ(layout.rowCount(), 0);
    EXPECT_EQ(layout.rowOffset(0), -1);
    EXPECT_EQ(layout.lineToRow(0), 0);
    b.load("ab\r\n");
    EXPECT_EQ(layout.rowCount(), 1);
    EXPECT_EQ(layout.positionOf(4).row, 1); // the empty row after the final break
    EXPECT_EQ(layout.positionOf(4).column, 0);
    EXPECT_EQ(layout.lineToRow(1), 1);
}

TEST(WrapLayout, CaretPositionAndClamping) {
    TextBuffer b;
    b.load(std::string(80, 'a') + kA + "\tz\r\nq");
    WrapLayout layout(b);
    // Offset 80 starts the second row.
    EXPECT_EQ(layout.positionOf(80).row, 1);
    EXPECT_EQ(layout.positionOf(80).column, 0);
    EXPECT_EQ(layout.positionOf(82).column, 2);
    EXPECT_EQ(layout.positionOf(83).column, 8); // after the tab
    struct Case {
        std::ptrdiff_t in, out;
    } cases[] = {{-5, 0}, {81, 80}, {85, 84}, {86, 86}, {1000, 87}};
    for (const auto& c : cases)
        EXPECT_EQ(layout.clampOffset(c.in), c.out) << c.in;
    int reached = 0;
    EXPECT_EQ(layout.offsetAt(1, 1, false, &reached), 80);
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(layout.offsetAt(1, 1, true, &reached), 82);
    EXPECT_EQ(layout.offsetAt(1, 4, true, &reached), 82); // nearer to the tab's start
    EXPECT_EQ(layout.offsetAt(1, 5, true, &reached), 83); // the middle goes on
    EXPECT_EQ(layout.offsetAt(1, 99, false, &reached), 84);
}

// After any run of edits the incremental rows equal a fresh layout of the same text.
TEST(WrapLayout, IncrementalRowsMatchAFreshLayout) {
    std::mt19937 rng(11);
    const std::string pieces[] = {"a", "\r\n", kA, kMaru, kOpen, std::string(90, 'w'), "\t"};
    TextBuffer b;
    WrapLayout layout(b);
    layout.setWrapByte(24);
    for (int step = 0; step < 2000; ++step) {
        const std::ptrdiff_t len = b.length();
        if (len == 0 || rng() % 3 != 0) {
            const std::ptrdiff_t pos = layout.clampOffset(rng() % (len + 1));
            b.insert(pos, pieces[rng() % std::size(pieces)]);
        } else {
            const std::ptrdiff_t from = layout.clampOffset(rng() % len);
            const std::ptrdiff_t to = layout.clampOffset(from + rng() % 6);
            b.erase(from, to);
        }
        if (step % 50 == 0) {
            TextBuffer copy;
            copy.load(b.wholeText());
            WrapLayout fresh(copy);
            fresh.setWrapByte(24);
            ASSERT_EQ(layout.rowCount(), fresh.rowCount());
            for (std::ptrdiff_t r = 0; r < fresh.rowCount(); ++r) {
                ASSERT_EQ(layout.rowOffset(r), fresh.rowOffset(r));
                ASSERT_EQ(layout.rowToLine(r), fresh.rowToLine(r));
            }
        }
    }
}

namespace {

// Every row of `layout` against a layout built from scratch over the same text.
void expectSameRowsAsAFreshWrap(const TextBuffer& b, const WrapLayout& layout, int width,
                                const std::string& what) {
    TextBuffer copy;
    WrapLayout fresh(copy);
    fresh.setBackgroundRebuildFrom(TextBuffer::kMaxLength); // wrapped at once, whatever the size
    fresh.setWrapByte(width);
    copy.load(b.wholeText());
    ASSERT_EQ(layout.rowCount(), fresh.rowCount()) << what;
    for (std::ptrdiff_t r = 0; r < fresh.rowCount(); ++r) {
        ASSERT_EQ(layout.rowOffset(r), fresh.rowOffset(r)) << what << " row " << r;
        ASSERT_EQ(layout.rowToLine(r), fresh.rowToLine(r)) << what << " row " << r;
    }
    for (std::ptrdiff_t line = 0; line < b.lineCount(); ++line)
        ASSERT_EQ(layout.lineToRow(line), fresh.lineToRow(line)) << what << " line " << line;
}

} // namespace

// Long lines keep their rows between edits and re-wrap only near the edit; the
// rows must still be exactly those of a full wrap, at the cut's kinsoku
// characters and double-byte characters included.
TEST(WrapLayout, EditsInLongLinesMatchAFullWrap) {
    const std::string kTouten = "\x81\x41"; // 、
    const std::string pieces[] = {"a",
                                  "bc",
                                  kA,
                                  kA + kA,
                                  kMaru,
                                  kTouten,
                                  kOpen,
                                  kClose,
                                  kChoon,
                                  "\t",
                                  "\r\n",
                                  "x\r\ny",
                                  kA + "\r\n" + kOpen,
                                  "(",
                                  "\xB1",
                                  std::string(300, 'w')};
    struct Case {
        const char* what;
        int width;
        unsigned seed;
    } cases[] = {
        {"width 20", 20, 1}, {"width 24", 24, 2}, {"width 80", 80, 3}, {"width 250", 250, 4}};
    for (const auto& c : cases) {
        std::mt19937 rng(c.seed);
        // Two long lines of mixed text between short ones.
        std::string text = "head\r\n";
        for (int line = 0; line < 2; ++line) {
            for (int i = 0; i < 3000; ++i)
                text += pieces[rng() % 9 == 0 ? 9 : rng() % 9];
            text += "\r\nshort\r\n";
        }
        TextBuffer b;
        b.load(text);
        WrapLayout layout(b);
        layout.setWrapByte(c.width);
        for (int step = 0; step < 600; ++step) {
            const std::ptrdiff_t len = b.length();
            const unsigned kind = rng() % 10;
            if (kind < 6 || len == 0) {
                const std::ptrdiff_t pos = layout.clampOffset(rng() % (len + 1));
                b.insert(pos, pieces[rng() % std::size(pieces)]);
            } else {
                const std::ptrdiff_t from = layout.clampOffset(rng() % len);
                // Mostly a character or two; now and then a stretch over line breaks.
                const std::ptrdiff_t span = kind == 9 && rng() % 3 == 0 ? rng() % 9000 : rng() % 5;
                b.erase(from, layout.clampOffset(from + span));
            }
            expectSameRowsAsAFreshWrap(b, layout, c.width,
                                       std::string(c.what) + " step " + std::to_string(step));
            if (HasFatalFailure())
                return;
        }
        // Undo runs the same edits backwards.
        while (b.canUndo())
            b.undo();
        expectSameRowsAsAFreshWrap(b, layout, c.width, std::string(c.what) + " after undo");
    }
}

// A line break typed in a long line changes the cut of the row before it: the
// closing bracket that pushed that cut back now starts the next line.
TEST(WrapLayout, LineBreakInALongLineMovesTheCutBeforeIt) {
    const std::string head(4980, 'a'); // 249 rows of 20
    TextBuffer b;
    b.load(head + std::string(18, 'a') + kA + kClose + std::string(5000, 'z'));
    WrapLayout layout(b);
    layout.setWrapByte(20);
    EXPECT_EQ(layout.rowOffset(250), 4980 + 18); // "あ" went down with "」"
    b.insert(4980 + 20, "\r\n");
    expectSameRowsAsAFreshWrap(b, layout, 20, "break after the kana");
    EXPECT_EQ(layout.lineToRow(1), 250); // the first line ends with a full row
}

// --- the background re-wrap

namespace {

// Lines of every kind: short ones, empty ones, kinsoku characters at the cut,
// tabs, and lines long enough to keep row tables.
std::string mixedText(unsigned seed, int lines) {
    std::mt19937 rng(seed);
    const std::string pieces[] = {"a", "bc ", kA, kMaru, kOpen, kClose, kChoon, "\t", "\xB1"};
    std::string text;
    for (int i = 0; i < lines; ++i) {
        const int length = i % 97 == 5 ? 6000 : static_cast<int>(rng() % 150);
        for (int n = 0; n < length;)
            n += static_cast<int>((text += pieces[rng() % std::size(pieces)], 1));
        text += "\r\n";
    }
    return text;
}

// The rows of one line, read through the layout, against a wrap of that line alone.
void expectExactLine(const TextBuffer& b, const WrapLayout& layout, std::ptrdiff_t line,
                     const std::string& what) {
    const std::ptrdiff_t first = layout.lineToRow(line);
    ASSERT_EQ(layout.rowToLine(first), line) << what;
    std::vector<std::int32_t> starts;
    if (layout.wordWrap())
        rowStarts(b.lineView(line), layout.rules(), starts);
    else
        starts = {0};
    ASSERT_EQ(layout.lineToRow(line + 1) - first, static_cast<std::ptrdiff_t>(starts.size()))
        << what << " line " << line;
    for (std::size_t k = 0; k < starts.size(); ++k)
        ASSERT_EQ(layout.rowStart(first + static_cast<std::ptrdiff_t>(k)),
                  b.lineStart(line) + starts[k])
            << what << " line " << line << " row " << k;
}

// Waits for the worker and takes its rows.
void settle(WrapLayout& layout) {
    layout.finishRebuild();
    layout.adoptRebuiltRows();
    ASSERT_FALSE(layout.rowsEstimated());
}

} // namespace

TEST(WrapLayoutRebuild, WidthChangesEndInTheRowsOfAFullWrap) {
    struct Case {
        const char* what;
        bool wrapOn;
        std::vector<int> widths; // set one after another without waiting
    } cases[] = {{"one width", true, {37}},
                 {"two in a row", true, {60, 21}},
                 {"back to the first", true, {50, 80}},
                 {"wrap switched off", false, {80}}};
    for (const auto& c : cases) {
        TextBuffer b;
        b.load(mixedText(5, 600));
        WrapLayout layout(b);
        layout.setBackgroundRebuildFrom(0);
        for (int width : c.widths)
            layout.setWrapByte(width);
        layout.setWordWrap(c.wrapOn);
        EXPECT_TRUE(layout.rowsEstimated()) << c.what;
        settle(layout);
        if (c.wrapOn) {
            expectSameRowsAsAFreshWrap(b, layout, c.widths.back(), c.what);
        } else {
            ASSERT_EQ(layout.rowCount(), b.lineCount()) << c.what;
            EXPECT_EQ(layout.rowOffset(b.lineCount() - 1), b.lineStart(b.lineCount() - 1));
        }
    }
}

// Until the worker is done, the lines that are asked for are wrapped exactly at
// once, whatever the estimates around them.
TEST(WrapLayoutRebuild, LinesAskedForAreExactBeforeTheWorkerEnds) {
    const std::string text = mixedText(6, 800);
    TextBuffer b;
    b.load(text);
    WrapLayout layout(b);
    layout.setBackgroundRebuildFrom(0);
    layout.setWrapByte(33);
    TextBuffer copy;
    copy.load(text);
    WrapLayout fresh(copy);
    fresh.setWrapByte(33);
    for (std::ptrdiff_t line : {400, 5, 102, 799, 0, 400}) {
        const std::ptrdiff_t first = layout.lineToRow(line);
        ASSERT_EQ(layout.rowToLine(first), line);
        const std::ptrdiff_t freshFirst = fresh.lineToRow(line);
        const std::ptrdiff_t rows = fresh.lineToRow(line + 1) - freshFirst;
        for (std::ptrdiff_t k = 0; k < rows; ++k) {
            ASSERT_EQ(layout.rowStart(first + k), fresh.rowStart(freshFirst + k)) << line;
            ASSERT_EQ(layout.rowEnding(first + k), fresh.rowEnding(freshFirst + k)) << line;
        }
        // The row after the line's last is the next line's first.
        EXPECT_EQ(layout.rowToLine(first + rows), line + 1);
        const std::ptrdiff_t middle = (b.lineStart(line) + b.lineEnd(line)) / 2;
        const auto p = layout.positionOf(middle);
        const auto q = fresh.positionOf(middle);
        EXPECT_EQ(p.row - first, q.row - freshFirst);
        EXPECT_EQ(p.column, q.column);
    }
    settle(layout);
    expectSameRowsAsAFreshWrap(b, layout, 33, "after the worker");
}

// Edits, new widths and a new text while the worker runs: it starts again each
// time, and the rows it hands over are those of a full wrap of the final text.
TEST(WrapLayoutRebuild, ChangesDuringTheRebuildRestartIt) {
    const std::string pieces[] = {"x", kA, kMaru, kOpen, "\r\n", "y\r\nz", std::string(5000, 'w')};
    std::mt19937 rng(9);
    TextBuffer b;
    b.load(mixedText(7, 700));
    WrapLayout layout(b);
    layout.setBackgroundRebuildFrom(0);
    int width = 40;
    int readyCalls = 0;
    std::mutex readyMutex;
    layout.setRowsReadyCallback([&] {
        const std::lock_guard lock(readyMutex);
        ++readyCalls;
    });
    for (int step = 0; step < 300; ++step) {
        const unsigned kind = rng() % 20;
        const std::ptrdiff_t len = b.length();
        if (kind == 0) {
            width = 20 + static_cast<int>(rng() % 100);
            layout.setWrapByte(width);
        } else if (kind == 1 && step % 3 == 0) {
            b.load(mixedText(rng(), 300 + static_cast<int>(rng() % 300)));
        } else if (kind < 12 || len == 0) {
            b.insert(layout.clampOffset(rng() % (len + 1)), pieces[rng() % std::size(pieces)]);
        } else {
            const std::ptrdiff_t from = layout.clampOffset(rng() % len);
            b.erase(from, layout.clampOffset(from + rng() % (kind == 19 ? 9000 : 4)));
        }
        // The lines of a screen in the middle are read while the worker runs: each
        // must be exact however the edits before it moved it.
        const std::ptrdiff_t top = b.lineCount() / 2;
        for (std::ptrdiff_t line = top; line < std::min(top + 40, b.lineCount() - 1); ++line) {
            expectExactLine(b, layout, line, std::string("step ") + std::to_string(step));
            if (HasFatalFailure())
                return;
        }
        if (step % 25 == 24) {
            settle(layout);
            expectSameRowsAsAFreshWrap(b, layout, width, std::string("step ") + std::to_string(step));
            if (HasFatalFailure())
                return;
            layout.setWrapByte(width == 20 ? 21 : width - 1); // a new rebuild to disturb
            width = layout.wrapByte();
        }
    }
    settle(layout);
    expectSameRowsAsAFreshWrap(b, layout, width, "at the end");
    const std::lock_guard lock(readyMutex);
    EXPECT_GT(readyCalls, 0);
}

// A text past the threshold is wrapped in the background from the load on.
TEST(WrapLayoutRebuild, ALargeTextLoadsWithEstimatedRows) {
    TextBuffer b;
    WrapLayout layout(b);
    layout.setBackgroundRebuildFrom(1000);
    const std::string text = mixedText(8, 300);
    b.load(text);
    EXPECT_TRUE(layout.rowsEstimated());
    EXPECT_EQ(layout.rowOffset(layout.lineToRow(150)), b.lineStart(150));
    settle(layout);
    expectSameRowsAsAFreshWrap(b, layout, 80, "loaded");
    b.load("short");
    EXPECT_FALSE(layout.rowsEstimated());
    EXPECT_EQ(layout.rowCount(), 1);
    // Without wrapping a line is a row: a large text has nothing to estimate.
    layout.setWordWrap(false);
    b.load(text);
    EXPECT_FALSE(layout.rowsEstimated());
    EXPECT_EQ(layout.rowCount(), 300);
    EXPECT_EQ(layout.rowOffset(299), b.lineStart(299));
}

// A bulk edit while rows are estimated (a replacement over the whole text) makes
// many lines exact one by one; past a bound the rest is wrapped at once, so each
// edit stays cheap, and the rows are those of a full wrap.
TEST(WrapLayoutRebuild, ABulkEditWhileEstimatedEndsInExactRows) {
    TextBuffer b;
    b.load(mixedText(10, 3 * static_cast<int>(WrapLayout::kMaxSettledSlots)));
    WrapLayout layout(b);
    layout.setBackgroundRebuildFrom(0);
    // The worker is never started: only the edits make lines exact.
    layout.setRebuildScheduler([] {});
    layout.setWrapByte(31);
    for (std::ptrdiff_t line = 0; line < b.lineCount() - 1 && layout.rowsEstimated(); ++line)
        b.insert(b.lineStart(line), "x");
    EXPECT_FALSE(layout.rowsEstimated());
    expectSameRowsAsAFreshWrap(b, layout, 31, "after the bulk edit");
}
