#include "editor/Partitioning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace sorvin;

namespace {

// The plain form: every start and the total, as 64-bit numbers.
struct Model {
    std::vector<std::int64_t> starts{0, 0};

    std::ptrdiff_t partitions() const { return static_cast<std::ptrdiff_t>(starts.size()) - 1; }
    void insertText(std::ptrdiff_t p, std::ptrdiff_t delta) {
        for (std::size_t i = static_cast<std::size_t>(p) + 1; i < starts.size(); ++i)
            starts[i] += delta;
    }
    void insertPartition(std::ptrdiff_t p, std::ptrdiff_t pos) {
        starts.insert(starts.begin() + p, pos);
    }
    void removePartition(std::ptrdiff_t p) { starts.erase(starts.begin() + p); }
    std::ptrdiff_t partitionFromPosition(std::ptrdiff_t pos) const {
        if (pos >= starts.back())
            return partitions() - 1;
        return std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin() - 1;
    }
};

void expectSame(const Partitioning& p, const Model& m, const std::string& what) {
    ASSERT_EQ(p.partitions(), m.partitions()) << what;
    ASSERT_EQ(p.total(), m.starts.back()) << what;
    for (std::ptrdiff_t i = 0; i <= m.partitions(); ++i)
        ASSERT_EQ(p.start(i), m.starts[static_cast<std::size_t>(i)]) << what << " start " << i;
    // Backwards too: the starts are found without reading in order.
    for (std::ptrdiff_t i = m.partitions(); i >= 0; i -= 7)
        ASSERT_EQ(p.start(i), m.starts[static_cast<std::size_t>(i)]) << what << " start " << i;
}

} // namespace

// Random edits against the plain form, with partitions of every size: empty ones,
// short ones, and ones longer than a block's 16-bit offsets reach.
TEST(Partitioning, EditsMatchPlainStarts) {
    struct Case {
        const char* what;
        unsigned seed;
        int maxLength; // of a partition made by one edit
    } cases[] = {{"lines", 1, 120}, {"rows", 2, 4}, {"long lines", 3, 200000}};
    for (const auto& c : cases) {
        std::mt19937 rng(c.seed);
        Partitioning p;
        Model m;
        for (int step = 0; step < 6000; ++step) {
            const unsigned kind = rng() % 10;
            const std::ptrdiff_t parts = m.partitions();
            const auto part = static_cast<std::ptrdiff_t>(rng() % parts);
            const std::ptrdiff_t size = m.starts[part + 1] - m.starts[part];
            if (kind < 4) {
                // A new partition inside an old one, at its start, or at its end.
                const std::ptrdiff_t pos = m.starts[part] + (size == 0 ? 0 : rng() % (size + 1));
                p.insertPartition(part + 1, pos);
                m.insertPartition(part + 1, pos);
            } else if (kind < 7) {
                const auto delta = static_cast<std::ptrdiff_t>(rng() % c.maxLength);
                p.insertText(part, delta);
                m.insertText(part, delta);
            } else if (kind < 9) {
                const auto delta = -static_cast<std::ptrdiff_t>(size == 0 ? 0 : rng() % (size + 1));
                p.insertText(part, delta);
                m.insertText(part, delta);
            } else if (parts > 1) {
                const std::ptrdiff_t gone = 1 + static_cast<std::ptrdiff_t>(rng() % (parts - 1));
                p.removePartition(gone);
                m.removePartition(gone);
            }
            if (step % 500 == 0 || step > 5900) {
                expectSame(p, m, std::string(c.what) + " step " + std::to_string(step));
                if (HasFatalFailure())
                    return;
            }
            const auto pos = static_cast<std::ptrdiff_t>(rng() % (m.starts.back() + 2));
            ASSERT_EQ(p.partitionFromPosition(pos), m.partitionFromPosition(pos))
                << c.what << " step " << step << " position " << pos;
        }
        // Everything removed again merges the blocks back.
        while (m.partitions() > 1) {
            p.removePartition(1);
            m.removePartition(1);
        }
        expectSame(p, m, std::string(c.what) + " emptied");
    }
}

TEST(Partitioning, AssignedStartsReadBackAndStaySmall) {
    // 1.5 million lines of 1 to 120 bytes and a few of 100 KB, like a large mail archive.
    std::mt19937 rng(4);
    std::vector<std::int32_t> starts{0};
    for (int i = 0; i < 1500000; ++i)
        starts.push_back(starts.back() +
                         (i % 50000 == 7 ? 100000 : 1 + static_cast<int>(rng() % 120)));
    Partitioning p;
    p.assign(starts.data(), static_cast<std::ptrdiff_t>(starts.size()));
    ASSERT_EQ(p.partitions(), 1500000);
    for (std::size_t i = 0; i < starts.size(); i += 997)
        ASSERT_EQ(p.start(static_cast<std::ptrdiff_t>(i)), starts[i]) << i;
    for (std::size_t i = 1; i < starts.size(); i += 4999)
        ASSERT_EQ(p.partitionFromPosition(starts[i] - 1), static_cast<std::ptrdiff_t>(i) - 1);
    // Well under half of what 64-bit starts would take.
    EXPECT_LT(p.storageBytes(), starts.size() * sizeof(std::int64_t) * 3 / 10);
}
