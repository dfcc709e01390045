#pragma once

#include "editor/SplitVector.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace sorvin {

// Consecutive partitions of a range [0, total]: partition p covers
// [start(p), start(p + 1)). The starts are kept in blocks of up to 64, each a
// 32-bit base and 16-bit offsets from it: about 2.2 bytes a start, where plain
// 64-bit positions would take 8. A pending "step" moves every block after one
// without touching them until they are read, so a run of edits in one place
// stays cheap however many partitions follow it.
//
// Reading from several threads at once is safe; changing is not.
class Partitioning {
public:
    Partitioning() { reset(0); }
    Partitioning(Partitioning&& other) noexcept { *this = std::move(other); }
    Partitioning& operator=(Partitioning&& other) noexcept;

    std::ptrdiff_t partitions() const { return m_count - 1; }
    std::ptrdiff_t total() const { return m_total; }
    std::ptrdiff_t start(std::ptrdiff_t p) const;
    // Copies starts p .. p + count - 1 to `out`, block by block.
    void copyStarts(std::ptrdiff_t p, std::ptrdiff_t count, std::int32_t* out) const;

    // One empty partition over [0, total].
    void reset(std::ptrdiff_t total);
    // Builds from the starts of all partitions followed by the total.
    void assign(const std::int32_t* startsAndTotal, std::ptrdiff_t count);

    // Partition p grew by `delta` (negative: shrank); every later start moves.
    void insertText(std::ptrdiff_t p, std::ptrdiff_t delta);
    // A new partition p starting at `pos`; the old partition p becomes p + 1.
    void insertPartition(std::ptrdiff_t p, std::ptrdiff_t pos);
    // Merges partition p into p - 1.
    void removePartition(std::ptrdiff_t p);

    // The partition that holds `pos`; positions at or past the total fall in the last one.
    std::ptrdiff_t partitionFromPosition(std::ptrdiff_t pos) const;

    // Bytes of memory the starts take.
    std::size_t storageBytes() const {
        return sizeof(Block) * static_cast<std::size_t>(m_blocks.capacity());
    }

private:
    static constexpr int kBlockStarts = 64;
    static constexpr std::int32_t kMaxOffset = UINT16_MAX;
    struct Block {
        std::int32_t first; // index of its first start
        std::int32_t base;  // that start's position; offsets[0] is 0
        std::int32_t count;
        std::uint16_t offsets[kBlockStarts];
    };

    std::ptrdiff_t blocks() const { return m_blocks.size(); }
    bool stepped(std::ptrdiff_t b) const { return b > m_stepBlock; }
    std::ptrdiff_t firstOf(std::ptrdiff_t b) const {
        return m_blocks.cref(b).first + (stepped(b) ? m_stepIndex : 0);
    }
    std::ptrdiff_t baseOf(std::ptrdiff_t b) const {
        return m_blocks.cref(b).base + (stepped(b) ? m_stepPos : 0);
    }
    std::ptrdiff_t blockOf(std::ptrdiff_t p) const;
    // The last block whose `from` (its first index, or its base) is at or before `value`.
    template <typename From> std::ptrdiff_t lastBlockFrom(std::ptrdiff_t value, From from) const {
        std::ptrdiff_t lower = 0;
        std::ptrdiff_t upper = blocks() - 1;
        while (lower < upper) {
            const std::ptrdiff_t middle = (lower + upper + 1) / 2;
            if (value < from(middle))
                upper = middle - 1;
            else
                lower = middle;
        }
        return lower;
    }

    // Blocks after `b` move by `index` starts and `pos` positions.
    void shiftAfter(std::ptrdiff_t b, std::int32_t index, std::int32_t pos);
    void applyStep(std::ptrdiff_t upTo);
    void backStep(std::ptrdiff_t downTo);
    // Makes blocks b and b + 1 hold their true values, so they can be changed.
    void settleThrough(std::ptrdiff_t b);
    // Splits the starts of block b from `at` on into a new block after it.
    void splitBlock(std::ptrdiff_t b, std::int32_t at);
    void insertBlock(std::ptrdiff_t b, Block block);
    void removeBlock(std::ptrdiff_t b);

    SplitVector<Block> m_blocks;
    std::ptrdiff_t m_count = 0; // starts, the total included
    std::ptrdiff_t m_total = 0;
    std::ptrdiff_t m_stepBlock = 0; // blocks after this one owe the step
    std::int32_t m_stepIndex = 0;
    std::int32_t m_stepPos = 0;
    // The block last read: reading in order finds the next start at once.
    mutable std::atomic<std::ptrdiff_t> m_hint{0};
};

} // namespace sorvin
