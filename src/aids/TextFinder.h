#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "aids/CharFold.h"

namespace sorvin {

class CharAligner;

// Options of a search, as the find command combines them.
using FindOptions = std::uint16_t;
inline constexpr FindOptions FindDown = 1;
inline constexpr FindOptions FindMatchCase = 2;
inline constexpr FindOptions FindWholeWord = 4;
inline constexpr FindOptions FindFoldWidth = 8;

// A hit: the bytes [start, end) of the whole text.
struct FindHit {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const FindHit&) const = default;
};

// Searches the whole text (lines joined with CR LF) for a Shift-JIS pattern.
//
// Characters are compared as units of CharFold: without FindMatchCase letters match in
// either case; with FindFoldWidth half-width and full-width forms match each other and a
// half-width kana with its voiced mark is one character (then ｶ does not find the ｶ of
// ｶﾞ, just as カ does not find ガ). A hit starts and ends on unit boundaries, never on
// the second byte of a double-byte character. A pattern holding CR or LF never matches,
// so no hit spans a line break. FindWholeWord asks that the characters on either side
// of the hit are not letters, digits or underscores (of either width).
//
// The start point is what the find command derives from the editor: searching down,
// the end of the current hit or selection if there is one, else the caret; searching
// up, the start of the current hit or selection, else the caret (a caret past the last
// row counts as the end of the text). Neither direction wraps around.
class TextFinder {
public:
    TextFinder(std::string_view pattern, FindOptions options);

    // Down: the first hit starting at or after `startPoint`. Up: the hit nearest
    // before it, i.e. the last one ending at or before `startPoint`.
    std::optional<FindHit> find(std::string_view text, std::size_t startPoint) const;

    std::optional<FindHit> findForward(std::string_view text, std::size_t from) const;
    std::optional<FindHit> findBackward(std::string_view text, std::size_t before) const;

private:
    // Hits starting in [from, to) and ending at or before `limit`: the first one, or the
    // last one when `wantLast` is set.
    std::optional<FindHit> scan(std::string_view text, std::size_t from, std::size_t to,
                                std::size_t limit, bool wantLast, CharAligner& aligner) const;
    std::optional<FindHit> verify(std::string_view text, std::size_t pos, std::size_t limit,
                                  CharAligner& aligner) const;
    bool isPairCandidate(unsigned char first, unsigned char second) const {
        const unsigned key = static_cast<unsigned>(first) << 8 | second;
        return (m_pairs[key >> 6] >> (key & 63)) & 1;
    }

    CharFold m_fold;
    FindOptions m_options;
    std::vector<std::uint16_t> m_codes; // folded units of the pattern; empty: never matches
    // Byte pairs that begin a unit folding to the pattern's first unit (the second byte
    // of a single-byte unit is free; the end of the text reads as LF).
    std::array<std::uint64_t, 1024> m_pairs{};
    int m_onlyFirstByte = -1; // the one possible first byte, or -1 when there are several
};

// One search as a single call.
std::optional<FindHit> findText(std::string_view text, std::string_view pattern,
                                FindOptions options, std::size_t startPoint);

} // namespace sorvin
