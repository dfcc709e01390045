#pragma once

#include "editor/SplitVector.h"

#include <cstdint>

namespace sorvin {

// Consecutive partitions of a range [0, total]: partition p covers
// [start(p), start(p + 1)). Positions are kept as 32-bit numbers; a pending
// "step" adds a length to every start after one partition without touching them
// until they are read, so a run of edits in one place stays O(1) each however
// many partitions follow it.
class Partitioning {
public:
    Partitioning() { reset(0); }

    std::ptrdiff_t partitions() const { return m_body.size() - 1; }
    std::ptrdiff_t total() const { return start(partitions()); }

    std::ptrdiff_t start(std::ptrdiff_t p) const {
        std::ptrdiff_t v = m_body.at(p);
        if (p > m_stepPartition)
            v += m_stepLength;
        return v;
    }

    // One empty partition over [0, total].
    void reset(std::ptrdiff_t total) {
        m_body.clear();
        m_body.push_back(0);
        m_body.push_back(static_cast<std::int32_t>(total));
        m_stepPartition = 0;
        m_stepLength = 0;
    }

    // Builds from the starts of all partitions followed by the total.
    void assign(const std::int32_t* startsAndTotal, std::ptrdiff_t count) {
        m_body.clear();
        m_body.insert(0, startsAndTotal, count);
        m_stepPartition = 0;
        m_stepLength = 0;
    }

    // Partition p grew by `delta` (negative: shrank); every later start moves.
    void insertText(std::ptrdiff_t p, std::ptrdiff_t delta) {
        if (delta == 0)
            return;
        if (m_stepLength != 0) {
            if (p >= m_stepPartition) {
                applyStep(p);
            } else if (p >= m_stepPartition - partitions() / 10) {
                backStep(p);
            } else {
                applyStep(partitions());
                m_stepPartition = p;
                m_stepLength = 0;
            }
        } else {
            m_stepPartition = p;
        }
        m_stepLength += static_cast<std::int32_t>(delta);
    }

    // A new partition p starting at `pos`; the old partition p becomes p + 1.
    void insertPartition(std::ptrdiff_t p, std::ptrdiff_t pos) {
        if (m_stepPartition < p)
            applyStep(p);
        m_body.insert(p, static_cast<std::int32_t>(pos));
        ++m_stepPartition;
    }

    // Merges partition p into p - 1.
    void removePartition(std::ptrdiff_t p) {
        if (p > m_stepPartition)
            applyStep(p);
        --m_stepPartition;
        m_body.erase(p, 1);
    }

    // The partition that holds `pos`; positions at or past the total fall in the last one.
    std::ptrdiff_t partitionFromPosition(std::ptrdiff_t pos) const {
        if (pos >= total())
            return partitions() - 1;
        std::ptrdiff_t lower = 0;
        std::ptrdiff_t upper = partitions();
        while (lower < upper) {
            const std::ptrdiff_t middle = (upper + lower + 1) / 2;
            if (pos < start(middle))
                upper = middle - 1;
            else
                lower = middle;
        }
        return lower;
    }

private:
    void applyStep(std::ptrdiff_t upTo) {
        if (m_stepLength != 0) {
            for (std::ptrdiff_t i = m_stepPartition + 1; i <= upTo; ++i)
                m_body.ref(i) += m_stepLength;
        }
        m_stepPartition = upTo;
        if (m_stepPartition >= partitions()) {
            m_stepPartition = partitions();
            m_stepLength = 0;
        }
    }

    void backStep(std::ptrdiff_t downTo) {
        if (m_stepLength != 0) {
            for (std::ptrdiff_t i = downTo + 1; i <= m_stepPartition; ++i)
                m_body.ref(i) -= m_stepLength;
        }
        m_stepPartition = downTo;
    }

    SplitVector<std::int32_t> m_body;
    std::ptrdiff_t m_stepPartition = 0;
    std::int32_t m_stepLength = 0;
};

} // namespace sorvin
