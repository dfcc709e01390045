/*
 * Lays out a text's pages under the printer settings. The constructor turns margins, columns and
 * the print font's measures into rows per column, cells per row and the printed line range, and
 * records that page 1 starts at the first printed line. layOutMore moves a cursor of line and
 * display row forward by one page's worth of rows to find each next page start, and hasPage drives
 * it on demand. page() replays from a recorded start, placing line numbers, row texts and the
 * expanded header and footer. isSelected and nextSelected apply the page range and the odd/even
 * option to page ordinals.
 */
#include "printing/PrintLayout.h"

#include "editor/TextBuffer.h"
#include "text/ShiftJis.h"

#include <algorithm>
#include <cmath>

namespace sorvin::printing {
namespace {

// A header or footer takes its row and half a row of space from the body.
constexpr double kHeaderRows = 1.5;
// Guards the floor of a measure that is meant to divide exactly.
constexpr double kEpsilon = 1e-9;

// Counts the characters of the decimal form, so a minus sign counts too: 104 gives 3, and -5 gives
// 2.
int digitsOf(std::int64_t n) {
    return static_cast<int>(std::to_string(n).size());
}

// The row's bytes with tabs expanded to spaces; with `limit` > 0 the text stops
// at the last character that fits in that many half-width cells.
std::string rowText(std::string_view row, int tabSpaceCount, int limit) {
    std::string out;
    out.reserve(row.size());
    int column = 0;
    for (sjis::CharCursor c(row); !c.atEnd(); c.next()) {
        const std::string_view ch = c.current();
        if (ch == "\t") {
            // The next tab stop after the column: with 4 spaces per tab, column 3 goes to 4 and
            // column 4 goes to 8.
            int stop = (column / tabSpaceCount + 1) * tabSpaceCount;
            if (limit > 0)
                stop = std::min(stop, limit);
            out.append(static_cast<std::size_t>(stop - column), ' ');
            column = stop;
        } else {
            // A character's width in cells is its byte count, so a double-byte character takes two
            // cells, and one that would straddle the limit is dropped whole.
            if (limit > 0 && column + static_cast<int>(ch.size()) > limit)
                break;
            out += ch;
            column += static_cast<int>(ch.size());
        }
        // Stops as soon as the row is full, which also ends a row whose tab was clipped to the
        // limit.
        if (limit > 0 && column >= limit)
            break;
    }
    return out;
}

} // namespace

PrintLayout::PrintLayout(const TStringsPrinter& settings, const TextBuffer& lines,
                         const PageGeometry& geometry, PrintContext context)
    : m_settings(settings), m_lines(lines), m_geometry(geometry), m_context(std::move(context)),
      m_rules(LineBreakRules::defaults()) {
    const TStringsPrinter& s = m_settings;
    // Floors both measures at 0.01 mm so the divisions into rows and cells below never divide by
    // zero; the stored geometry keeps the floored values.
    const double cell = std::max(m_geometry.cellWidth, 0.01);
    const double lineHeight = std::max(m_geometry.lineHeight, 0.01);
    m_geometry.cellWidth = cell;
    m_geometry.lineHeight = lineHeight;
    auto measure = [](std::int32_t mm) { return static_cast<double>(std::max(mm, 0)); };

    m_columns = std::clamp(s.ColumnCount, 1, 3);
    m_left = measure(s.MarginLeft);
    m_areaWidth = std::max(0.0, m_geometry.paperWidth - m_left - measure(s.MarginRight));
    const double top = measure(s.MarginTop);
    // A bottom margin that reaches above the top margin leaves a body of zero height rather than a
    // negative one.
    const double bottom = std::max(top, m_geometry.paperHeight - measure(s.MarginBottom));
    m_headerTop = top;
    // The footer's row ends on the bottom margin.
    m_footerTop = bottom - lineHeight;
    m_bodyTop = top;
    double bodyBottom = bottom;
    if (s.HeaderAlign != THeaderAlign::haNone)
        m_bodyTop += lineHeight * kHeaderRows;
    if (s.FooterAlign != THeaderAlign::haNone)
        bodyBottom -= lineHeight * kHeaderRows;
    const double spacing = measure(s.MarginLine);
    // The spacing is added once more below because the last row needs none after it: a 100 mm body
    // with 4 mm rows and 1 mm spacing gives (100 + 1) / 5 = 20.2, so 20 rows filling 99 mm.
    m_rowStep = lineHeight + spacing;
    // A page holds at least one row, so that any settings make progress.
    m_rowsPerColumn = std::max(
        1, static_cast<int>(std::floor((bodyBottom - m_bodyTop + spacing) / m_rowStep + kEpsilon)));

    const double space = measure(s.ColumnSpace);
    // Columns share what is left of the area after the gaps between them: 190 mm, two columns and
    // a 10 mm gap give 90 mm each and a 100 mm step to the next column.
    m_columnWidth = std::max(0.0, (m_areaWidth - (m_columns - 1) * space) / m_columns);
    m_columnStep = m_columnWidth + space;

    const std::ptrdiff_t count = m_lines.lineCount();
    m_firstLine = 0;
    m_endLine = count;
    if (s.LineRangeOption == TRangeOption::roRange) {
        // StartLine counts from 1 and LastLine is inclusive, so LastLine 10 becomes the exclusive
        // end index 10. A LastLine of 0 or below prints to the end, and an end before the start
        // gives an empty range.
        m_firstLine = std::clamp<std::ptrdiff_t>(std::ptrdiff_t{s.StartLine} - 1, 0, count);
        if (s.LastLine > 0)
            m_endLine = std::clamp<std::ptrdiff_t>(s.LastLine, m_firstLine, count);
    }
    if (s.LineNumber) {
        const std::int64_t first = s.FirstLineNumber;
        // The widest number is at the first or the last printed line: FirstLineNumber 95 over 10
        // lines ends at 104, giving 3 digits and a 4-cell gutter that includes its space.
        const std::int64_t last = first + std::max<std::ptrdiff_t>(0, m_endLine - m_firstLine - 1);
        m_numberDigits = std::max(digitsOf(first), digitsOf(last));
        m_gutter = m_numberDigits + 1;
    }
    // The line breaker needs room for one double-byte character and keeps at
    // most kMaxWrap columns in view.
    const int cells = static_cast<int>(std::floor(m_columnWidth / cell + kEpsilon)) - m_gutter;
    // A 90 mm column of 1.6 mm cells holds floor(56.25) = 56 cells; less a 4-cell gutter, that
    // leaves 52.
    m_rules.wrapByte = std::clamp(cells, 2, LineBreakRules::kMaxWrap);

    // Page 1 always exists, even for an empty line range; layOutMore then finds no further start
    // and marks the layout complete with one page.
    m_pageStarts.push_back({m_firstLine, 0});
}

std::int32_t PrintLayout::rowsOfLine(std::ptrdiff_t line) const {
    // Without word wrap each line is a single row, cut at the row width when the page is drawn.
    if (!m_settings.WordBreak)
        return 1;
    return static_cast<std::int32_t>(countRows(m_lines.lineView(line), m_rules));
}

PrintLayout::Cursor PrintLayout::advance(Cursor cursor, std::int64_t rows) const {
    while (rows > 0 && cursor.line < m_endLine) {
        // Rows left in the current line from the cursor's row on. For a 5-row line at row 2 this
        // is 3, so advancing 2 stays in the line at row 4, and advancing 3 moves to row 0 of the
        // next line.
        const std::int64_t left = rowsOfLine(cursor.line) - cursor.row;
        if (left > rows) {
            cursor.row += static_cast<std::int32_t>(rows);
            return cursor;
        }
        rows -= left;
        ++cursor.line;
        cursor.row = 0;
    }
    return cursor;
}

bool PrintLayout::layOutMore(int count) {
    const std::int64_t rowsPerPage = std::int64_t{m_rowsPerColumn} * m_columns;
    for (int i = 0; i < count && !m_complete; ++i) {
        // Each page uses every row of every column. A start at or past the end line means the
        // previous page was the last, so nothing is recorded.
        const Cursor next = advance(m_pageStarts.back(), rowsPerPage);
        if (next.line >= m_endLine)
            m_complete = true;
        else
            m_pageStarts.push_back(next);
    }
    return !m_complete;
}

bool PrintLayout::hasPage(int ordinal) {
    // Lays out one page at a time, so a request for an early page costs only the pages before it;
    // an ordinal below 1 lays out nothing and gives false.
    while (pagesLaidOut() < ordinal && layOutMore(1)) {
    }
    return ordinal >= 1 && ordinal <= pagesLaidOut();
}

std::optional<int> PrintLayout::pageCount() const {
    if (!m_complete)
        return std::nullopt;
    return pagesLaidOut();
}

void PrintLayout::placeHeader(PrintedPage& page, const std::string& text, THeaderAlign align,
                              double y) const {
    if (align == THeaderAlign::haNone)
        return;
    // Keywords are expanded first and tabs after, with no limit, so tabs coming from a file name
    // are expanded as well; a text that is empty after expansion places nothing.
    const std::string expanded =
        rowText(expandHeaderKeywords(text, page.number, m_context), m_rules.tabSpaceCount, 0);
    if (expanded.empty())
        return;
    const TextAlign a = align == THeaderAlign::haLeft     ? TextAlign::Left
                        : align == THeaderAlign::haCenter ? TextAlign::Center
                                                          : TextAlign::Right;
    page.texts.push_back({m_left, y, m_areaWidth, a, expanded});
}

PrintedPage PrintLayout::page(int ordinal) {
    PrintedPage page;
    if (!hasPage(ordinal))
        return page;
    page.ordinal = ordinal;
    // The printed number is shifted by FirstPageNumber while the ordinal stays 1-based:
    // FirstPageNumber 5 makes ordinal 3 show 7.
    page.number = std::int64_t{m_settings.FirstPageNumber} + ordinal - 1;
    placeHeader(page, m_settings.Header, m_settings.HeaderAlign, m_headerTop);

    const double cell = m_geometry.cellWidth;
    // Without wrapping, a line's only row is clipped at the row width; with wrapping the rows are
    // already cut to fit, so no limit applies.
    const int limit = m_settings.WordBreak ? 0 : m_rules.wrapByte;
    // Replays from this page's recorded start; hasPage above guarantees that the index exists.
    Cursor cursor = m_pageStarts[static_cast<std::size_t>(ordinal - 1)];
    std::vector<std::int32_t> starts;
    // Row starts are computed once per line and kept while the cursor walks that line's rows,
    // which may continue into the next column.
    std::ptrdiff_t startsOf = -1;
    for (int column = 0; column < m_columns; ++column) {
        const double x = m_left + column * m_columnStep;
        for (int r = 0; r < m_rowsPerColumn && cursor.line < m_endLine; ++r) {
            const std::string_view line = m_lines.lineView(cursor.line);
            if (startsOf != cursor.line) {
                if (m_settings.WordBreak)
                    rowStarts(line, m_rules, starts);
                else
                    starts.assign(1, 0);
                startsOf = cursor.line;
            }
            const auto row = static_cast<std::size_t>(cursor.row);
            const std::size_t from = static_cast<std::size_t>(starts[row]);
            // A row runs to the start of the next row; the last row runs to the end of the line.
            const std::size_t to =
                row + 1 < starts.size() ? static_cast<std::size_t>(starts[row + 1]) : line.size();
            const double y = m_bodyTop + r * m_rowStep;
            // The number goes only on a line's first row, right-aligned in a box one cell narrower
            // than the gutter, so one cell of space remains before the text.
            if (row == 0 && m_settings.LineNumber) {
                const std::int64_t number =
                    std::int64_t{m_settings.FirstLineNumber} + (cursor.line - m_firstLine);
                page.texts.push_back(
                    {x, y, m_numberDigits * cell, TextAlign::Right, std::to_string(number)});
            }
            std::string text = rowText(line.substr(from, to - from), m_rules.tabSpaceCount, limit);
            // An empty row puts nothing on the page but still takes its place.
            if (!text.empty())
                page.texts.push_back({x + m_gutter * cell, y, m_rules.wrapByte * cell,
                                      TextAlign::Left, std::move(text)});
            if (row + 1 < starts.size()) {
                ++cursor.row;
            } else {
                ++cursor.line;
                cursor.row = 0;
            }
        }
    }

    placeHeader(page, m_settings.Footer, m_settings.FooterAlign, m_footerTop);
    return page;
}

bool PrintLayout::isSelected(int ordinal) const {
    // The page range and the page option refer to ordinals, not to the printed numbers that
    // FirstPageNumber shifts.
    if (m_settings.RangeOption == TRangeOption::roRange &&
        (ordinal < m_settings.StartPage || ordinal > m_settings.LastPage))
        return false;
    switch (m_settings.PageOption) {
    case TPageOption::poOdd:
        return ordinal % 2 == 1;
    case TPageOption::poEven:
        return ordinal % 2 == 0;
    case TPageOption::poBoth:
        break;
    }
    return true;
}

std::optional<int> PrintLayout::nextSelected(int ordinal) {
    // Begins after `ordinal` (0 or less gives page 1) and lays pages out as it goes; when hasPage
    // ends the loop, the text has no further page.
    for (int o = std::max(ordinal, 0) + 1; hasPage(o); ++o) {
        // Past LastPage no page can be selected, so the search stops instead of laying out the
        // rest of the text.
        if (m_settings.RangeOption == TRangeOption::roRange && o > m_settings.LastPage)
            break;
        if (isSelected(o))
            return o;
    }
    return std::nullopt;
}

} // namespace sorvin::printing
