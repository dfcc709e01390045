#pragma once

#include "editor/LineBreaker.h"
#include "editor/Partitioning.h"
#include "editor/TextBuffer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace sorvin {

// Display rows of a TextBuffer. Keeps the first row of every line in a
// partitioning, so row <-> line <-> offset mapping is O(log n) and an edit
// re-wraps only the lines it touched. Rows are numbered from 0.
class WrapLayout : public TextListener {
public:
    enum class RowEnding { LineBreak, Wrap, EndOfText };
    struct Position {
        std::ptrdiff_t row = 0;
        int column = 0; // half-width units from the row's start
    };

    explicit WrapLayout(TextBuffer& buffer);
    ~WrapLayout() override;
    WrapLayout(const WrapLayout&) = delete;
    WrapLayout& operator=(const WrapLayout&) = delete;

    // Switching wrapping or changing the width while wrapping is on re-wraps the
    // text and discards the buffer's undo and redo histories.
    void setWordWrap(bool on);
    bool wordWrap() const { return m_wordWrap; }
    void setWrapByte(int width); // clamped to 20..250
    int wrapByte() const { return m_rules.wrapByte; }
    void setTabSpaceCount(int count);
    const LineBreakRules& rules() const { return m_rules; }

    std::ptrdiff_t rowCount() const;
    std::ptrdiff_t lineToRow(std::ptrdiff_t line) const;
    std::ptrdiff_t rowToLine(std::ptrdiff_t row) const;
    // Text offset of the row's first byte; -1 when row is not below rowCount().
    std::ptrdiff_t rowOffset(std::ptrdiff_t row) const;
    // Offset just past the row's last byte (before a line break). Rows up to and
    // including rowCount() are valid; rowCount() is the empty row after a final break.
    std::ptrdiff_t rowStart(std::ptrdiff_t row) const;
    std::ptrdiff_t rowEnd(std::ptrdiff_t row) const;
    RowEnding rowEnding(std::ptrdiff_t row) const;
    // Number of rows the caret can stand on: rowCount(), plus the empty row after a final break.
    std::ptrdiff_t caretRowCount() const;

    // Caret row and column for a text offset (CaretRow, CaretColumn).
    Position positionOf(std::ptrdiff_t offset) const;
    // Column of `offset` within `row`.
    int columnOf(std::ptrdiff_t row, std::ptrdiff_t offset) const;
    // The character boundary of `row` nearest to `column` (`roundToNearest`), or
    // the last one at or before it. `reached` receives that boundary's column.
    std::ptrdiff_t offsetAt(std::ptrdiff_t row, int column, bool roundToNearest,
                            int* reached = nullptr) const;
    // Width of a row in half-width columns.
    int rowWidth(std::ptrdiff_t row) const;
    // The SetSelStart rule: clamped to the text, moved off a line break's LF and
    // off the second byte of a double-byte character.
    std::ptrdiff_t clampOffset(std::ptrdiff_t offset) const;

    void textReset() override;
    void textChanged(const TextChange& change) override;

    // Lines longer than this keep their row starts for good, so an edit re-wraps
    // only the rows it changes; shorter lines are re-wrapped whole, which costs
    // no more than a few rows of a long one.
    static constexpr std::ptrdiff_t kRowTableBytes = 4096;

private:
    // Row starts (within the line) of one line, from whichever table holds them.
    class LineRows {
    public:
        explicit LineRows(const std::vector<std::int32_t>& starts) : m_starts(&starts) {}
        explicit LineRows(const Partitioning& table) : m_table(&table) {}
        std::ptrdiff_t count() const {
            return m_table ? m_table->partitions() : static_cast<std::ptrdiff_t>(m_starts->size());
        }
        std::ptrdiff_t start(std::ptrdiff_t k) const {
            return m_table ? m_table->start(k) : (*m_starts)[static_cast<std::size_t>(k)];
        }
        // The last row that starts at or before `within`.
        std::ptrdiff_t rowOf(std::ptrdiff_t within) const;

    private:
        const std::vector<std::int32_t>* m_starts = nullptr;
        const Partitioning* m_table = nullptr;
    };

    LineRows rowsOfSlot(std::ptrdiff_t slot) const;
    // Bytes of line `slot` from text offset `from` to a little past `to`.
    std::string_view textFrom(std::ptrdiff_t slot, std::ptrdiff_t from, std::ptrdiff_t to) const;
    std::ptrdiff_t rowsInSlot(std::ptrdiff_t slot) const {
        return m_rows.start(slot + 1) - m_rows.start(slot);
    }
    void rebuild();
    void forgetCachedLines();
    Partitioning tableOf(std::string_view line) const;
    int rowLimit() const { return m_wordWrap ? m_rules.wrapByte : 0; }

    TextBuffer& m_buffer;
    LineBreakRules m_rules = LineBreakRules::defaults();
    bool m_wordWrap = true;
    Partitioning m_rows; // partition = line slot, positions = rows
    // Row starts of every line longer than kRowTableBytes while wrapping is on,
    // by line slot; partition = row, positions = bytes within the line.
    std::map<std::ptrdiff_t, Partitioning> m_rowTables;

    // Row starts of a few recently used wrapped lines; cleared by every change.
    struct CachedLine {
        std::ptrdiff_t slot = -1;
        std::vector<std::int32_t> starts;
    };
    CachedLine& cacheEntryFor(std::ptrdiff_t slot) const;
    mutable std::array<CachedLine, 8> m_cache;
    mutable std::size_t m_cacheNext = 0;
    mutable std::vector<std::int32_t> m_single{0};
};

} // namespace sorvin
