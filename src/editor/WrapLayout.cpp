#include "editor/WrapLayout.h"

#include "text/ShiftJis.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

namespace sorvin {

namespace {

// Reads one line of the buffer in windows, from a position on, so that
// re-wrapping a few rows of a long line moves the buffer's gap over those rows
// only. A reader on another thread copies the windows instead of viewing them.
class LineReader {
public:
    enum class Access { View, Copy };
    LineReader(const TextBuffer& buffer, std::ptrdiff_t slot, Access access = Access::View)
        : m_buffer(buffer), m_start(buffer.lineStart(slot)), m_size(buffer.lineEnd(slot) - m_start),
          m_access(access) {}

    std::ptrdiff_t size() const { return m_size; }

    // The start of the row after the one at `pos` (< size()), as nextRowStart.
    std::ptrdiff_t nextRow(std::ptrdiff_t pos, const LineBreakRules& rules, bool& filled) {
        // A row never looks further than this past its start.
        constexpr std::ptrdiff_t kReach = LineBreakRules::kMaxWrap + 16;
        constexpr std::ptrdiff_t kWindow = 8192;
        if (pos < m_from || std::min(m_size, pos + kReach) > m_to) {
            m_from = pos;
            m_to = std::min(m_size, pos + kWindow);
            if (m_access == Access::View) {
                m_view = m_buffer.rangeView(m_start + m_from, m_start + m_to);
            } else {
                m_copy.resize(static_cast<std::size_t>(m_to - m_from));
                m_buffer.copyRange(m_start + m_from, m_start + m_to, m_copy.data());
                m_view = m_copy;
            }
        }
        return m_from + static_cast<std::ptrdiff_t>(nextRowStart(
                            m_view, static_cast<std::size_t>(pos - m_from), rules, filled));
    }

private:
    const TextBuffer& m_buffer;
    std::ptrdiff_t m_start;
    std::ptrdiff_t m_size;
    Access m_access;
    std::ptrdiff_t m_from = 0;
    std::ptrdiff_t m_to = 0;
    std::string_view m_view;
    std::string m_copy;
};

// Re-wraps `table` from row `row` on, stopping at the first cut that meets a
// kept row start beyond `syncFrom`: the rows after it are already right.
// Returns false when `stop` was requested first.
bool rewrapFrom(Partitioning& table, LineReader& line, const LineBreakRules& rules,
                std::ptrdiff_t row, std::ptrdiff_t syncFrom, const std::stop_token& stop = {}) {
    const std::ptrdiff_t size = line.size();
    for (;;) {
        if (row % 256 == 0 && stop.stop_requested())
            return false;
        const std::ptrdiff_t pos = table.start(row);
        bool filled = false;
        const std::ptrdiff_t cut = pos < size ? line.nextRow(pos, rules, filled) : size;
        if (cut >= size) {
            while (table.partitions() > row + 1)
                table.removePartition(table.partitions() - 1);
            if (filled && !rules.followRetMark)
                table.insertPartition(row + 1, size);
            return true;
        }
        while (row + 1 < table.partitions() && table.start(row + 1) < cut)
            table.removePartition(row + 1);
        const bool kept = row + 1 < table.partitions() && table.start(row + 1) == cut;
        if (!kept)
            table.insertPartition(row + 1, cut);
        ++row;
        // From a kept start past the edit on, the old rows are the new ones.
        if (kept && cut > syncFrom)
            return true;
    }
}

// Rows of a line after an edit that added or removed line breaks: what `prefix`
// (consumed) holds up to `prefixEnd` and what `suffix` holds after `suffixFrom`
// (moved to `suffixAt` in the new line) are reused; only rows between are re-wrapped.
Partitioning reuseRows(LineReader& line, const LineBreakRules& rules, Partitioning* prefix,
                       std::ptrdiff_t prefixEnd, const Partitioning* suffix,
                       std::ptrdiff_t suffixFrom, std::ptrdiff_t suffixAt) {
    Partitioning table;
    std::ptrdiff_t row = 0;
    if (prefix) {
        table = std::move(*prefix);
        const std::ptrdiff_t k = table.partitionFromPosition(prefixEnd);
        while (table.partitions() > k + 1)
            table.removePartition(table.partitions() - 1);
        // The cut before the edit may move too (a kinsoku character typed at a row's start).
        row = std::max<std::ptrdiff_t>(k - 1, 0);
    }
    table.insertText(table.partitions() - 1, line.size() - table.total());
    std::ptrdiff_t syncFrom = line.size();
    if (suffix) {
        for (std::ptrdiff_t k = suffix->partitionFromPosition(suffixFrom) + 1;
             k < suffix->partitions(); ++k)
            table.insertPartition(table.partitions(), suffix->start(k) - suffixFrom + suffixAt);
        syncFrom = suffixAt;
    }
    rewrapFrom(table, line, rules, row, syncFrom);
    return table;
}

} // namespace

WrapLayout::WrapLayout(TextBuffer& buffer) : m_buffer(buffer) {
    m_buffer.addListener(this);
    relayout(true);
}

WrapLayout::~WrapLayout() {
    stopRebuild();
    m_buffer.removeListener(this);
}

void WrapLayout::setWordWrap(bool on) {
    if (on == m_wordWrap)
        return;
    m_wordWrap = on;
    m_buffer.clearHistories();
    relayout(false);
}

void WrapLayout::setWrapByte(int width) {
    width = LineBreakRules::clampWrap(width);
    if (width == m_rules.wrapByte)
        return;
    m_rules.wrapByte = width;
    if (m_wordWrap) {
        m_buffer.clearHistories();
        relayout(false);
    }
}

void WrapLayout::setTabSpaceCount(int count) {
    count = std::max(1, count);
    if (count == m_rules.tabSpaceCount)
        return;
    m_rules.tabSpaceCount = count;
    if (m_wordWrap)
        relayout(false);
}

void WrapLayout::forgetCachedLines() {
    for (auto& c : m_cache)
        c.slot = -1;
}

Partitioning WrapLayout::tableOf(std::string_view line) const {
    std::vector<std::int32_t> starts;
    rowStarts(line, m_rules, starts);
    starts.push_back(static_cast<std::int32_t>(line.size()));
    Partitioning table;
    table.assign(starts.data(), static_cast<std::ptrdiff_t>(starts.size()));
    return table;
}

bool WrapLayout::wrapAll(const TextBuffer& buffer, const LineBreakRules& rules, bool wordWrap,
                         const std::stop_token& stop, RebuiltRows& out) {
    const std::ptrdiff_t slots = buffer.slotCount();
    std::vector<std::int32_t> firstRows;
    firstRows.reserve(static_cast<std::size_t>(slots) + 1);
    out.tables.clear();
    if (!wordWrap) {
        for (std::ptrdiff_t s = 0; s <= slots; ++s)
            firstRows.push_back(static_cast<std::int32_t>(s));
        out.rows.assign(firstRows.data(), static_cast<std::ptrdiff_t>(firstRows.size()));
        return true;
    }
    // Short lines are read in chunks copied out of the buffer, never viewed: the
    // other thread may move the buffer's gap meanwhile.
    constexpr std::ptrdiff_t kChunk = 256 * 1024;
    std::string chunk;
    std::ptrdiff_t chunkFrom = 0;
    std::ptrdiff_t chunkTo = 0;
    std::int32_t row = 0;
    const bool whole =
        buffer.forEachLine([&](std::ptrdiff_t s, std::ptrdiff_t from, std::ptrdiff_t to) {
            if (s % 256 == 0 && stop.stop_requested())
                return false;
            firstRows.push_back(row);
            if (to - from > kRowTableBytes) {
                LineReader line(buffer, s, LineReader::Access::Copy);
                Partitioning table;
                table.reset(line.size());
                if (!rewrapFrom(table, line, rules, 0, line.size(), stop))
                    return false;
                row += static_cast<std::int32_t>(table.partitions());
                out.tables.emplace_hint(out.tables.end(), s, std::move(table));
                return true;
            }
            if (to > chunkTo) {
                chunkFrom = from;
                chunkTo = std::min(buffer.length(), from + kChunk);
                chunk.resize(static_cast<std::size_t>(chunkTo - chunkFrom));
                buffer.copyRange(chunkFrom, chunkTo, chunk.data());
            }
            row += static_cast<std::int32_t>(
                countRows(std::string_view(chunk).substr(static_cast<std::size_t>(from - chunkFrom),
                                                         static_cast<std::size_t>(to - from)),
                          rules));
            return true;
        });
    if (!whole)
        return false;
    firstRows.push_back(row);
    // The index is made here, so that taking it is no work for the caller.
    out.rows.assign(firstRows.data(), static_cast<std::ptrdiff_t>(firstRows.size()));
    return true;
}

void WrapLayout::relayout(bool newText) {
    stopRebuild();
    forgetCachedLines();
    m_rowTables.clear();
    m_settledSlots.clear();
    if (m_buffer.length() < m_backgroundFrom) {
        wrapEverythingNow();
        return;
    }
    if (newText) {
        // One row for every wrap width's worth of bytes (a half-width column is a
        // byte but for tabs) until the worker knows better.
        const std::ptrdiff_t slots = m_buffer.slotCount();
        std::vector<std::int32_t> firstRows;
        firstRows.reserve(static_cast<std::size_t>(slots) + 1);
        std::int32_t row = 0;
        m_buffer.forEachLine([&](std::ptrdiff_t, std::ptrdiff_t from, std::ptrdiff_t to) {
            firstRows.push_back(row);
            const std::ptrdiff_t bytes = to - from;
            row +=
                m_wordWrap && bytes > m_rules.wrapByte
                    ? static_cast<std::int32_t>((bytes + m_rules.wrapByte - 1) / m_rules.wrapByte)
                    : 1;
            return true;
        });
        firstRows.push_back(row);
        m_rows.assign(firstRows.data(), static_cast<std::ptrdiff_t>(firstRows.size()));
        if (!m_wordWrap) {
            m_estimated = false; // a row a line: nothing to estimate
            return;
        }
    }
    // Otherwise the rows at the old width are the estimate: what is above the
    // screen keeps its row numbers, so the screen stays where it was.
    m_estimated = true;
    requestRebuild();
}

void WrapLayout::requestRebuild() {
    if (m_schedule)
        m_schedule();
    else
        startRebuild();
}

void WrapLayout::startScheduledRebuild() {
    if (m_estimated && !m_worker.joinable())
        startRebuild();
}

void WrapLayout::startRebuild() {
    m_worker = std::jthread([this, rules = m_rules, wordWrap = m_wordWrap](std::stop_token stop) {
        // Background work: the window's own threads (Qt paints with a pool of
        // them) come first, so a resize paints as fast as with a small text.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
        auto rows = std::make_unique<RebuiltRows>();
        if (!wrapAll(m_buffer, rules, wordWrap, stop, *rows))
            return;
        const std::lock_guard lock(m_resultMutex);
        m_result = std::move(rows);
        if (m_rowsReady)
            m_rowsReady();
    });
}

void WrapLayout::stopRebuild() {
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
    const std::lock_guard lock(m_resultMutex);
    m_result.reset();
}

void WrapLayout::finishRebuild() {
    startScheduledRebuild();
    if (m_worker.joinable())
        m_worker.join();
}

void WrapLayout::setRowsReadyCallback(std::function<void()> callback) {
    const std::lock_guard lock(m_resultMutex);
    m_rowsReady = std::move(callback);
}

bool WrapLayout::adoptRebuiltRows() {
    std::unique_ptr<RebuiltRows> rows;
    {
        const std::lock_guard lock(m_resultMutex);
        rows = std::move(m_result);
    }
    if (!rows)
        return false;
    if (m_worker.joinable())
        m_worker.join(); // it is only returning
    m_rows = std::move(rows->rows);
    m_rowTables = std::move(rows->tables);
    m_estimated = false;
    m_settledSlots.clear();
    forgetCachedLines();
    return true;
}

void WrapLayout::wrapEverythingNow() const {
    RebuiltRows rows;
    wrapAll(m_buffer, m_rules, m_wordWrap, {}, rows);
    m_rows = std::move(rows.rows);
    m_rowTables = std::move(rows.tables);
    m_estimated = false;
    m_settledSlots.clear();
}

bool WrapLayout::slotSettled(std::ptrdiff_t slot) const {
    return std::binary_search(m_settledSlots.begin(), m_settledSlots.end(), slot);
}

void WrapLayout::settleSlot(std::ptrdiff_t slot) const {
    if (!m_estimated || slotSettled(slot))
        return;
    std::ptrdiff_t rows = 1;
    if (m_wordWrap) {
        const std::string_view line = m_buffer.lineView(slot);
        if (static_cast<std::ptrdiff_t>(line.size()) > kRowTableBytes) {
            Partitioning table = tableOf(line);
            rows = table.partitions();
            m_rowTables.insert_or_assign(slot, std::move(table));
        } else {
            rows = static_cast<std::ptrdiff_t>(countRows(line, m_rules));
        }
    }
    m_rows.insertText(slot, rows - rowsInSlot(slot));
    m_settledSlots.insert(std::lower_bound(m_settledSlots.begin(), m_settledSlots.end(), slot),
                          slot);
    // A worker still running hands over the same rows later; taking them is harmless.
    if (m_settledSlots.size() > kMaxSettledSlots)
        wrapEverythingNow();
}

void WrapLayout::textReset() {
    relayout(true);
}

void WrapLayout::textChanging() {
    // The worker reads the text: it stops before the text changes, and starts
    // again on the new text once the change is through.
    stopRebuild();
}

void WrapLayout::textChanged(const TextChange& change) {
    forgetCachedLines();
    rewrapChange(change);
    if (!m_estimated)
        return;
    // The edited lines are exact now; the settled lines after them moved.
    const std::ptrdiff_t line = change.line;
    const std::ptrdiff_t lastOld = line + change.linesRemoved;
    const std::ptrdiff_t shift = change.linesInserted - change.linesRemoved;
    auto first = std::lower_bound(m_settledSlots.begin(), m_settledSlots.end(), line);
    auto after = std::upper_bound(first, m_settledSlots.end(), lastOld);
    for (auto it = after; it != m_settledSlots.end(); ++it)
        *it += shift;
    first = m_settledSlots.erase(first, after);
    std::vector<std::ptrdiff_t> edited;
    for (std::ptrdiff_t s = line; s <= line + change.linesInserted; ++s)
        edited.push_back(s);
    m_settledSlots.insert(first, edited.begin(), edited.end());
    if (m_settledSlots.size() > kMaxSettledSlots)
        wrapEverythingNow();
    else
        requestRebuild();
}

void WrapLayout::rewrapChange(const TextChange& change) {
    const std::ptrdiff_t line = change.line;
    const std::ptrdiff_t lastOld = line + change.linesRemoved;
    const std::ptrdiff_t lastNew = line + change.linesInserted;
    for (std::ptrdiff_t i = 0; i < change.linesRemoved; ++i)
        m_rows.removePartition(line + 1);
    for (std::ptrdiff_t i = 0; i < change.linesInserted; ++i)
        m_rows.insertPartition(line + 1, m_rows.start(line + 1));
    if (!m_wordWrap) {
        for (std::ptrdiff_t s = line; s <= lastNew; ++s)
            m_rows.insertText(s, 1 - rowsInSlot(s));
        return;
    }

    // Take the tables of the edited lines out; move those after them to their new slots.
    std::optional<Partitioning> first;
    std::optional<Partitioning> last;
    std::vector<std::pair<std::ptrdiff_t, Partitioning>> moved;
    for (auto it = m_rowTables.lower_bound(line); it != m_rowTables.end();) {
        if (it->first == line)
            first = std::move(it->second);
        else if (it->first == lastOld)
            last = std::move(it->second);
        else if (it->first > lastOld)
            moved.emplace_back(it->first - lastOld + lastNew, std::move(it->second));
        it = m_rowTables.erase(it);
    }
    for (auto& [slot, table] : moved)
        m_rowTables.emplace_hint(m_rowTables.end(), slot, std::move(table));
    Partitioning* const prefix = first ? &*first : nullptr;
    Partitioning* const suffix = change.linesRemoved > 0 ? (last ? &*last : nullptr) : prefix;

    const std::ptrdiff_t editStart = change.position - m_buffer.lineStart(line);
    const std::ptrdiff_t editEnd = change.position + change.inserted; // a text offset
    // Where the old line that held the edit's end resumes after it.
    const auto suffixFrom = [&](std::ptrdiff_t slot) {
        return suffix->total() - (m_buffer.lineEnd(slot) - editEnd);
    };

    // The last line first: its rows come from the old table that the first line consumes.
    for (std::ptrdiff_t s = lastNew; s >= line; --s) {
        LineReader text(m_buffer, s);
        std::ptrdiff_t rows = 0;
        if (text.size() <= kRowTableBytes) {
            rows = static_cast<std::ptrdiff_t>(countRows(m_buffer.lineView(s), m_rules));
        } else {
            Partitioning table;
            const bool single = change.linesRemoved == 0 && change.linesInserted == 0;
            if (single && prefix) {
                // An edit inside one long line: shift the rows after it, re-wrap from
                // the row before it until a cut meets an old row start again.
                table = std::move(*prefix);
                const std::ptrdiff_t k = table.partitionFromPosition(editStart);
                while (k + 1 < table.partitions() &&
                       table.start(k + 1) <= editStart + change.removed)
                    table.removePartition(k + 1);
                table.insertText(k, change.inserted - change.removed);
                rewrapFrom(table, text, m_rules, std::max<std::ptrdiff_t>(k - 1, 0),
                           editStart + change.inserted);
            } else if ((s == line && prefix) || (s == lastNew && suffix)) {
                const bool hasSuffix = s == lastNew && suffix;
                table = reuseRows(text, m_rules, s == line ? prefix : nullptr, editStart,
                                  hasSuffix ? suffix : nullptr, hasSuffix ? suffixFrom(s) : 0,
                                  editEnd - m_buffer.lineStart(s));
            } else {
                table = tableOf(m_buffer.lineView(s));
            }
            rows = table.partitions();
            m_rowTables.emplace(s, std::move(table));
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

std::ptrdiff_t WrapLayout::LineRows::rowOf(std::ptrdiff_t within) const {
    if (m_table)
        return m_table->partitionFromPosition(within);
    const auto it =
        std::upper_bound(m_starts->begin(), m_starts->end(), static_cast<std::int32_t>(within));
    return (it - m_starts->begin()) - 1;
}

WrapLayout::LineRows WrapLayout::rowsOfSlot(std::ptrdiff_t slot) const {
    settleSlot(slot);
    if (rowsInSlot(slot) <= 1)
        return LineRows(m_single);
    if (const auto it = m_rowTables.find(slot); it != m_rowTables.end())
        return LineRows(it->second);
    for (const auto& c : m_cache)
        if (c.slot == slot)
            return LineRows(c.starts);
    return LineRows(cacheEntryFor(slot).starts);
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
    row = std::max<std::ptrdiff_t>(row, 0);
    std::ptrdiff_t slot = m_rows.partitionFromPosition(row);
    // A line's exact row count can move the row into a later line.
    while (m_estimated && !slotSettled(slot)) {
        settleSlot(slot);
        slot = m_rows.partitionFromPosition(row);
    }
    return slot;
}

std::ptrdiff_t WrapLayout::rowStart(std::ptrdiff_t row) const {
    const std::ptrdiff_t slot = rowToLine(row);
    const std::ptrdiff_t k = row - m_rows.start(slot);
    const LineRows rows = rowsOfSlot(slot);
    return m_buffer.lineStart(slot) + rows.start(std::min(k, rows.count() - 1));
}

std::ptrdiff_t WrapLayout::rowOffset(std::ptrdiff_t row) const {
    if (row < 0 || row >= rowCount())
        return -1;
    return rowStart(row);
}

std::ptrdiff_t WrapLayout::rowEnd(std::ptrdiff_t row) const {
    const std::ptrdiff_t slot = rowToLine(row);
    const std::ptrdiff_t k = row - m_rows.start(slot);
    const LineRows rows = rowsOfSlot(slot);
    if (k + 1 < rows.count())
        return m_buffer.lineStart(slot) + rows.start(k + 1);
    return m_buffer.lineEnd(slot);
}

WrapLayout::RowEnding WrapLayout::rowEnding(std::ptrdiff_t row) const {
    const std::ptrdiff_t slot = rowToLine(row);
    if (row - m_rows.start(slot) + 1 < rowsInSlot(slot))
        return RowEnding::Wrap;
    return slot + 1 < m_buffer.slotCount() ? RowEnding::LineBreak : RowEnding::EndOfText;
}

std::string_view WrapLayout::textFrom(std::ptrdiff_t slot, std::ptrdiff_t from,
                                      std::ptrdiff_t to) const {
    // Up to a whole character past `to`, but only within the line: a long line
    // is not made contiguous (the buffer's gap not moved across it) for one row.
    to = std::min(to + 2, m_buffer.lineEnd(slot));
    return m_buffer.rangeView(from, to);
}

WrapLayout::Position WrapLayout::positionOf(std::ptrdiff_t offset) const {
    offset = std::clamp<std::ptrdiff_t>(offset, 0, m_buffer.length());
    const std::ptrdiff_t slot = m_buffer.lineOfOffset(offset);
    const std::ptrdiff_t lineStart = m_buffer.lineStart(slot);
    const LineRows rows = rowsOfSlot(slot);
    const std::ptrdiff_t k = rows.rowOf(offset - lineStart);
    const std::ptrdiff_t rowStart = lineStart + rows.start(k);
    const int column =
        columnAt(textFrom(slot, rowStart, offset), 0, static_cast<std::size_t>(offset - rowStart),
                 m_rules.tabSpaceCount, rowLimit());
    return {m_rows.start(slot) + k, column};
}

int WrapLayout::columnOf(std::ptrdiff_t row, std::ptrdiff_t offset) const {
    const std::ptrdiff_t slot = rowToLine(row);
    const std::ptrdiff_t from = rowStart(row);
    if (offset <= from)
        return 0;
    return columnAt(textFrom(slot, from, offset), 0, static_cast<std::size_t>(offset - from),
                    m_rules.tabSpaceCount, rowLimit());
}

int WrapLayout::rowWidth(std::ptrdiff_t row) const {
    return columnOf(row, rowEnd(row));
}

std::ptrdiff_t WrapLayout::offsetAt(std::ptrdiff_t row, int column, bool roundToNearest,
                                    int* reached) const {
    const std::ptrdiff_t start = rowStart(row);
    const std::string_view line = m_buffer.rangeView(start, rowEnd(row));
    std::size_t pos = 0;
    const std::size_t end = line.size();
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
    return start + static_cast<std::ptrdiff_t>(pos);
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
    const LineRows rows = rowsOfSlot(slot);
    const std::ptrdiff_t from = lineStart + rows.start(rows.rowOf(offset - lineStart));
    return from + static_cast<std::ptrdiff_t>(sjis::charStartAt(
                      textFrom(slot, from, offset), 0, static_cast<std::size_t>(offset - from)));
}

} // namespace sorvin
