/*
 * Tests that CharFold turns single-byte ASCII and half-width kana into their full-width Shift-JIS
 * double-byte codes, and that it joins a half-width kana and a following voiced or semi-voiced
 * mark into one unit only when that combination exists. It also tests that case folding and width
 * folding act on their own. Expected values come from Cp932Codec, either by decoding a two-byte
 * code back to a UTF-16 character or by encoding UTF-8 literals.
 */
#include "aids/CharFold.h"

#include <gtest/gtest.h>

#include <string>

#include "text/Cp932Codec.h"

using namespace sorvin;

namespace {

// Puts the high byte first as the lead byte, then the trail byte, e.g. 0x8260 gives "\x82\x60".
std::string bytesOf(std::uint16_t code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

std::uint16_t codeOf(std::string_view utf8) {
    const std::string s = Cp932Codec::fromUtf8(utf8);
    const CharFold fold(true, true);
    const auto unit = fold.unitAt(s.data(), s.data() + s.size());
    // The whole encoded character must form one unit, so a two-byte voiced pair such as ｶﾞ must
    // come back with length 2.
    EXPECT_EQ(unit.length, s.size()) << utf8;
    return unit.code;
}

} // namespace

TEST(CharFold, FullWidthAsciiIsTheUnicodeFullWidthForm) {
    for (unsigned b = 0x21; b <= 0x7E; ++b) {
        const std::uint16_t full = CharFold::fullWidthOf(static_cast<unsigned char>(b));
        // Bytes 0x21..0x7E map in order onto U+FF01..U+FF5E, e.g. 'A' (0x41) becomes U+FF21.
        EXPECT_EQ(Cp932Codec::decodeChar(bytesOf(full)), char16_t(0xFF01 + (b - 0x21))) << b;
    }
    EXPECT_EQ(Cp932Codec::decodeChar(bytesOf(CharFold::fullWidthOf(' '))), u'\u3000');
}

TEST(CharFold, FullWidthKana) {
    const std::u16string full = u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタ"
                                u"チツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
    // 0xE0 - 0xA1 = 63 characters, one for each byte 0xA1..0xDF.
    ASSERT_EQ(full.size(), 0xE0u - 0xA1u);
    for (unsigned b = 0xA1; b <= 0xDF; ++b) {
        const std::uint16_t code = CharFold::fullWidthOf(static_cast<unsigned char>(b));
        EXPECT_EQ(Cp932Codec::decodeChar(bytesOf(code)), full[b - 0xA1]) << b;
    }
}

TEST(CharFold, VoicedPairsBecomeOneKana) {
    struct Case {
        const char* halfWidth;
        const char* fullWidth;
    } cases[] = {{"ｶﾞ", "ガ"}, {"ﾄﾞ", "ド"}, {"ﾂﾞ", "ヅ"}, {"ﾁﾞ", "ヂ"}, {"ﾊﾞ", "バ"},
                 {"ﾊﾟ", "パ"}, {"ﾎﾟ", "ポ"}, {"ﾎﾞ", "ボ"}, {"ｳﾞ", "ヴ"}, {"ｻﾞ", "ザ"}};
    for (const auto& c : cases)
        EXPECT_EQ(codeOf(c.halfWidth), codeOf(c.fullWidth)) << c.fullWidth;
    // Kana that take no mark, or not that mark, stay two units.
    for (const char* pair : {"ｱﾞ", "ｶﾟ", "ｳﾟ", "ﾅﾞ", "ﾏﾟ", "ﾜﾞ"}) {
        const std::string s = Cp932Codec::fromUtf8(pair);
        // A length of 1 means unitAt took only the kana and left the mark as a unit of its own.
        EXPECT_EQ(CharFold(true, true).unitAt(s.data(), s.data() + s.size()).length, 1u) << pair;
    }
}

TEST(CharFold, OptionsChangeOnlyTheirOwnFolding) {
    const std::string ascii = "a";
    const std::string full = Cp932Codec::fromUtf8("ａ");
    auto code = [](const CharFold& f, const std::string& s) {
        return f.unitAt(s.data(), s.data() + s.size()).code;
    };
    EXPECT_EQ(code(CharFold(false, false), ascii), 'a');
    EXPECT_EQ(code(CharFold(true, false), ascii), 'A');
    // Width folding alone turns 'a' into ａ (0x8281), and adding case folding gives Ａ (0x8260), so
    // case folding maps to upper case.
    EXPECT_EQ(code(CharFold(false, true), ascii), 0x8281);
    EXPECT_EQ(code(CharFold(true, true), ascii), 0x8260);
    EXPECT_EQ(code(CharFold(true, false), full), 0x8260);
    EXPECT_EQ(code(CharFold(false, false), full), 0x8281);
    const std::string pair = Cp932Codec::fromUtf8("ｶﾞ");
    // With width folding off, even a valid voiced pair stays two units.
    EXPECT_EQ(CharFold(true, false).unitAt(pair.data(), pair.data() + 2).length, 1u);
}
