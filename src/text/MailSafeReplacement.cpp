/*
 * Finds, for one position of a Shift-JIS line, the text to put in place of a character that other
 * mail readers may show differently. replacementAt turns every half-width kana into a full-width
 * one, joining it with a following voiced or semi-voiced mark through joinedKana, and looks
 * double-byte characters up in a map built once from kTable. isJisX0208 separately tells whether a
 * double-byte code lies in the rows that ISO-2022-JP carries. Callers move on by the returned
 * length, which is 2 when a kana and its mark were joined into one character.
 */
#include "text/MailSafeReplacement.h"

#include "text/Cp932Codec.h"
#include "text/ShiftJis.h"

#include <array>
#include <unordered_map>

namespace sorvin::mailsafe {
namespace {

// One table row: a double-byte code written as lead byte times 256 plus second byte, and its
// replacement in UTF-8, which is turned into Shift-JIS when the map is built.
struct Entry {
    unsigned code;
    const char* utf8;
};

// NEC special characters (row 13) and the IBM extensions that have a plain form.
// Kanji of the extension areas have none: changing one would change a name.
constexpr Entry kTable[] = {
    {0x8740, "(1)"},
    {0x8741, "(2)"},
    {0x8742, "(3)"},
    {0x8743, "(4)"},
    {0x8744, "(5)"},
    {0x8745, "(6)"},
    {0x8746, "(7)"},
    {0x8747, "(8)"},
    {0x8748, "(9)"},
    {0x8749, "(10)"},
    {0x874A, "(11)"},
    {0x874B, "(12)"},
    {0x874C, "(13)"},
    {0x874D, "(14)"},
    {0x874E, "(15)"},
    {0x874F, "(16)"},
    {0x8750, "(17)"},
    {0x8751, "(18)"},
    {0x8752, "(19)"},
    {0x8753, "(20)"},
    {0x8754, "I"},
    {0x8755, "II"},
    {0x8756, "III"},
    {0x8757, "IV"},
    {0x8758, "V"},
    {0x8759, "VI"},
    {0x875A, "VII"},
    {0x875B, "VIII"},
    {0x875C, "IX"},
    {0x875D, "X"},
    {0x875F, "ミリ"},
    {0x8760, "キロ"},
    {0x8761, "センチ"},
    {0x8762, "メートル"},
    {0x8763, "グラム"},
    {0x8764, "トン"},
    {0x8765, "アール"},
    {0x8766, "ヘクタール"},
    {0x8767, "リットル"},
    {0x8768, "ワット"},
    {0x8769, "カロリー"},
    {0x876A, "ドル"},
    {0x876B, "セント"},
    {0x876C, "パーセント"},
    {0x876D, "ミリバール"},
    {0x876E, "ページ"},
    {0x876F, "mm"},
    {0x8770, "cm"},
    {0x8771, "km"},
    {0x8772, "mg"},
    {0x8773, "kg"},
    {0x8774, "cc"},
    {0x8775, "m2"},
    {0x877E, "平成"},
    {0x8780, "“"},
    {0x8781, "”"},
    {0x8782, "No."},
    {0x8783, "K.K."},
    {0x8784, "TEL"},
    {0x8785, "(上)"},
    {0x8786, "(中)"},
    {0x8787, "(下)"},
    {0x8788, "(左)"},
    {0x8789, "(右)"},
    {0x878A, "(株)"},
    {0x878B, "(有)"},
    {0x878C, "(代)"},
    {0x878D, "明治"},
    {0x878E, "大正"},
    {0x878F, "昭和"},
    // Row 13 twins of characters that JIS X 0208 has.
    {0x8790, "≒"},
    {0x8791, "≡"},
    {0x8792, "∫"},
    {0x8795, "√"},
    {0x8796, "⊥"},
    {0x8797, "∠"},
    {0x879A, "∵"},
    {0x879B, "∩"},
    {0x879C, "∪"},
    // IBM extensions, in both of their areas.
    {0xFA40, "i"},
    {0xFA41, "ii"},
    {0xFA42, "iii"},
    {0xFA43, "iv"},
    {0xFA44, "v"},
    {0xFA45, "vi"},
    {0xFA46, "vii"},
    {0xFA47, "viii"},
    {0xFA48, "ix"},
    {0xFA49, "x"},
    {0xFA4A, "I"},
    {0xFA4B, "II"},
    {0xFA4C, "III"},
    {0xFA4D, "IV"},
    {0xFA4E, "V"},
    {0xFA4F, "VI"},
    {0xFA50, "VII"},
    {0xFA51, "VIII"},
    {0xFA52, "IX"},
    {0xFA53, "X"},
    {0xFA54, "¬"},
    {0xFA56, "'"},
    {0xFA57, "\""},
    {0xFA58, "(株)"},
    {0xFA59, "No."},
    {0xFA5A, "TEL"},
    {0xFA5B, "∵"},
    {0xEEEF, "i"},
    {0xEEF0, "ii"},
    {0xEEF1, "iii"},
    {0xEEF2, "iv"},
    {0xEEF3, "v"},
    {0xEEF4, "vi"},
    {0xEEF5, "vii"},
    {0xEEF6, "viii"},
    {0xEEF7, "ix"},
    {0xEEF8, "x"},
    {0xEEF9, "¬"},
    {0xEEFB, "'"},
    {0xEEFC, "\""},
};

// Full-width forms of the half-width bytes A1 ... DF.
constexpr std::array<unsigned short, 63> kFullWidthKana = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348,
    0x8383, 0x8385, 0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A,
    0x834C, 0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360,
    0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x836E, 0x8371, 0x8374,
    0x8377, 0x837A, 0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389,
    0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B};

// Both marks lie inside the half-width kana range, so a mark that joins nothing gets its own
// full-width form from kFullWidthKana like any other kana.
constexpr unsigned char kVoicedMark = 0xDE;
constexpr unsigned char kSemiVoicedMark = 0xDF;

// Splits a code into its two bytes, lead byte first: 0x8740 gives the bytes 0x87 and 0x40.
std::string codeBytes(unsigned code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// Built on the first call and kept for the program's life; a function-local static is initialized
// once, even when threads race to that first call. emplace keeps the first row for a code that
// appears twice.
const std::unordered_map<unsigned, std::string>& table() {
    static const auto map = [] {
        std::unordered_map<unsigned, std::string> m;
        for (const Entry& e : kTable)
            m.emplace(e.code, Cp932Codec::fromUtf8(e.utf8));
        return m;
    }();
    return map;
}

// The full-width kana for `kana` followed by `mark`, or 0 when they do not join.
unsigned joinedKana(unsigned char kana, unsigned char mark) {
    // `kana` must lie in A1 ... DF, which gives an index from 0 to 62. A voiced form is the code
    // right after the plain one, and a semi-voiced form the code after that: kana CA with mark DF
    // gives kFullWidthKana[41] + 2.
    const unsigned base = kFullWidthKana[kana - 0xA1];
    if (mark == kVoicedMark) {
        if (kana == 0xB3) // ｳﾞ
            return 0x8394;
        if ((kana >= 0xB6 && kana <= 0xC4) || (kana >= 0xCA && kana <= 0xCE))
            return base + 1;
    }
    if (mark == kSemiVoicedMark && kana >= 0xCA && kana <= 0xCE)
        return base + 2;
    // Any other pair, such as a mark after a kana outside these ranges, does not join. The caller
    // then replaces the kana alone and deals with the mark when it reaches that position.
    return 0;
}

} // namespace

std::optional<Replacement> replacementAt(std::string_view line, std::size_t pos) {
    if (pos >= line.size())
        return std::nullopt;
    const auto b = static_cast<unsigned char>(line[pos]);
    // Every half-width kana gets a replacement, so this branch never returns nothing.
    if (isHalfWidthKana(b)) {
        if (pos + 1 < line.size()) {
            if (const unsigned joined = joinedKana(b, static_cast<unsigned char>(line[pos + 1])))
                return Replacement{2, codeBytes(joined)};
        }
        return Replacement{1, codeBytes(kFullWidthKana[b - 0xA1])};
    }
    // Only a lead byte with its second byte can be in the table. A single byte is left as it is,
    // and so is a lead byte at the end of the line or before CR or LF.
    if (sjis::charLength(line, pos) != 2)
        return std::nullopt;
    const unsigned code = b << 8 | static_cast<unsigned char>(line[pos + 1]);
    const auto& map = table();
    if (const auto it = map.find(code); it != map.end())
        return Replacement{2, it->second};
    return std::nullopt;
}

bool isJisX0208(unsigned char lead, unsigned char trail) {
    // Second bytes outside 40 ... FC, or equal to 7F, make no character. Lead bytes 85 to 87 and
    // EB and above fall outside both ranges, so they give false as well.
    if (trail < 0x40 || trail == 0x7F || trail > 0xFC)
        return false;
    // Rows 1-8 and 16-84; row 13 (lead 87) is NEC's, ED and up IBM's and the user's.
    return (lead >= 0x81 && lead <= 0x84) || (lead >= 0x88 && lead <= 0xEA);
}

} // namespace sorvin::mailsafe
