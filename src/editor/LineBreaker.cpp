/*
 * Decides where a Shift-JIS line wraps into display rows, and measures columns. breakRow does the
 * work for one row: it takes characters until the width is reached, lets listed punctuation hang
 * past it, then moves the cut back over characters that may not end or begin a row. nextRowStart,
 * countRows and rowStarts call it again and again, each row starting where the last one ended.
 * Columns are measured by walking characters: a tab runs to the next tab stop, and any other
 * character counts as its byte length.
 */
#include "editor/LineBreaker.h"

#include "text/ShiftJis.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace sorvin {

// Each single-byte character goes into the 256-entry table; a double-byte one goes into the
// 65536-entry table, keyed by its lead byte shifted left 8 bits or-ed with its trail byte.
CharSet::CharSet(std::string_view characters) : CharSet() {
    for (sjis::CharCursor c(characters); !c.atEnd(); c.next()) {
        const std::string_view ch = c.current();
        if (ch.size() == 1)
            m_single.set(static_cast<unsigned char>(ch[0]));
        else
            m_double->set((static_cast<unsigned char>(ch[0]) << 8) |
                          static_cast<unsigned char>(ch[1]));
    }
}

LineBreakRules LineBreakRules::defaults() {
    LineBreakRules r;
    r.follow = CharSet(kFollowStr);
    r.lead = CharSet(kLeadStr);
    r.punctuation = CharSet(kPunctuationStr);
    return r;
}

namespace {

// A tab runs up to the next multiple of tabSpaceCount, but no further than rowLimit when that is
// positive: with 8-column stops, column 10 gives stop 16 and width 6, and with rowLimit 12 the
// width is 2.
int tabWidth(int column, int tabSpaceCount, int rowLimit) {
    int stop = (column / tabSpaceCount + 1) * tabSpaceCount;
    if (rowLimit > 0 && stop > rowLimit)
        stop = rowLimit;
    return stop - column;
}

std::string_view charAt(std::string_view line, std::size_t pos) {
    return line.substr(pos, sjis::charLength(line, pos));
}

struct Mark {
    std::uint32_t pos;
    std::int32_t column;
};

// Row end, and whether the row exactly fills the width up to the line's end.
std::size_t breakRow(std::string_view line, std::size_t rowStart, const LineBreakRules& rules,
                     bool hasTabs, bool& filledToEnd) {
    const int width = rules.wrapByte;
    const std::size_t end = line.size();
    filledToEnd = false;
    // Characters taken into the row, so that the cut can move back over them.
    std::array<Mark, LineBreakRules::kMaxWrap + 8> marks;
    std::size_t count = 0;

    std::size_t pos = rowStart;
    int column = 0;
    if (!hasTabs) {
        // Width equals bytes here; this loop carries the cost of wrapping a big file.
        const std::size_t stop = std::min(end, rowStart + static_cast<std::size_t>(width));
        const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
        while (pos < stop) {
            marks[count++] = {static_cast<std::uint32_t>(pos),
                              static_cast<std::int32_t>(pos - rowStart)};
            // A lead byte takes a trail byte only when one follows, so a lead byte at the line's
            // very end counts as one byte.
            pos += (sjis::isLeadByte(bytes[pos]) && pos + 1 < end) ? 2 : 1;
        }
        // Only a double-byte character that starts in the last column overshoots: at width 80, one
        // at column 79 takes pos to 81, and the cut returns to 79, that character's mark.
        if (pos > rowStart + static_cast<std::size_t>(width))
            pos = marks[--count].pos; // a double-byte character would be cut in two
        column = static_cast<int>(pos - rowStart);
    } else {
        while (pos < end && column < width) {
            const std::size_t len = sjis::charLength(line, pos);
            const int w = line[pos] == '\t' ? tabWidth(column, rules.tabSpaceCount, width)
                                            : static_cast<int>(len);
            if (column + w > width)
                break; // a double-byte character would be cut in two
            marks[count++] = {static_cast<std::uint32_t>(pos), column};
            pos += len;
            column += w;
        }
    }
    // The rest of the line fits; a row that ends exactly at the width sets filledToEnd, so that
    // callers can add an empty row after it.
    if (pos >= end) {
        filledToEnd = column >= width;
        return end;
    }

    std::size_t cut = pos;
    int cutColumn = column;
    // Punctuation right after the cut joins the row while its start column is below width + 2, and
    // it is recorded in marks so the leading step below can still move back over it.
    if (rules.followPunctuation) {
        while (cut < end && cutColumn < width + 2 &&
               rules.punctuation.contains(charAt(line, cut))) {
            const std::size_t len = sjis::charLength(line, cut);
            marks[count++] = {static_cast<std::uint32_t>(cut), cutColumn};
            cut += len;
            cutColumn += static_cast<int>(len);
        }
        if (cut >= end) {
            filledToEnd = true;
            return end;
        }
    }

    if (rules.leading) {
        // The cut never steps back to column limit or before it, four fifths of the width (64 for
        // width 80), and count > 1 keeps at least one character in the row, so every row advances.
        const int limit = (width / 5) * 4;
        auto before = [&] { return line.substr(marks[count - 1].pos, cut - marks[count - 1].pos); };
        auto stepBack = [&] {
            --count;
            cut = marks[count].pos;
            cutColumn = marks[count].column;
        };
        while (cutColumn > limit && count > 1 && rules.lead.contains(before()))
            stepBack();
        // When the character at the cut may not start a row, the cut keeps stepping back while the
        // character before it may not end a row or the one at it may not start one.
        if (end - cut >= 2 && rules.follow.contains(charAt(line, cut))) {
            while (cutColumn > limit && count > 1 &&
                   (rules.lead.contains(before()) || rules.follow.contains(charAt(line, cut))))
                stepBack();
        }
    }
    return cut;
}

bool hasTab(std::string_view line) {
    // An empty view may hold a null pointer, which memchr must not see.
    return !line.empty() && std::memchr(line.data(), '\t', line.size()) != nullptr;
}

} // namespace

std::size_t nextRowStart(std::string_view line, std::size_t rowStart, const LineBreakRules& rules,
                         bool& filledToEnd) {
    // Only tabs within the first `wrapByte` bytes change the widths that matter:
    // tabs are neither punctuation nor kinsoku characters.
    const std::size_t window =
        std::min(line.size() - rowStart, static_cast<std::size_t>(rules.wrapByte));
    return breakRow(line, rowStart, rules, hasTab(line.substr(rowStart, window)), filledToEnd);
}

// A last row that exactly fills the width adds an empty row unless followRetMark: for example, 160
// plain letters at width 80 break at 80 and then fill the second row, giving 3 rows.
std::size_t countRows(std::string_view line, const LineBreakRules& rules) {
    const bool tabs = hasTab(line);
    // Without tabs a line's width is its byte count.
    if (!tabs && line.size() < static_cast<std::size_t>(rules.wrapByte))
        return 1;
    std::size_t rows = 0;
    std::size_t pos = 0;
    bool filled = false;
    do {
        pos = breakRow(line, pos, rules, tabs, filled);
        ++rows;
    } while (pos < line.size());
    if (filled && !rules.followRetMark)
        ++rows;
    return rows;
}

void rowStarts(std::string_view line, const LineBreakRules& rules, std::vector<std::int32_t>& out) {
    out.clear();
    out.push_back(0);
    const bool tabs = hasTab(line);
    if (!tabs && line.size() < static_cast<std::size_t>(rules.wrapByte))
        return;
    std::size_t pos = 0;
    bool filled = false;
    for (;;) {
        pos = breakRow(line, pos, rules, tabs, filled);
        if (pos >= line.size())
            break;
        out.push_back(static_cast<std::int32_t>(pos));
    }
    // The empty row after a row that fills the width starts at the line's size.
    if (filled && !rules.followRetMark)
        out.push_back(static_cast<std::int32_t>(line.size()));
}

int columnAt(std::string_view line, std::size_t rowStart, std::size_t offset, int tabSpaceCount,
             int rowLimit) {
    return advanceColumn(line, rowStart, offset, 0, tabSpaceCount, rowLimit);
}

// Whole characters are walked while pos < offset, so an offset inside a double-byte character
// counts that whole character; the walk also stops at the line's end.
int advanceColumn(std::string_view line, std::size_t from, std::size_t offset, int column,
                  int tabSpaceCount, int rowLimit) {
    std::size_t pos = from;
    while (pos < offset && pos < line.size()) {
        const std::size_t len = sjis::charLength(line, pos);
        column +=
            line[pos] == '\t' ? tabWidth(column, tabSpaceCount, rowLimit) : static_cast<int>(len);
        pos += len;
    }
    return column;
}

} // namespace sorvin
