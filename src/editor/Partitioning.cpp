/*
 * Keeps partition starts in blocks, each holding 16-bit offsets from a 32-bit base, and edits them
 * in place. Every edit finds its block, settles it and the next block so that both hold true
 * values, and changes them. It then hands the move of all later blocks to shiftAfter, which keeps
 * it as one pending step (m_stepBlock, m_stepIndex, m_stepPos) instead of rewriting those blocks.
 * firstOf and baseOf add the step when they read a block past m_stepBlock; applyStep and backStep
 * move that boundary by writing the step into blocks or taking it back out.
 */
#include "editor/Partitioning.h"

#include <algorithm>
#include <utility>

namespace sorvin {

Partitioning& Partitioning::operator=(Partitioning&& other) noexcept {
    m_blocks = std::move(other.m_blocks);
    m_count = other.m_count;
    m_total = other.m_total;
    m_stepBlock = other.m_stepBlock;
    m_stepIndex = other.m_stepIndex;
    m_stepPos = other.m_stepPos;
    // Block indices from the old store mean nothing here, so the read hint starts over; `other` is
    // left as one empty partition.
    m_hint.store(0, std::memory_order_relaxed);
    other.reset(0);
    return *this;
}

void Partitioning::reset(std::ptrdiff_t total) {
    const std::int32_t startsAndTotal[] = {0, static_cast<std::int32_t>(total)};
    assign(startsAndTotal, 2);
}

void Partitioning::assign(const std::int32_t* startsAndTotal, std::ptrdiff_t count) {
    m_blocks.clear();
    m_count = count;
    // The total is kept as a start too, so start(p + 1) exists for every partition p.
    m_total = startsAndTotal[count - 1];
    m_stepBlock = 0;
    m_stepIndex = 0;
    m_stepPos = 0;
    m_hint.store(0, std::memory_order_relaxed);
    // Written straight into the store, sized for full blocks: no spare room.
    std::ptrdiff_t capacity = count / kBlockStarts + 1;
    Block* out = m_blocks.fillBuffer(capacity);
    std::ptrdiff_t filled = 0;
    Block block{};
    const auto flush = [&] {
        if (filled == capacity) {
            capacity += capacity / 64 + 16; // lines too long for one block: few
            out = m_blocks.growFillBuffer(filled, capacity);
        }
        out[filled++] = block;
    };
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const std::int32_t pos = startsAndTotal[i];
        // A new block begins at the first start, when the current block is full, or when this
        // start lies too far from the block's base for a 16-bit offset.
        if (i == 0 || block.count == kBlockStarts || pos - block.base > kMaxOffset) {
            if (i > 0)
                flush();
            block.first = static_cast<std::int32_t>(i);
            block.base = pos;
            block.count = 0;
        }
        block.offsets[block.count++] = static_cast<std::uint16_t>(pos - block.base);
    }
    flush();
    m_blocks.commitFill(filled);
}

std::ptrdiff_t Partitioning::blockOf(std::ptrdiff_t p) const {
    const std::ptrdiff_t hint = m_hint.load(std::memory_order_relaxed);
    // Reading in order mostly stays in the hinted block or moves on to the next one, so those two
    // are tried before the binary search over first indices; a wrong hint only costs that search.
    for (std::ptrdiff_t b = hint; b < std::min(hint + 2, blocks()); ++b) {
        const std::ptrdiff_t first = firstOf(b);
        if (p >= first && p < first + m_blocks.cref(b).count) {
            if (b != hint)
                m_hint.store(b, std::memory_order_relaxed);
            return b;
        }
    }
    const std::ptrdiff_t b = lastBlockFrom(p, [this](std::ptrdiff_t k) { return firstOf(k); });
    m_hint.store(b, std::memory_order_relaxed);
    return b;
}

std::ptrdiff_t Partitioning::start(std::ptrdiff_t p) const {
    const std::ptrdiff_t b = blockOf(p);
    return baseOf(b) + m_blocks.cref(b).offsets[p - firstOf(b)];
}

void Partitioning::copyStarts(std::ptrdiff_t p, std::ptrdiff_t count, std::int32_t* out) const {
    if (count <= 0)
        return;
    std::ptrdiff_t b = blockOf(p);
    std::int32_t k = static_cast<std::int32_t>(p - firstOf(b));
    for (; count > 0; ++b, k = 0) {
        const Block& block = m_blocks.cref(b);
        const auto base = static_cast<std::int32_t>(baseOf(b));
        for (; k < block.count && count > 0; ++k, --count)
            *out++ = base + block.offsets[k];
    }
}

std::ptrdiff_t Partitioning::partitionFromPosition(std::ptrdiff_t pos) const {
    if (pos >= m_total)
        return partitions() - 1;
    if (pos < 0)
        return 0;
    const std::ptrdiff_t lower = lastBlockFrom(pos, [this](std::ptrdiff_t k) { return baseOf(k); });
    const Block& block = m_blocks.cref(lower);
    const std::ptrdiff_t within = pos - baseOf(lower);
    std::int32_t k = 0;
    // An offset over kMaxOffset lies past every offset in the block and would wrap in the 16-bit
    // cast, so it belongs to the block's last start; otherwise upper_bound - 1 gives the last
    // offset at or before it, never below 0 because offsets[0] is 0.
    if (within > kMaxOffset) {
        k = block.count - 1;
    } else {
        const auto offset = static_cast<std::uint16_t>(within);
        k = static_cast<std::int32_t>(
                std::upper_bound(block.offsets, block.offsets + block.count, offset) -
                block.offsets) -
            1;
    }
    return firstOf(lower) + k;
}

void Partitioning::applyStep(std::ptrdiff_t upTo) {
    // Blocks in (m_stepBlock, upTo] take the pending step and become true; once the boundary
    // reaches the last block, no block owes anything and the step is cleared.
    if (m_stepIndex != 0 || m_stepPos != 0) {
        for (std::ptrdiff_t b = m_stepBlock + 1; b <= upTo; ++b) {
            Block& block = m_blocks.ref(b);
            block.first += m_stepIndex;
            block.base += m_stepPos;
        }
    }
    m_stepBlock = upTo;
    if (m_stepBlock >= blocks() - 1) {
        m_stepBlock = blocks() - 1;
        m_stepIndex = 0;
        m_stepPos = 0;
    }
}

void Partitioning::backStep(std::ptrdiff_t downTo) {
    // Blocks in (downTo, m_stepBlock] give the step back, so they owe it again.
    if (m_stepIndex != 0 || m_stepPos != 0) {
        for (std::ptrdiff_t b = downTo + 1; b <= m_stepBlock; ++b) {
            Block& block = m_blocks.ref(b);
            block.first -= m_stepIndex;
            block.base -= m_stepPos;
        }
    }
    m_stepBlock = downTo;
}

void Partitioning::shiftAfter(std::ptrdiff_t b, std::int32_t index, std::int32_t pos) {
    if (index == 0 && pos == 0)
        return;
    // The pending step must cover exactly the blocks after b before the new shift is added to it.
    // A b slightly before the boundary (within a tenth of the blocks) is reached by backStep; when
    // b is further back, every block takes the step and a fresh step starts at b. Typing in block
    // 5 of 1000 touches only blocks 5 and 6 on each edit.
    if (m_stepIndex != 0 || m_stepPos != 0) {
        if (b >= m_stepBlock) {
            applyStep(b);
        } else if (b >= m_stepBlock - blocks() / 10) {
            backStep(b);
        } else {
            applyStep(blocks() - 1);
            m_stepBlock = b;
        }
    } else {
        m_stepBlock = b;
    }
    m_stepIndex += index;
    m_stepPos += pos;
}

void Partitioning::settleThrough(std::ptrdiff_t b) {
    // Block b + 1 is settled too, because removePartition reads its base and merges it into b.
    if (m_stepBlock < b + 1)
        applyStep(std::min(b + 1, blocks() - 1));
}

void Partitioning::insertBlock(std::ptrdiff_t b, Block block) {
    // Blocks before b hold their true values; block b joins the step's side or not.
    if (b > m_stepBlock) {
        block.first -= m_stepIndex;
        block.base -= m_stepPos;
    } else {
        ++m_stepBlock;
    }
    m_blocks.insert(b, block);
}

void Partitioning::removeBlock(std::ptrdiff_t b) {
    // The boundary drops when a block at or before it goes, and the hint restarts because the
    // indices after b shift down.
    settleThrough(b);
    if (b <= m_stepBlock && m_stepBlock > 0)
        --m_stepBlock;
    m_blocks.erase(b, 1);
    m_hint.store(0, std::memory_order_relaxed);
}

void Partitioning::splitBlock(std::ptrdiff_t b, std::int32_t at) {
    Block& block = m_blocks.ref(b);
    Block tail{};
    // The tail's first start becomes its base, so its offsets are rebased on offsets[at]; block b
    // must already be settled for its first and base to be true.
    tail.first = block.first + at;
    tail.base = block.base + block.offsets[at];
    tail.count = block.count - at;
    for (std::int32_t k = 0; k < tail.count; ++k)
        tail.offsets[k] = static_cast<std::uint16_t>(block.offsets[at + k] - block.offsets[at]);
    block.count = at;
    insertBlock(b + 1, tail);
}

void Partitioning::insertText(std::ptrdiff_t p, std::ptrdiff_t delta) {
    if (delta == 0)
        return;
    m_total += delta;
    const std::ptrdiff_t moved = p + 1; // the first start that moves
    std::ptrdiff_t b = blockOf(moved);
    settleThrough(b);
    Block& block = m_blocks.ref(b);
    const auto k = static_cast<std::int32_t>(moved - block.first);
    // If the first start that moves opens its block, moving the base moves the whole block.
    // Otherwise the offsets from k on grow; when the last one would pass kMaxOffset, the block is
    // split at k and the tail's base moves instead.
    if (k == 0) {
        block.base += static_cast<std::int32_t>(delta);
    } else {
        if (block.offsets[block.count - 1] + delta > kMaxOffset) {
            splitBlock(b, k);
            ++b;
            m_blocks.ref(b).base += static_cast<std::int32_t>(delta);
        } else {
            for (std::int32_t i = k; i < block.count; ++i)
                block.offsets[i] = static_cast<std::uint16_t>(block.offsets[i] + delta);
        }
    }
    shiftAfter(b, 0, static_cast<std::int32_t>(delta));
}

void Partitioning::insertPartition(std::ptrdiff_t p, std::ptrdiff_t pos) {
    // The new start goes after start p - 1, in that start's block.
    std::ptrdiff_t b = blockOf(p - 1);
    settleThrough(b);
    // A full block splits in half, and the new start goes into the tail when start p - 1 lies
    // there, that is, when p - first > 32.
    if (m_blocks.cref(b).count == kBlockStarts) {
        splitBlock(b, kBlockStarts / 2);
        if (p - m_blocks.cref(b).first > kBlockStarts / 2)
            ++b;
    }
    Block& block = m_blocks.ref(b);
    const auto k = static_cast<std::int32_t>(p - block.first);
    if (pos - block.base > kMaxOffset) {
        // Too far from this block's base: a block of its own. Every start after it
        // in this block would be as far, so it is the block's last.
        Block single{};
        single.first = static_cast<std::int32_t>(p);
        single.base = static_cast<std::int32_t>(pos);
        single.count = 1;
        insertBlock(b + 1, single);
        ++b;
    } else {
        std::copy_backward(block.offsets + k, block.offsets + block.count,
                           block.offsets + block.count + 1);
        block.offsets[k] = static_cast<std::uint16_t>(pos - block.base);
        ++block.count;
    }
    ++m_count;
    // Later blocks gain one index but no position, since a new start adds no text.
    shiftAfter(b, 1, 0);
}

void Partitioning::removePartition(std::ptrdiff_t p) {
    std::ptrdiff_t b = blockOf(p);
    settleThrough(b);
    Block& block = m_blocks.ref(b);
    const auto k = static_cast<std::int32_t>(p - block.first);
    --m_count;
    // A block holding only this start goes away, so the blocks after b - 1 lose one index.
    if (block.count == 1) {
        removeBlock(b);
        shiftAfter(b - 1, -1, 0);
        return;
    }
    if (k == 0) {
        // The block's first start goes: the next one becomes its base.
        const std::int32_t d = block.offsets[1];
        block.base += d;
        for (std::int32_t i = 0; i + 1 < block.count; ++i)
            block.offsets[i] = static_cast<std::uint16_t>(block.offsets[i + 1] - d);
    } else {
        std::copy(block.offsets + k + 1, block.offsets + block.count, block.offsets + k);
    }
    --block.count;
    // The block's neighbour is already moved to its place: merge the two when
    // they fit in one, so that deletions leave no trail of near-empty blocks.
    if (b + 1 < blocks()) {
        const Block& next = m_blocks.cref(b + 1);
        const std::ptrdiff_t nextBase = next.base - block.base; // both true here
        if (block.count + next.count <= kBlockStarts &&
            nextBase + next.offsets[next.count - 1] <= kMaxOffset) {
            for (std::int32_t i = 0; i < next.count; ++i)
                block.offsets[block.count + i] =
                    static_cast<std::uint16_t>(nextBase + next.offsets[i]);
            block.count += next.count;
            removeBlock(b + 1);
        }
    }
    shiftAfter(b, -1, 0);
}

} // namespace sorvin
