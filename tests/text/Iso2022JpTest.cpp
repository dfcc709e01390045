/*
 * Checks conversion between Shift-JIS and ISO-2022-JP, the seven-bit form used in mail.
 * fromShiftJis returns the JIS bytes plus the byte offsets of input characters it cannot carry.
 * toShiftJis reads the JIS bytes back, and looksLikeIso2022Jp decides whether text is in that
 * form. Inputs are built from UTF-8 through the CP932 codec by sj, so cases can be written as
 * readable Japanese.
 */
#include "text/Iso2022Jp.h"

#include "text/Cp932Codec.h"
#include "text/MailSafeReplacement.h"

#include <gtest/gtest.h>

using namespace sorvin;

namespace {

// Converts UTF-8 to Shift-JIS bytes without asking for the unmappable count.
std::string sj(const char* utf8) {
    return Cp932Codec::fromUtf8(utf8);
}

} // namespace

TEST(Iso2022Jp, WritesEscapesAndReturnsToAsciiAtEveryLineEnd) {
    struct Case {
        std::string sjis;
        std::string jis;
    } cases[] = {
        {"abc", "abc"},
        {sj("あ"), "\x1B$B$\"\x1B(B"},
        {std::string("a") + sj("あい") + "\r\nb", "a\x1B$B$\"$$\x1B(B\r\nb"},
        {sj("表") + std::string("\r\n") + sj("ソ"), "\x1B$BI=\x1B(B\r\n\x1B$B%=\x1B(B"},
        {"", ""},
    };
    // Each case must also convert back to the same Shift-JIS, so the escapes written are ones
    // toShiftJis accepts. An escape back to ASCII comes before each CR LF, as the fourth case
    // shows with one JIS run on each side of the line break.
    for (const auto& c : cases) {
        const auto e = iso2022jp::fromShiftJis(c.sjis);
        EXPECT_TRUE(e.offenders.empty());
        EXPECT_EQ(e.bytes, c.jis);
        EXPECT_EQ(iso2022jp::toShiftJis(c.jis), c.sjis);
    }
}

TEST(Iso2022Jp, TheWholeJisX0208RepertoireRoundTrips) {
    std::string text;
    // Lead bytes 0x81 to 0xEA, skipping 0x85-0x87 and 0xA0-0xDF, paired with every trail byte
    // except 0x7F, must all convert with no offenders. A CR LF after each lead keeps the lines
    // short.
    for (unsigned lead = 0x81; lead <= 0xEA; ++lead) {
        if (lead >= 0x85 && lead <= 0x87)
            continue;
        if (lead >= 0xA0 && lead < 0xE0)
            continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            text += static_cast<char>(lead);
            text += static_cast<char>(trail);
        }
        text += "\r\n";
    }
    const auto e = iso2022jp::fromShiftJis(text);
    ASSERT_TRUE(e.offenders.empty());
    // Every output byte must be below 0x80, the seven-bit rule of the form.
    for (const char c : e.bytes)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80);
    EXPECT_TRUE(iso2022jp::looksLikeIso2022Jp(e.bytes));
    EXPECT_EQ(iso2022jp::toShiftJis(e.bytes), text);
}

TEST(Iso2022Jp, ListsEveryKindOfOffender) {
    struct Case {
        std::string sjis;
        std::vector<std::size_t> offenders;
    } cases[] = {
        {std::string("a") + sj("①"), {1}},               // NEC special row
        {sj("ｶﾀｶﾅ"), {0, 1, 2, 3}},         // half-width kana
        {sj("髙") + std::string("x") + sj("ⅰ"), {0, 3}}, // IBM extensions, both areas
        {"\xF0\x40", {0}},                  // user-defined area
        {"ab\x82", {2}},                    // a lead byte without its second byte
        {"a\x1B$B", {1}},                   // an escape of the text's own
    };
    // Offsets are byte positions in the Shift-JIS input. In the IBM case the x after the two-byte
    // first character sits at 2, so the second character starts at 3.
    for (const auto& c : cases)
        EXPECT_EQ(iso2022jp::fromShiftJis(c.sjis).offenders, c.offenders);
}

TEST(Iso2022Jp, RecognisesOnlySevenBitTextWithAJisDesignation) {
    // A designation escape for a JIS double-byte set is required. Any byte of 0x80 or above rules
    // the text out, as the last case shows with Shift-JIS bytes appended.
    EXPECT_TRUE(iso2022jp::looksLikeIso2022Jp("Subject\r\n\x1B$B$\"\x1B(B"));
    EXPECT_TRUE(iso2022jp::looksLikeIso2022Jp("\x1B$@$\"\x1B(J"));
    EXPECT_FALSE(iso2022jp::looksLikeIso2022Jp("plain text"));
    EXPECT_FALSE(iso2022jp::looksLikeIso2022Jp("\x1B(B only ASCII"));
    EXPECT_FALSE(iso2022jp::looksLikeIso2022Jp(std::string("\x1B$B$\"\x1B(B") + sj("あ")));
}

TEST(Iso2022Jp, ReadsOldDesignationsAndKatakana) {
    EXPECT_EQ(iso2022jp::toShiftJis("\x1B$@$\"\x1B(Jz"), sj("あ") + "z");
    EXPECT_EQ(iso2022jp::toShiftJis("\x1B(I6\x1B(B"), "\xB6");
}
