#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// ISO-2022-JP, the 7-bit form of Japanese mail: ASCII and JIS X 0208, switched
// by escape sequences. The document stays Shift-JIS; these convert a whole text
// at the edge (export and import).
namespace sorvin::iso2022jp {

struct Encoded {
    std::string bytes;
    // Offsets (in the Shift-JIS text) of the characters that ISO-2022-JP cannot
    // carry: half-width kana, NEC and IBM extensions, user-defined characters,
    // a lead byte without its second byte, and the escape byte itself.
    std::vector<std::size_t> offenders;
};

// Converts Shift-JIS text. The text returns to ASCII before every line end and
// at its end. When `offenders` is not empty, `bytes` is not to be used.
Encoded fromShiftJis(std::string_view sjis);

// Whether the bytes look like ISO-2022-JP: 7-bit only, with at least one
// designation of JIS X 0208 (ESC $ B or ESC $ @).
bool looksLikeIso2022Jp(std::string_view bytes);

// Converts ISO-2022-JP to Shift-JIS. JIS X 0201 katakana (ESC ( I) becomes
// half-width kana; bytes that fit no designation pass unchanged.
std::string toShiftJis(std::string_view jis);

} // namespace sorvin::iso2022jp
