#include "viewer/LineBreakRemoval.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <set>

namespace sorvin {

std::vector<std::size_t> planLineBreakRemoval(std::string_view text,
                                              std::span<const std::int64_t> offsets) {
    std::vector<std::size_t> plan;
    if (offsets.size() < 2)
        return plan;
    const std::size_t n = text.size();

    // Line index of every usable offset, found in one pass over the line breaks with the
    // offsets taken in ascending order; and which lines are blank.
    constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);
    std::vector<std::size_t> lineOf(offsets.size(), kNoLine);
    std::vector<std::size_t> order;
    for (std::size_t k = 1; k < offsets.size(); ++k) {
        if (offsets[k] >= 0 && static_cast<std::uint64_t>(offsets[k]) <= n)
            order.push_back(k);
    }
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return offsets[a] < offsets[b]; });
    std::vector<bool> blank;
    auto nextOffset = order.begin();
    std::size_t lineStart = 0;
    for (std::size_t pos = 0;;) {
        const void* lf = pos < n ? std::memchr(text.data() + pos, '\n', n - pos) : nullptr;
        if (!lf)
            break;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
        pos = at + 1;
        if (at == 0 || text[at - 1] != '\r')
            continue; // a lone LF is no line break
        const std::size_t breakEnd = at + 1;
        for (;
             nextOffset != order.end() && static_cast<std::size_t>(offsets[*nextOffset]) < breakEnd;
             ++nextOffset)
            lineOf[*nextOffset] = blank.size();
        blank.push_back(at - 1 == lineStart);
        lineStart = breakEnd;
    }
    for (; nextOffset != order.end(); ++nextOffset)
        lineOf[*nextOffset] = blank.size();
    blank.push_back(lineStart == n);

    // Original indices of the lines planned for deletion, and of the headline lines done.
    std::vector<std::size_t> deleted; // sorted
    std::set<std::size_t> done;
    auto isDeleted = [&](std::size_t line) {
        return std::binary_search(deleted.begin(), deleted.end(), line);
    };
    // Nearest line above `line` that is still there, or kNoLine.
    auto survivorAbove = [&](std::size_t line) {
        while (line > 0) {
            --line;
            if (!isDeleted(line))
                return line;
        }
        return kNoLine;
    };
    for (std::size_t k = 1; k < offsets.size(); ++k) {
        const std::size_t line = lineOf[k];
        if (line == kNoLine || isDeleted(line) || !done.insert(line).second)
            continue;
        const std::size_t above = survivorAbove(line);
        if (above == kNoLine)
            continue;
        const std::size_t twoAbove = survivorAbove(above);
        if (twoAbove == kNoLine || !blank[above] || !blank[twoAbove])
            continue;
        const auto current = static_cast<std::size_t>(
            above - (std::lower_bound(deleted.begin(), deleted.end(), above) - deleted.begin()));
        plan.push_back(current);
        plan.push_back(current - 1); // the next surviving line up, once `above` is gone
        deleted.insert(std::lower_bound(deleted.begin(), deleted.end(), twoAbove), twoAbove);
        deleted.insert(std::lower_bound(deleted.begin(), deleted.end(), above), above);
    }
    return plan;
}

std::vector<std::size_t> planLineBreakRemoval(std::string_view text,
                                              std::span<const HeadlineNode> nodes) {
    std::vector<std::int64_t> offsets(nodes.size());
    std::transform(nodes.begin(), nodes.end(), offsets.begin(),
                   [](const HeadlineNode& node) { return node.offset; });
    return planLineBreakRemoval(text, offsets);
}

} // namespace sorvin
