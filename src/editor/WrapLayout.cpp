#include "editor/WrapLayout.h"

#include "text/ShiftJis.h"

#include <algorithm>

namespace sorvin {

WrapLayout::WrapLayout(TextBuffer& buffer) : m_buffer(buffer) {
    m_buffer.addListener(this);
    rebuild();
}

WrapLayout::~WrapLayout() {
    m_buffer.removeListener(this);
}

void WrapLayout::setWordWrap(bool on) {
    if (on == m_wordWrap)
        return;
    m_wordWrap = on;
    m_buffer.clearHistories();
    rebuild();
}

void WrapLayout::setWrapByte(int width) {
    width = LineBreakRules::clampWrap(width);
    if (width == m_rules.wrapByte)
        return;
    m_rules.wrapByte = width;
    if (m_wordWrap) {
        m_buffer.clearHistories();
        rebuild();
    }
}

void WrapLayout::setTabSpaceCount(int count) {
    count = std::max(1, count);
    if (count == m_rules.tabSpaceCount)
        return;
    m_rules.tabSpaceCount = count;
    if (m_wordWrap)
        rebuild();
}

void WrapLayout::rebuild() {
    for (auto& c : m_cache)
        c.slot = -1;
    const std::ptrdiff_t slots = m_buffer.slotCount();
    std::vector<std::int32_t> starts;
    starts.reserve(static_cast<std::size_t>(slots) + 1);
    std::int32_t row = 0;
    if (!m_wordWrap) {
        for (std::ptrdiff_t s = 0; s <= slots; ++s)
            starts.push_back(static_cast<std::int32_t>(s));
    } else {
        const std::string_view text = m_buffer.wholeTextView();
        for (std::ptrdiff_t s = 0; s < slots; ++s) {
            starts.push_back(row);
            const std::ptrdiff_t from = m_buffer.lineStart(s);
            const std::ptrdiff_t to = m_buffer.lineEnd(s);
            row += static_cast<std::int32_t>(countRows(
                text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)),
                m_rules));
        }
        starts.push_back(row);
    }
    m_rows.assign(starts.data(), static_cast<std::ptrdiff_t>(starts.size()));
}

void WrapLayout::textReset() {
    rebuild();
}

void WrapLayout::textChanged(const TextChange& change) {
    for (auto& c : m_cache)
        c.slot = -1;
    const std::ptrdiff_t line = change.line;
    for (std::ptrdiff_t i = 0; i < change.linesRemoved; ++i)
        m_rows.removePartition(line + 1);
    for (std::ptrdiff_t i = 0; i < change.linesInserted; ++i)
        m_rows.insertPartition(line + 1, m_rows.start(line + 1));
    for (std::ptrdiff_t s = line; s <= line + change.linesInserted; ++s) {
        std::ptrdiff_t rows = 1;
        if (m_wordWrap) {
            // Keep the row starts of a wrapped line: painting it comes next, and a
            // long line is not walked twice.
            CachedLine& entry = cacheEntryFor(s);
            rows = static_cast<std::ptrdiff_t>(entry.starts.size());
        }
        m_rows.insertText(s, rows - rowsInSlot(s));
    }
}

WrapLayout::CachedLine& WrapLayout::cacheEntryFor(std::ptrdiff_t slot) const {
    CachedLine& entry = m_cache[m_cacheNext];
    m_cacheNext = (m_cacheNext + 1) % m_cache.size();
    rowStarts(m_buffer.lineView(slot), m_rules, entry.starts);
    entry.slot = slot;
    return entry;
}

std::ptrdiff_t WrapLayout::rowCount() const {
    const std::ptrdiff_t total = m_rows.total();
    return m_buffer.lineCount() < m_buffer.slotCount() ? total - 1 : total;
}

std::ptrdiff_t WrapLayout::caretRowCount() const {
    return m_buffer.lastLineHasBreak() ? rowCount() + 1 : std::max<std::ptrdiff_t>(rowCount(), 1);
}

std::ptrdiff_t WrapLayout::lineToRow(std::ptrdiff_t line) const {
    if (line <= 0)
        return 0;
    if (line >= m_buffer.lineCount())
        return rowCount();
    return m_rows.start(line);
}

std::ptrdiff_t WrapLayout::rowToLine(std::ptrdiff_t row) const {
    return m_rows.partitionFromPosition(std::max<std::ptrdiff_t>(row, 0));
}

const std::vector<std::int32_t>& WrapLayout::rowStartsOfSlot(std::ptrdiff_t slot) const {
    if (rowsInSlot(slot) <= 1)
        return m_single;
    for (const auto& c : m_cache)
        if (c.slot == slot)
            return c.starts;
    return cacheEntryFor(slot).starts;
}

std::ptrdiff_t WrapLayout::rowStart(std::ptrdiff_t row) const {
    const std::ptrdiff_t slot = rowToLine(row);
    const std::ptrdiff_t k = row - m_rows.start(slot);
    const auto& starts = rowStartsOfSlot(slot);
    const std::ptrdiff_t within =
        k < static_cast<std::ptrdiff_t>(starts.size()) ? starts[k] : starts.back();
    return m_buffer.lineStart(slot) + within;
}

std::ptrdiff_t WrapLayout::rowOffset(std::ptrdiff_t row) const {
    if (row < 0 || row >= rowCount())
        return -1;
    return rowStart(row);
}

std::ptrdiff_t WrapLayout::rowEnd(std::ptrdiff_t row) const {
    const std::ptrdiff_t slot = rowToLine(row);
    const std::ptrdiff_t k = row - m_rows.start(slot);
    const auto& starts = rowStartsOfSlot(slot);
    if (k + 1 < static_cast<std::ptrdiff_t>(starts.size()))
        return m_buffer.lineStart(slot) + starts[k + 1];
    return m_buffer.lineEnd(slot);
}

WrapLayout::RowEnding WrapLayout::rowEnding(std::ptrdiff_t row) const {
    const std::ptrdiff_t slot = rowToLine(row);
    if (row - m_rows.start(slot) + 1 < rowsInSlot(slot))
        return RowEnding::Wrap;
    return slot + 1 < m_buffer.slotCount() ? RowEnding::LineBreak : RowEnding::EndOfText;
}

WrapLayout::Position WrapLayout::positionOf(std::ptrdiff_t offset) const {
    offset = std::clamp<std::ptrdiff_t>(offset, 0, m_buffer.length());
    const std::ptrdiff_t slot = m_buffer.lineOfOffset(offset);
    const std::ptrdiff_t within = offset - m_buffer.lineStart(slot);
    const auto& starts = rowStartsOfSlot(slot);
    const auto it =
        std::upper_bound(starts.begin(), starts.end(), static_cast<std::int32_t>(within));
    const std::ptrdiff_t k = (it - starts.begin()) - 1;
    const std::string_view line = m_buffer.lineView(slot);
    const int column =
        columnAt(line, static_cast<std::size_t>(starts[k]), static_cast<std::size_t>(within),
                 m_rules.tabSpaceCount, rowLimit());
    return {m_rows.start(slot) + k, column};
}

int WrapLayout::columnOf(std::ptrdiff_t row, std::ptrdiff_t offset) const {
    const std::ptrdiff_t slot = rowToLine(row);
    const std::ptrdiff_t lineStart = m_buffer.lineStart(slot);
    return columnAt(m_buffer.lineView(slot), static_cast<std::size_t>(rowStart(row) - lineStart),
                    static_cast<std::size_t>(offset - lineStart), m_rules.tabSpaceCount,
                    rowLimit());
}

int WrapLayout::rowWidth(std::ptrdiff_t row) const {
    return columnOf(row, rowEnd(row));
}

std::ptrdiff_t WrapLayout::offsetAt(std::ptrdiff_t row, int column, bool roundToNearest,
                                    int* reached) const {
    const std::ptrdiff_t slot = rowToLine(row);
    const std::ptrdiff_t lineStart = m_buffer.lineStart(slot);
    const std::string_view line = m_buffer.lineView(slot);
    std::size_t pos = static_cast<std::size_t>(rowStart(row) - lineStart);
    const std::size_t end = static_cast<std::size_t>(rowEnd(row) - lineStart);
    int col = 0;
    while (pos < end) {
        const std::size_t len = sjis::charLength(line, pos);
        int w = static_cast<int>(len);
        if (line[pos] == '\t') {
            int stop = (col / m_rules.tabSpaceCount + 1) * m_rules.tabSpaceCount;
            if (rowLimit() > 0)
                stop = std::min(stop, rowLimit());
            w = stop - col;
        }
        // Nearest: a character is passed once the column reaches its middle.
        const bool pass = roundToNearest ? 2 * col + w <= 2 * column : col + w <= column;
        if (!pass)
            break;
        pos += len;
        col += w;
    }
    if (reached)
        *reached = col;
    return lineStart + static_cast<std::ptrdiff_t>(pos);
}

std::ptrdiff_t WrapLayout::clampOffset(std::ptrdiff_t offset) const {
    if (offset <= 0)
        return 0;
    if (offset >= m_buffer.length())
        return m_buffer.length();
    const std::ptrdiff_t slot = m_buffer.lineOfOffset(offset);
    const std::ptrdiff_t lineStart = m_buffer.lineStart(slot);
    const std::ptrdiff_t lineEnd = m_buffer.lineEnd(slot);
    if (offset > lineEnd)
        return lineEnd; // inside the CR LF
    // Walk from the row start: rows always begin on a character.
    const auto& starts = rowStartsOfSlot(slot);
    const auto it = std::upper_bound(starts.begin(), starts.end(),
                                     static_cast<std::int32_t>(offset - lineStart));
    const std::size_t from = static_cast<std::size_t>(*(it - 1));
    return lineStart +
           static_cast<std::ptrdiff_t>(sjis::charStartAt(
               m_buffer.lineView(slot), from, static_cast<std::size_t>(offset - lineStart)));
}

} // namespace sorvin
