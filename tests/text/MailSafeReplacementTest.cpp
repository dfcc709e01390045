/*
 * Checks mailsafe, which looks at a byte offset in Shift-JIS text for a plainer replacement for a
 * character that does not travel well in mail. It also tells JIS X 0208 codes from the extension
 * areas. replacementAt returns either nothing or the replacement bytes with the count of input
 * bytes consumed. isJisX0208 is checked against the system iconv EUC-JP converter over the whole
 * double-byte code space.
 */
#include "text/MailSafeReplacement.h"

#include "text/Cp932Codec.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>

using namespace sorvin;

namespace {

std::string sj(const char* utf8) {
    return Cp932Codec::fromUtf8(utf8);
}

} // namespace

TEST(MailSafeReplacement, ReplacesWithPlainCharacters) {
    struct Case {
        const char* text;
        const char* replacement; // nullptr: none
        std::size_t length;
    } cases[] = {
        {"①", "(1)", 2},   {"⑳", "(20)", 2},   {"Ⅳ", "IV", 2},     {"Ⅹ", "X", 2},
        {"ⅹ", "x", 2},     {"㈱", "(株)", 2},  {"㈲", "(有)", 2},  {"㈹", "(代)", 2},
        {"㊤", "(上)", 2}, {"㊨", "(右)", 2},  {"№", "No.", 2},    {"℡", "TEL", 2},
        {"㍻", "平成", 2}, {"㍼", "昭和", 2},  {"㍽", "大正", 2},  {"㍾", "明治", 2},
        {"㍉", "ミリ", 2}, {"㌔", "キロ", 2},  {"㎝", "cm", 2},    {"㎏", "kg", 2},
        {"≒", nullptr, 0}, {"ｶﾞ", "ガ", 2},    {"ﾊﾟ", "パ", 2},    {"ｳﾞ", "ヴ", 2},
        {"ｶ", "カ", 1},    {"ｱﾞ", "ア", 1},    {"ﾞ", "゛", 1},     {"ｰ", "ー", 1},
        {"｡", "。", 1},    {"あ", nullptr, 0}, {"髙", nullptr, 0}, {"a", nullptr, 0},
    };
    // Length is the number of input bytes consumed. A half-width kana with a voiced mark is
    // consumed as 2 bytes into one full-width character. In the ｱﾞ case the letter cannot take the
    // mark, so only 1 byte is consumed and the mark is left for the next call.
    for (const auto& c : cases) {
        const auto r = mailsafe::replacementAt(sj(c.text), 0);
        if (c.replacement == nullptr) {
            EXPECT_FALSE(r) << c.text;
            continue;
        }
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ(r->bytes, sj(c.replacement)) << c.text;
        EXPECT_EQ(r->length, c.length) << c.text;
    }
}

TEST(MailSafeReplacement, Row13TwinsBecomeTheirJisForms) {
    // ≒ of the NEC row and ≒ of JIS X 0208 look the same; only the second travels.
    const auto r = mailsafe::replacementAt("\x87\x90", 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->bytes, "\x81\xE0");
}

// Every character that EUC-JP writes in two bytes is a JIS X 0208 character, and
// the extension areas are not.
TEST(MailSafeReplacement, JisX0208AgreesWithIconv) {
    // In EUC-JP a JIS X 0208 character takes two bytes with a first byte of 0xA1 or above, while
    // half-width kana start with 0x8E.
    iconv_t cd = iconv_open("EUC-JP", "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int checked = 0;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead < 0xE0)
            continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            const std::string sjis{static_cast<char>(lead), static_cast<char>(trail)};
            std::string utf8 = Cp932Codec::toUtf8(sjis);
            if (utf8 == "\xEF\xBF\xBD")
                continue; // not a character of code page 932
            char out[8];
            char* in = utf8.data();
            std::size_t inLeft = utf8.size();
            char* o = out;
            std::size_t outLeft = sizeof out;
            // Resets the converter's shift state before each character, so a previous failure
            // cannot affect this one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const bool converted =
                iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1);
            // Only a two-byte result whose first byte is not the 0x8E half-width prefix counts as
            // JIS X 0208. Three-byte output is excluded by the length.
            const bool twoByteJis = converted && o - out == 2 &&
                                    static_cast<unsigned char>(out[0]) >= 0xA1 &&
                                    static_cast<unsigned char>(out[0]) != 0x8E;
            // Row 0x87 and leads from 0xED on are left out of the positive check because some of
            // their characters decode to the same Unicode as a JIS X 0208 character, as the row 13
            // twins do. iconv gives those characters two-byte forms as well, yet isJisX0208 must
            // always reject them.
            if (twoByteJis && lead != 0x87 && lead < 0xED) {
                EXPECT_TRUE(mailsafe::isJisX0208(lead, trail)) << std::hex << lead << trail;
                ++checked;
            }
            if (lead == 0x87 || lead >= 0xED) {
                EXPECT_FALSE(mailsafe::isJisX0208(lead, trail)) << std::hex << lead << trail;
            }
        }
    }
    iconv_close(cd);
    // Requiring over 6000 confirmed codes catches a loop that passes by skipping nearly
    // everything, such as when every code decodes to U+FFFD.
    EXPECT_GT(checked, 6000);
}
