/*
 * Finds exact byte occurrences of a pattern in Shift-JIS text, dropping those that start on the
 * second byte of a double-byte character. forEachAligned finds raw matches with memmem and filters
 * them through one CharAligner in ascending order before handing each to a callback. AnsiSearch
 * stops at the first match after a 1-based start position and returns a 1-based offset; SearchPos
 * and countSearchPos take every match.
 */
#include "aids/TextSearch.h"

#include <cstring>

#include "aids/CharAligner.h"
#include "text/ShiftJis.h"

namespace sorvin {
namespace {

// Calls `onHit(offset)` for every character-aligned occurrence from `from` on, in
// ascending order, until it returns false.
template <typename OnHit>
void forEachAligned(std::string_view text, std::string_view pattern, std::size_t from,
                    OnHit onHit) {
    // An empty pattern, or one longer than the bytes left, matches nothing.
    if (pattern.empty() || from >= text.size() || pattern.size() > text.size() - from)
        return;
    CharAligner aligner(text);
    const char* base = text.data();
    const char* end = base + text.size();
    for (const char* p = base + from; p + pattern.size() <= end;) {
        const void* found =
            memmem(p, static_cast<std::size_t>(end - p), pattern.data(), pattern.size());
        if (!found)
            return;
        const std::size_t offset = static_cast<std::size_t>(static_cast<const char*>(found) - base);
        // A match off a character boundary is skipped but does not end the search.
        if (aligner.isCharStart(offset) && !onHit(offset))
            return;
        // Resuming one byte after the match reports overlapping occurrences: "aa" in "aaa" is
        // found at 0 and at 1.
        p = base + offset + 1;
    }
}

} // namespace

std::size_t AnsiSearch(std::string_view pattern, std::string_view text, std::int64_t startPos) {
    if (pattern.empty() || text.empty())
        return 0;
    std::size_t from = 0;
    if (startPos > 0) {
        const auto start = static_cast<std::size_t>(startPos);
        if (start >= text.size())
            return 0;
        from = start; // the byte after the start position, 0-based
        // Example: startPos 3 refers to byte 2; searching starts at byte 3, or at byte 4 when byte
        // 2 begins a double-byte character, so its second byte cannot match.
        const std::size_t startByte = start - 1;
        CharAligner aligner(text);
        if (aligner.isCharStart(startByte) && sjis::charLength(text, startByte) == 2)
            ++from;
    }
    std::size_t result = 0;
    forEachAligned(text, pattern, from, [&](std::size_t offset) {
        // The result is 1-based, leaving 0 to mean no match.
        result = offset + 1;
        return false;
    });
    return result;
}

std::vector<std::size_t> SearchPos(std::string_view text, std::string_view pattern) {
    std::vector<std::size_t> offsets;
    // Every aligned occurrence, overlaps included, as 0-based offsets in ascending order.
    forEachAligned(text, pattern, 0, [&](std::size_t offset) {
        offsets.push_back(offset);
        return true;
    });
    return offsets;
}

std::size_t countSearchPos(std::string_view text, std::string_view pattern) {
    std::size_t count = 0;
    forEachAligned(text, pattern, 0, [&](std::size_t) {
        ++count;
        return true;
    });
    return count;
}

} // namespace sorvin
