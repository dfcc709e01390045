/*
 * Checks PrintLayout, which turns a TextBuffer's text and the TStringsPrinter settings into pages
 * of PlacedText with millimetre positions, widths and alignments. Each test loads text into a
 * Fixture's buffer, builds a layout for a PageGeometry and inspects what page(n) returns. Pages
 * are laid out on demand: pageCount() stays empty until layout has reached the end of the text
 * through hasPage, page or layOutMore, and pagesLaidOut reports how far it has got. The cases
 * cover margins, columns, line spacing, headers and footers with keywords, line numbers, page and
 * line ranges, and line breaking.
 */
#include "printing/PrintLayout.h"

#include "editor/TextBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace sorvin::printing {
namespace {

// A page of 100 x 50 mm, cells of 1 mm and rows of 5 mm: a row holds 100
// half-width characters and a page 10 rows.
const PageGeometry kGeometry{100, 50, 1, 5};

// Gives lines L1 … Lncount, each ended by CRLF, so every printed text names its source line.
std::string numberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text.append("L").append(std::to_string(i)).append("\r\n");
    return text;
}

struct Fixture {
    TextBuffer buffer;
    // Supplies the document path and the time that the header keywords print.
    PrintContext context{"/home/u/\x83\x81\x81\x5B\x83\x8B.txt", {2024, 3, 5, 9, 8}};

    // Reloads the same buffer on each call, so one Fixture can build several layouts in turn.
    PrintLayout layout(const TStringsPrinter& s, const std::string& text,
                       const PageGeometry& g = kGeometry) {
        buffer.load(text);
        return PrintLayout(s, buffer, g, context);
    }
};

// Keeps only the strings, in placement order, for comparing whole pages.
std::vector<std::string> texts(const PrintedPage& page) {
    std::vector<std::string> out;
    for (const PlacedText& t : page.texts)
        out.push_back(t.text);
    return out;
}

// The expected values follow from the 100 x 50 mm page with 5 mm rows. Margins 10/20/5/5 leave 70
// cells and 40 mm, which is 8 rows, with the first text at (10, 5). Two columns with a 4 mm gap
// give (100 − 4) / 2 = 48, with the second column at 52; three with 5 give 30 and 35. The header
// band leaves 42.5 mm, or 8 rows, starting at y 7.5. Line numbers 995 to 1024 need a 4-cell gutter
// plus one, so text sits at x 5 with 95 cells. Nine columns and a negative gap are cut to 3 and 0,
// which gives 100 / 3.
TEST(PrintLayoutTest, measuresOfThePage) {
    struct Case {
        const char* what;
        void (*set)(TStringsPrinter&);
        int columns, rows, rowWidth;
        double firstX, firstY, secondColumnX;
    };
    const Case cases[] = {
        {"design values", [](TStringsPrinter&) {}, 1, 10, 100, 0, 0, -1},
        {"margins",
         [](TStringsPrinter& s) {
             s.MarginLeft = 10, s.MarginRight = 20, s.MarginTop = 5, s.MarginBottom = 5;
         },
         1, 8, 70, 10, 5, -1},
        {"two columns", [](TStringsPrinter& s) { s.ColumnCount = 2, s.ColumnSpace = 4; }, 2, 10, 48,
         0, 0, 52},
        {"three columns", [](TStringsPrinter& s) { s.ColumnCount = 3, s.ColumnSpace = 5; }, 3, 10,
         30, 0, 0, 35},
        {"line spacing", [](TStringsPrinter& s) { s.MarginLine = 1; }, 1, 8, 100, 0, 0, -1},
        {"header", [](TStringsPrinter& s) { s.HeaderAlign = THeaderAlign::haLeft; }, 1, 8, 100, 0,
         7.5, -1},
        {"header and footer",
         [](TStringsPrinter& s) { s.HeaderAlign = s.FooterAlign = THeaderAlign::haRight; }, 1, 7,
         100, 0, 7.5, -1},
        {"line numbers", [](TStringsPrinter& s) { s.LineNumber = true, s.FirstLineNumber = 995; },
         1, 10, 95, 5, 0, -1},
        {"columns out of range", [](TStringsPrinter& s) { s.ColumnCount = 9, s.ColumnSpace = -3; },
         3, 10, 33, 0, 0, 100.0 / 3},
        {"margins wider than the page",
         [](TStringsPrinter& s) { s.MarginLeft = 80, s.MarginRight = 80, s.MarginTop = 60; }, 1, 1,
         2, 80, 60, -1},
    };
    for (const Case& c : cases) {
        Fixture f;
        TStringsPrinter s;
        c.set(s);
        // Header and footer always have text, so only the alignment settings decide whether they
        // take space; haNone prints neither.
        s.Header = s.Footer = "h";
        PrintLayout layout = f.layout(s, numberedLines(30));
        EXPECT_EQ(layout.columnCount(), c.columns) << c.what;
        EXPECT_EQ(layout.rowsPerColumn(), c.rows) << c.what;
        EXPECT_EQ(layout.rowWidth(), c.rowWidth) << c.what;
        const PrintedPage page = layout.page(1);
        const auto body = std::find_if(page.texts.begin(), page.texts.end(),
                                       [](const PlacedText& t) { return t.text == "L1"; });
        ASSERT_NE(body, page.texts.end()) << c.what;
        EXPECT_DOUBLE_EQ(body->x, c.firstX) << c.what;
        EXPECT_DOUBLE_EQ(body->y, c.firstY) << c.what;
        // −1 marks the single-column cases. Otherwise the second column starts with line rows + 1,
        // at the first column's y.
        if (c.secondColumnX >= 0) {
            const std::string second = "L" + std::to_string(c.rows + 1);
            const auto t = std::find_if(page.texts.begin(), page.texts.end(),
                                        [&](const PlacedText& p) { return p.text == second; });
            ASSERT_NE(t, page.texts.end()) << c.what;
            EXPECT_NEAR(t->x, c.secondColumnX, 1e-9) << c.what;
            EXPECT_DOUBLE_EQ(t->y, c.firstY) << c.what;
        }
    }
}

// The row pitch is the row height plus MarginLine, 5 + 2 = 7, so the rows sit at 0, 7 and 14.
TEST(PrintLayoutTest, rowsFollowTheLineSpacing) {
    Fixture f;
    TStringsPrinter s;
    s.MarginLine = 2;
    PrintLayout layout = f.layout(s, numberedLines(3));
    const PrintedPage page = layout.page(1);
    ASSERT_EQ(page.texts.size(), 3u);
    EXPECT_DOUBLE_EQ(page.texts[1].y, 7);
    EXPECT_DOUBLE_EQ(page.texts[2].y, 14);
}

// 35 lines at 10 rows a page make 4 pages. Under roWhole, StartPage and LastPage are ignored;
// poOdd and poEven filter by page number. A range is clipped to the pages that exist, so 2 to
// 999999 with poOdd yields only 3, and a range past the end or a reversed range yields nothing.
// nextSelected(n) gives the next selected page after n, or empty.
TEST(PrintLayoutTest, pagesAndTheirSelection) {
    struct Case {
        const char* what;
        TRangeOption range;
        int start, last;
        TPageOption option;
        std::vector<int> printed;
    };
    const Case cases[] = {
        {"all", TRangeOption::roWhole, 2, 2, TPageOption::poBoth, {1, 2, 3, 4}},
        {"odd", TRangeOption::roWhole, 1, 1, TPageOption::poOdd, {1, 3}},
        {"even", TRangeOption::roWhole, 1, 1, TPageOption::poEven, {2, 4}},
        {"range", TRangeOption::roRange, 2, 3, TPageOption::poBoth, {2, 3}},
        {"range to the design end", TRangeOption::roRange, 2, 999999, TPageOption::poOdd, {3}},
        {"range past the end", TRangeOption::roRange, 7, 9, TPageOption::poBoth, {}},
        {"empty range", TRangeOption::roRange, 3, 2, TPageOption::poBoth, {}},
    };
    for (const Case& c : cases) {
        Fixture f;
        TStringsPrinter s;
        s.RangeOption = c.range;
        s.StartPage = c.start;
        s.LastPage = c.last;
        s.PageOption = c.option;
        PrintLayout layout = f.layout(s, numberedLines(35));
        std::vector<int> printed;
        for (auto o = layout.nextSelected(0); o; o = layout.nextSelected(*o))
            printed.push_back(*o);
        EXPECT_EQ(printed, c.printed) << c.what;
        // Forces layout through to the end so that pageCount() is known.
        layout.hasPage(99);
        EXPECT_EQ(layout.pageCount(), 4) << c.what;
    }
}

TEST(PrintLayoutTest, lineRangeAndLineNumbers) {
    Fixture f;
    TStringsPrinter s;
    s.LineRangeOption = TRangeOption::roRange;
    s.StartLine = 9;
    s.LastLine = 11;
    s.LineNumber = true;
    s.FirstLineNumber = 99;
    PrintLayout layout = f.layout(s, numberedLines(20));
    const PrintedPage page = layout.page(1);
    EXPECT_EQ(texts(page), (std::vector<std::string>{"99", "L9", "100", "L10", "101", "L11"}));
    // Numbers stand right-aligned in a gutter as wide as the widest of them.
    EXPECT_EQ(page.texts[0].align, TextAlign::Right);
    EXPECT_DOUBLE_EQ(page.texts[0].width, 3);
    EXPECT_DOUBLE_EQ(page.texts[1].x, 4);
    EXPECT_FALSE(layout.hasPage(2));

    // The whole text ignores the range; the last line 0 runs to the end.
    s.LastLine = 0;
    PrintLayout toEnd = f.layout(s, numberedLines(20));
    EXPECT_EQ(texts(toEnd.page(2)).back(), "L20");
    s.LineRangeOption = TRangeOption::roWhole;
    PrintLayout whole = f.layout(s, numberedLines(20));
    EXPECT_EQ(texts(whole.page(1))[1], "L1");
}

// With margins 10 and 5, the header spans x 10 with width 100 − 10 − 5 = 85, and each THeaderAlign
// maps to its TextAlign. %F prints the last path component, %f the full path, and %y %m %d %t the
// date and time. The unknown %x and a lone % stay literal. The header and footer leave 7 rows, so
// page 2 holds L8 and L9. With FirstPageNumber 7 its %p prints 8, and the footer sits one row
// above the bottom, at y 45.
TEST(PrintLayoutTest, headerAndFooterKeywordsAndAlignment) {
    struct Case {
        THeaderAlign align;
        TextAlign expected;
    };
    for (const Case& c : {Case{THeaderAlign::haLeft, TextAlign::Left},
                          Case{THeaderAlign::haCenter, TextAlign::Center},
                          Case{THeaderAlign::haRight, TextAlign::Right}}) {
        Fixture f;
        TStringsPrinter s;
        s.MarginLeft = 10;
        s.MarginRight = 5;
        s.FirstPageNumber = 7;
        s.Header = "%F (%f) %y/%m/%d %t %x 100%";
        s.HeaderAlign = c.align;
        s.Footer = "- %p -";
        s.FooterAlign = c.align;
        PrintLayout layout = f.layout(s, numberedLines(9));
        const PrintedPage second = layout.page(2);
        ASSERT_EQ(second.texts.size(), 4u);
        const PlacedText& header = second.texts.front();
        EXPECT_EQ(header.text,
                  "\x83\x81\x81\x5B\x83\x8B.txt (/home/u/\x83\x81\x81\x5B\x83\x8B.txt) "
                  "2024/03/05 09:08 %x 100%");
        EXPECT_EQ(header.align, c.expected);
        EXPECT_DOUBLE_EQ(header.x, 10);
        EXPECT_DOUBLE_EQ(header.width, 85);
        EXPECT_DOUBLE_EQ(header.y, 0);
        const PlacedText& footer = second.texts.back();
        EXPECT_EQ(footer.text, "- 8 -");
        EXPECT_DOUBLE_EQ(footer.y, 45);
    }
}

// Without a document path, %f and %F print nothing. The footer keeps the design alignment haNone,
// so it is not printed despite its text.
TEST(PrintLayoutTest, keywordsOfANewTextAndWithoutAlignment) {
    Fixture f;
    f.context.documentPath.clear();
    TStringsPrinter s;
    s.Header = "[%f][%F]";
    s.HeaderAlign = THeaderAlign::haCenter;
    s.Footer = "%p";
    PrintLayout layout = f.layout(s, "x");
    EXPECT_EQ(texts(layout.page(1)), (std::vector<std::string>{"[][]", "x"}));
}

// Each double-byte character takes 2 cells, so the nine-character run fills 18 of 20. An opening
// bracket at cells 18–19 may not end a row, so it moves down with what follows. A period that
// would start a row instead hangs past the width. A tab becomes spaces up to the next multiple of
// 8 cells: "a" plus 7 spaces.
TEST(PrintLayoutTest, wordBreakUnderTheLineBreakingRules) {
    const std::string a = "\x82\xA0";      // あ
    const std::string open = "\x81\x75";   // 「
    const std::string period = "\x81\x42"; // 。
    std::string kinsokuLine;
    for (int i = 0; i < 9; ++i)
        kinsokuLine += a;
    const std::string opening = kinsokuLine + open + "XY";
    const std::string hanging = kinsokuLine + a + period + "Z";
    // 20 cells a row.
    const PageGeometry narrow{20, 50, 1, 5};
    struct Case {
        const char* what;
        std::string line;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"an opening bracket never ends a row", opening, {kinsokuLine, open + "XY"}},
        {"a period hangs past the width", hanging, {kinsokuLine + a + period, "Z"}},
        {"a plain long line",
         std::string(45, 'w'),
         {std::string(20, 'w'), std::string(20, 'w'), "wwwww"}},
        {"tabs become spaces", "a\tb", {"a       b"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        PrintLayout layout = f.layout(TStringsPrinter(), c.line, narrow);
        EXPECT_EQ(texts(layout.page(1)), c.rows) << c.what;
    }
}

// Without word break, a row is cut at the column edge. 19 cells plus a 2-cell character would need
// 21, so that character and the rest of its source line are dropped, and the next line starts a
// new row.
TEST(PrintLayoutTest, withoutWordBreakALineIsCutAtTheColumn) {
    Fixture f;
    TStringsPrinter s;
    s.WordBreak = false;
    // 19 single bytes and a double-byte character that would straddle the edge.
    PrintLayout layout =
        f.layout(s, std::string(19, 'w') + "\x82\xA0" + "tail\r\nnext", PageGeometry{20, 50, 1, 5});
    EXPECT_EQ(texts(layout.page(1)), (std::vector<std::string>{std::string(19, 'w'), "next"}));
}

// Empty text still gives exactly one page, whose header prints %p as 1.
TEST(PrintLayoutTest, anEmptyTextIsOnePageWithItsHeader) {
    Fixture f;
    TStringsPrinter s;
    s.Header = "%p";
    s.HeaderAlign = THeaderAlign::haLeft;
    PrintLayout layout = f.layout(s, "");
    EXPECT_EQ(texts(layout.page(1)), std::vector<std::string>{"1"});
    layout.hasPage(5);
    EXPECT_EQ(layout.pageCount(), 1);
}

// 100000 lines at 10 rows a page make 10000 pages. page(3) lays out only pages 1 to 3, and
// pageCount() stays empty until then. layOutMore returns true while text is left to lay out.
TEST(PrintLayoutTest, pagesAreLaidOutOnlyAsFarAsAsked) {
    Fixture f;
    PrintLayout layout = f.layout(TStringsPrinter(), numberedLines(100000));
    EXPECT_EQ(texts(layout.page(1)).front(), "L1");
    EXPECT_EQ(layout.pagesLaidOut(), 1);
    EXPECT_FALSE(layout.pageCount());
    EXPECT_EQ(texts(layout.page(3)).front(), "L21");
    EXPECT_EQ(layout.pagesLaidOut(), 3);
    while (layout.layOutMore(1000)) {
    }
    EXPECT_EQ(layout.pageCount(), 10000);
    EXPECT_EQ(texts(layout.page(10000)).back(), "L100000");
}

// 500 cells at 20 a row make 25 rows. Pages 1 and 2 take 10 rows each, so page 3 must resume
// inside the same source line with its last 5 rows and then B.
TEST(PrintLayoutTest, aPageStartsInsideAWrappedLine) {
    Fixture f;
    // One line of 25 rows of 20 cells: page 2 starts at its eleventh row.
    PrintLayout layout =
        f.layout(TStringsPrinter(), std::string(500, 'a') + "\r\nB", PageGeometry{20, 50, 1, 5});
    const std::vector<std::string> second = texts(layout.page(2));
    EXPECT_EQ(second.size(), 10u);
    const std::vector<std::string> third = texts(layout.page(3));
    EXPECT_EQ(third, (std::vector<std::string>{std::string(20, 'a'), std::string(20, 'a'),
                                               std::string(20, 'a'), std::string(20, 'a'),
                                               std::string(20, 'a'), "B"}));
    EXPECT_FALSE(layout.hasPage(4));
}

} // namespace
} // namespace sorvin::printing
