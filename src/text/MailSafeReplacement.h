#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Characters that other mail readers may show differently, and the plain
// characters that say the same thing: circled numbers as "(1)", unit squares
// spelled out, half-width kana as full-width kana (a kana and its voiced mark
// joined into one character).
namespace sorvin::mailsafe {

struct Replacement {
    std::size_t length = 0; // bytes of the text that the replacement takes the place of
    std::string bytes;      // Shift-JIS
};

// The replacement for the character at `pos` of a Shift-JIS line (a half-width
// kana together with the voiced mark after it), or nothing when the character
// is safe as it is or has no safe replacement.
std::optional<Replacement> replacementAt(std::string_view line, std::size_t pos);

// Whether ISO-2022-JP (JIS X 0201 Roman and JIS X 0208) can carry the
// double-byte character `lead`,`trail`: false for the NEC special characters,
// both IBM extension areas and the user-defined area.
bool isJisX0208(unsigned char lead, unsigned char trail);

// Whether a byte is a half-width katakana or half-width punctuation mark.
constexpr bool isHalfWidthKana(unsigned char b) {
    return b >= 0xA1 && b <= 0xDF;
}

} // namespace sorvin::mailsafe
