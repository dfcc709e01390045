#pragma once

#include "editor/LineBreaker.h"
#include "editor/Partitioning.h"
#include "editor/TextBuffer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace sorvin {

// Display rows of a TextBuffer. Keeps the first row of every line in a
// partitioning, so row <-> line <-> offset mapping is O(log n) and an edit
// re-wraps only the lines it touched. Rows are numbered from 0.
//
// A new width, the wrap switch or a new text re-wraps a large text on a worker
// thread. Until its rows are adopted, lines keep estimated row counts, and each
// line is wrapped exactly the first time its rows are asked for: what is on
// screen is exact at once, while row numbers far away are estimates. An edit or
// another change of the width restarts the worker.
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

    // --- the background re-wrap
    // True while some lines' row counts are estimates.
    bool rowsEstimated() const { return m_estimated; }
    // Called on the worker thread when its rows are ready to adopt.
    void setRowsReadyCallback(std::function<void()> callback);
    // With a scheduler, a re-wrap is not started at once but asked for through it,
    // and starts when the owner calls startScheduledRebuild(): a burst of edits
    // then starts one worker, not one for each edit.
    void setRebuildScheduler(std::function<void()> schedule) { m_schedule = std::move(schedule); }
    void startScheduledRebuild();
    // Takes the worker's rows when they are ready; true when the rows changed.
    bool adoptRebuiltRows();
    // Blocks until the worker has finished (its rows then wait for adoptRebuiltRows()).
    void finishRebuild();
    // Texts shorter than this are re-wrapped at once.
    void setBackgroundRebuildFrom(std::ptrdiff_t bytes) { m_backgroundFrom = bytes; }
    static constexpr std::ptrdiff_t kBackgroundRebuildFrom = std::ptrdiff_t(1) << 20;
    // Once this many lines are exact among estimated ones (a bulk edit, a walk
    // over the whole text), the rest is wrapped at once: the list of exact lines,
    // shifted by every edit, would cost more than that.
    static constexpr std::size_t kMaxSettledSlots = 4096;

    void textReset() override;
    void textChanging() override;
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

    // Rows of every line as the worker computes them.
    struct RebuiltRows {
        Partitioning rows; // partition = line slot, positions = rows
        std::map<std::ptrdiff_t, Partitioning> tables;
    };
    static bool wrapAll(const TextBuffer& buffer, const LineBreakRules& rules, bool wordWrap,
                        const std::stop_token& stop, RebuiltRows& out);

    LineRows rowsOfSlot(std::ptrdiff_t slot) const;
    // While rows are estimated: wraps `slot` exactly unless it already is.
    void settleSlot(std::ptrdiff_t slot) const;
    bool slotSettled(std::ptrdiff_t slot) const;
    void wrapEverythingNow() const;
    // Re-wraps everything after a change of the rules or of the whole text.
    void relayout(bool newText);
    void startRebuild();
    void requestRebuild();
    void stopRebuild();
    // Bytes of line `slot` from text offset `from` to a little past `to`.
    std::string_view textFrom(std::ptrdiff_t slot, std::ptrdiff_t from, std::ptrdiff_t to) const;
    std::ptrdiff_t rowsInSlot(std::ptrdiff_t slot) const {
        return m_rows.start(slot + 1) - m_rows.start(slot);
    }
    void rewrapChange(const TextChange& change);
    void forgetCachedLines();
    Partitioning tableOf(std::string_view line) const;
    int rowLimit() const { return m_wordWrap ? m_rules.wrapByte : 0; }

    TextBuffer& m_buffer;
    LineBreakRules m_rules = LineBreakRules::defaults();
    bool m_wordWrap = true;
    // partition = line slot, positions = rows. Lines are wrapped exactly when
    // asked for while estimated, hence mutable.
    mutable Partitioning m_rows;
    // Row starts of every line longer than kRowTableBytes while wrapping is on,
    // by line slot; partition = row, positions = bytes within the line.
    mutable std::map<std::ptrdiff_t, Partitioning> m_rowTables;

    // The background re-wrap.
    mutable bool m_estimated = false;
    mutable std::vector<std::ptrdiff_t> m_settledSlots; // sorted; exact while estimated
    std::ptrdiff_t m_backgroundFrom = kBackgroundRebuildFrom;
    std::jthread m_worker;
    std::mutex m_resultMutex; // guards m_result and m_rowsReady
    std::unique_ptr<RebuiltRows> m_result;
    std::function<void()> m_rowsReady;
    std::function<void()> m_schedule;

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
