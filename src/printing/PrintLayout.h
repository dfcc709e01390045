#pragma once

#include "editor/LineBreaker.h"
#include "printing/HeaderText.h"
#include "printing/TStringsPrinter.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sorvin {
class TextBuffer;
}

namespace sorvin::printing {

// The measures a page is laid out in, all in millimetres.
struct PageGeometry {
    double paperWidth = 210; // the area the margins are measured in
    double paperHeight = 297;
    double cellWidth = 1.6;  // a half-width character of the print font
    double lineHeight = 4.0; // one printed row of the print font
};

enum class TextAlign { Left, Center, Right };

// One text on a page: its box (top-left corner and width, millimetres) and how
// it stands in the box. The text is Shift-JIS without tabs.
struct PlacedText {
    double x = 0;
    double y = 0;
    double width = 0;
    TextAlign align = TextAlign::Left;
    std::string text;

    bool operator==(const PlacedText&) const = default;
};

struct PrintedPage {
    int ordinal = 0;         // 1 for the first page of the text
    std::int64_t number = 0; // the number "%p" shows
    std::vector<PlacedText> texts;
};

// The pages of a text under the component's settings. Pages are laid out on
// demand, front to back: the layout keeps only where each page laid out so far
// starts (the layout index), so showing the first page of a huge text costs one
// page, and printing costs the same memory for ten pages as for ten thousand.
//
// The page ordinal counts the pages of the text from 1; the page range and the
// odd/even option refer to it. The settings' values are taken within sane
// bounds (1 to 3 columns, no negative measures), so any stored value lays out.
class PrintLayout {
public:
    PrintLayout(const TStringsPrinter& settings, const TextBuffer& lines,
                const PageGeometry& geometry, PrintContext context);

    int columnCount() const { return m_columns; }
    int rowsPerColumn() const { return m_rowsPerColumn; }
    // Half-width characters per row, the line number excluded.
    int rowWidth() const { return m_rules.wrapByte; }

    // Lays out as far as page `ordinal`; false when the text has fewer pages.
    bool hasPage(int ordinal);
    // Lays out up to `count` further pages; false once the last page is known.
    bool layOutMore(int count);
    // The number of pages, once the layout has reached the end of the text.
    std::optional<int> pageCount() const;
    int pagesLaidOut() const { return static_cast<int>(m_pageStarts.size()); }

    // The texts of a page; hasPage(ordinal) must be true.
    PrintedPage page(int ordinal);

    // Whether the page range and the page option print this page.
    bool isSelected(int ordinal) const;
    // The first selected page after `ordinal` (0 for the first of all), or
    // nothing when no further page is printed.
    std::optional<int> nextSelected(int ordinal);

private:
    struct Cursor {
        std::ptrdiff_t line = 0;
        std::int32_t row = 0; // display row within the line
    };

    std::int32_t rowsOfLine(std::ptrdiff_t line) const;
    Cursor advance(Cursor cursor, std::int64_t rows) const;
    void placeHeader(PrintedPage& page, const std::string& text, THeaderAlign align,
                     double y) const;

    const TStringsPrinter m_settings;
    const TextBuffer& m_lines;
    PageGeometry m_geometry;
    PrintContext m_context;
    LineBreakRules m_rules;

    std::ptrdiff_t m_firstLine = 0;
    std::ptrdiff_t m_endLine = 0; // one past the last printed line
    int m_columns = 1;
    int m_rowsPerColumn = 1;
    int m_gutter = 0;       // cells of the line number and its space
    int m_numberDigits = 0; // cells of the widest line number
    double m_columnWidth = 0;
    double m_columnStep = 0;
    double m_left = 0;
    double m_areaWidth = 0;
    double m_headerTop = 0;
    double m_footerTop = 0;
    double m_bodyTop = 0;
    double m_rowStep = 0;

    std::vector<Cursor> m_pageStarts; // the layout index
    bool m_complete = false;
};

} // namespace sorvin::printing
