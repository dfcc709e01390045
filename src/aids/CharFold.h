#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "text/ShiftJis.h"

namespace sorvin {

// Maps each comparison unit of Shift-JIS text to a 16-bit code so that characters
// that should compare equal get the same code. A single byte keeps a code below
// 0x100 and a double-byte character its two bytes (0x8140 and up), so the two never
// collide. Width folding gives every half-width character (ASCII 0x20-0x7E, kana
// 0xA1-0xDF) the code of its full-width form and makes a half-width kana followed by
// its voiced or semi-voiced mark one unit (ｶﾞ is ガ). Case folding maps lower-case
// letters, half-width and full-width, to upper case.
class CharFold {
public:
    struct Unit {
        std::uint16_t code;
        std::uint8_t length; // bytes of the text the unit covers: 1 or 2
    };

    CharFold(bool foldCase, bool foldWidth);

    bool foldsCase() const { return m_foldCase; }
    bool foldsWidth() const { return m_foldWidth; }

    // The unit that starts at `p` (p < end). A lead byte pairs as sjis::charLength says.
    Unit unitAt(const char* p, const char* end) const {
        const auto b = static_cast<unsigned char>(p[0]);
        if (p + 1 < end) {
            const auto next = static_cast<unsigned char>(p[1]);
            if (sjis::isLeadByte(b)) {
                if (next != sjis::kCr && next != sjis::kLf)
                    return {foldDouble(static_cast<std::uint16_t>(b << 8 | next)), 2};
            } else if (m_foldWidth && (next == kVoicedMark || next == kSemiVoicedMark)) {
                if (const std::uint16_t voiced = voicedKana(b, next))
                    return {voiced, 2};
            }
        }
        return {m_single[b], 1};
    }

    // Full-width voiced kana for a half-width kana followed by ﾞ or ﾟ, or 0 when the
    // pair does not combine.
    static std::uint16_t voicedKana(unsigned char kana, unsigned char mark);

    // Full-width code of a half-width character (0x20-0x7E, 0xA1-0xDF), or 0.
    static std::uint16_t fullWidthOf(unsigned char b);

    // Whether a folded code is a letter, digit or underscore, in either width.
    static bool isWordCode(std::uint16_t code);

    static constexpr unsigned char kVoicedMark = 0xDE;     // ﾞ
    static constexpr unsigned char kSemiVoicedMark = 0xDF; // ﾟ

private:
    std::uint16_t foldDouble(std::uint16_t code) const {
        if (m_foldCase && code >= 0x8281 && code <= 0x829A) // ａ-ｚ
            return code - 0x21;
        if (m_foldWidth && (code == 0xEEFC || code == 0xEEFB)) // NEC-selected twins of ＂ ＇
            return code == 0xEEFC ? 0xFA57 : 0xFA56;
        return code;
    }

    bool m_foldCase;
    bool m_foldWidth;
    std::array<std::uint16_t, 256> m_single{};
};

} // namespace sorvin
