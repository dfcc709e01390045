/*
 * Searches Shift-JIS text for a pattern, comparing CharFold units. The constructor folds the
 * pattern into codes and fills a 65536-bit table of the byte pairs whose unit folds to the
 * pattern's first code, noting the first byte when only one byte can begin such a unit. scan picks
 * candidate positions with that table, or with memchr on that byte. verify compares the remaining
 * units and checks character alignment through a CharAligner shared by the whole search, the
 * voiced-mark rule and word boundaries. A backward search runs scan over 64 KiB chunks, from the
 * start point down.
 */
#include "aids/TextFinder.h"

#include <algorithm>
#include <cstring>

#include "aids/CharAligner.h"

namespace sorvin {
namespace {

// Backward searches look at the text in chunks of this size, nearest chunk first.
constexpr std::size_t kBackwardChunk = 64 * 1024;

} // namespace

TextFinder::TextFinder(std::string_view pattern, FindOptions options)
    : m_fold((options & FindMatchCase) == 0, (options & FindFoldWidth) != 0), m_options(options) {
    // Leaving m_codes empty makes both directions return nothing.
    if (pattern.empty() || pattern.find_first_of("\r\n") != std::string_view::npos)
        return;
    const char* end = pattern.data() + pattern.size();
    for (const char* p = pattern.data(); p < end;) {
        const CharFold::Unit unit = m_fold.unitAt(p, end);
        m_codes.push_back(unit.code);
        p += unit.length;
    }

    std::array<bool, 256> firstBytes{};
    // Every byte pair goes through unitAt itself, so a position is a candidate exactly when unitAt
    // at that position in the text yields the first code; unitAt looks at two bytes at most.
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            const char pair[2] = {static_cast<char>(first), static_cast<char>(second)};
            if (m_fold.unitAt(pair, pair + 2).code != m_codes.front())
                continue;
            const unsigned key = first << 8 | second;
            // The key selects one of 1024 words and a bit in it: key 0x8260 is word 0x209, bit 32.
            m_pairs[key >> 6] |= std::uint64_t{1} << (key & 63);
            firstBytes[first] = true;
        }
    }
    // With a single possible first byte, scan can jump between its occurrences with memchr instead
    // of testing every position.
    if (std::count(firstBytes.begin(), firstBytes.end(), true) == 1)
        m_onlyFirstByte = static_cast<int>(std::find(firstBytes.begin(), firstBytes.end(), true) -
                                           firstBytes.begin());
}

std::optional<FindHit> TextFinder::find(std::string_view text, std::size_t startPoint) const {
    return (m_options & FindDown) ? findForward(text, startPoint) : findBackward(text, startPoint);
}

std::optional<FindHit> TextFinder::findForward(std::string_view text, std::size_t from) const {
    // A start point at or past the end finds nothing.
    if (m_codes.empty() || from >= text.size())
        return std::nullopt;
    CharAligner aligner(text);
    return scan(text, from, text.size(), text.size(), false, aligner);
}

std::optional<FindHit> TextFinder::findBackward(std::string_view text, std::size_t before) const {
    if (m_codes.empty())
        return std::nullopt;
    const std::size_t limit = std::min(before, text.size());
    CharAligner aligner(text);
    // Example: limit 150000 scans [84464, 150000), then [18928, 84464), then [0, 18928). limit
    // stays fixed, so a hit may start in a lower chunk and run past hi, but never past limit.
    for (std::size_t hi = limit; hi > 0;) {
        const std::size_t lo = hi > kBackwardChunk ? hi - kBackwardChunk : 0;
        if (auto hit = scan(text, lo, hi, limit, true, aligner))
            return hit;
        hi = lo;
    }
    return std::nullopt;
}

std::optional<FindHit> TextFinder::scan(std::string_view text, std::size_t from, std::size_t to,
                                        std::size_t limit, bool wantLast,
                                        CharAligner& aligner) const {
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    to = std::min(to, n);
    std::optional<FindHit> best;
    // True when the search is over.
    auto tryAt = [&](std::size_t pos) {
        if (auto hit = verify(text, pos, limit, aligner)) {
            best = hit;
            // With wantLast every hit replaces best and the scan goes on; positions ascend, so
            // best ends as the hit that starts last.
            return !wantLast;
        }
        return false;
    };
    // The end of the text reads as LF, as in the constructor's table, so a lead byte that ends the
    // text is judged as a unit of its own.
    auto secondAt = [&](std::size_t pos) { return pos + 1 < n ? t[pos + 1] : sjis::kLf; };

    std::size_t i = from;
    if (m_onlyFirstByte >= 0) {
        while (i < to) {
            const void* found = std::memchr(t + i, m_onlyFirstByte, to - i);
            if (!found)
                break;
            const std::size_t pos =
                static_cast<std::size_t>(static_cast<const unsigned char*>(found) - t);
            if (isPairCandidate(t[pos], secondAt(pos)) && tryAt(pos))
                return best;
            i = pos + 1;
        }
        return best;
    }

    // Positions followed by another byte of the text; the last byte is handled apart.
    const std::size_t pairEnd = std::min(to, n - 1);
    // pairEnd keeps t[i + j + 1] inside the text. Example: with n = to = 10, only the block at 0
    // runs here; positions 8 and 9 fall to the tail loop.
    for (; i + 8 <= pairEnd; i += 8) {
        std::uint64_t any = 0;
        for (std::size_t j = 0; j < 8; ++j) {
            const unsigned key = static_cast<unsigned>(t[i + j]) << 8 | t[i + j + 1];
            any |= m_pairs[key >> 6] >> (key & 63);
        }
        // Each pair's bit has been shifted into bit 0, so one test skips eight positions that hold
        // no candidate.
        if ((any & 1) == 0)
            continue;
        for (std::size_t j = 0; j < 8; ++j) {
            if (isPairCandidate(t[i + j], t[i + j + 1]) && tryAt(i + j))
                return best;
        }
    }
    for (; i < to; ++i) {
        if (isPairCandidate(t[i], secondAt(i)) && tryAt(i))
            return best;
    }
    return best;
}

std::optional<FindHit> TextFinder::verify(std::string_view text, std::size_t pos, std::size_t limit,
                                          CharAligner& aligner) const {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto* t = reinterpret_cast<const unsigned char*>(begin);
    std::size_t p = pos;
    for (const std::uint16_t code : m_codes) {
        if (p >= limit)
            return std::nullopt;
        const CharFold::Unit unit = m_fold.unitAt(begin + p, end);
        if (unit.code != code)
            return std::nullopt;
        p += unit.length;
    }
    // A unit must start before limit, and p > limit rejects a last unit that runs past it.
    // Alignment is asked only once the codes match. The next check rejects a start on a voiced
    // mark only when the byte before starts a character, since that byte could be the second half
    // of a double-byte character.
    if (p > limit || !aligner.isCharStart(pos))
        return std::nullopt;
    // The voiced mark of ｶﾞ belongs to the kana before it.
    if (m_fold.foldsWidth() && pos > 0 && CharFold::voicedKana(t[pos - 1], t[pos]) != 0 &&
        aligner.isCharStart(pos - 1))
        return std::nullopt;
    if (m_options & FindWholeWord) {
        if (pos > 0) {
            // The previous unit is read with its end at pos, so it cannot pair with the hit's
            // first byte.
            const std::size_t prev = aligner.charStartAt(pos - 1);
            if (CharFold::isWordCode(m_fold.unitAt(begin + prev, begin + pos).code))
                return std::nullopt;
        }
        if (p < text.size() && CharFold::isWordCode(m_fold.unitAt(begin + p, end).code))
            return std::nullopt;
    }
    return FindHit{pos, p};
}

std::optional<FindHit> findText(std::string_view text, std::string_view pattern,
                                FindOptions options, std::size_t startPoint) {
    // Each call builds a new finder, including its 65536-pair table.
    return TextFinder(pattern, options).find(text, startPoint);
}

} // namespace sorvin
