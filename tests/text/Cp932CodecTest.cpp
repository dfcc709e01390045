/*
 * Checks the CP932 codec's conversions between Shift-JIS bytes and UTF-16, and through UTF-8 in
 * both directions, along with the count of characters that have no Shift-JIS form. Each test runs
 * a table of cases through one static call of Cp932Codec, so the tests share no state and need no
 * order. Decoding covers ASCII, kana, kanji, half-width kana and the NEC and IBM extension rows.
 * Encoding and UTF-8 input check how unmappable or malformed input becomes replacement bytes and
 * how it is counted.
 */
#include "text/Cp932Codec.h"

#include <gtest/gtest.h>

using namespace sorvin;

TEST(Cp932Codec, DecodesEveryClassOfCharacter) {
    struct Case {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"abc\r\n", u"abc\r\n"}, {"\x82\xA0\x82\xA2", u"あい"},
        {"\xB6\xDE", u"ｶﾞ"},     {"\x87\x40", u"①"}, // NEC special row
        {"\xFA\x49", u"ⅹ"},                          // IBM extension
        {"\xFB\xFC", u"髙"},     {"\x95\x5C\x8E\xA6", u"表示"},
        {"\x5C", u"\\"},         {"\x82", u"\uFFFD"}, // lone lead byte
    };
    // Byte 0x5C decodes to a backslash, not a yen sign. A lead byte with nothing after it decodes
    // to U+FFFD rather than vanishing.
    for (const auto& c : cases)
        EXPECT_EQ(Cp932Codec::decode(c.bytes), c.text);
}

TEST(Cp932Codec, EncodeReportsCharactersWithoutShiftJisForm) {
    struct Case {
        std::u16string text;
        std::string bytes;
        std::size_t unmappable;
    } cases[] = {
        {u"あいう", "\x82\xA0\x82\xA2\x82\xA4", 0},
        {u"①ⅹ髙ｶ", "\x87\x40\xFA\x49\xFB\xFC\xB6", 0},
        {u"a😀b",
         "a\x81\xAC"
         "b",
         1}, // a surrogate pair is one character
        {u"€x한", "\x81\xACx\x81\xAC", 2},
        {u"", "", 0},
    };
    for (const auto& c : cases) {
        // Each result carries both the bytes and the count. In the third case the emoji is two
        // UTF-16 units but yields one two-byte replacement and a count of 1.
        const auto e = Cp932Codec::encode(c.text);
        EXPECT_EQ(e.bytes, c.bytes);
        EXPECT_EQ(e.unmappable, c.unmappable);
    }
}

TEST(Cp932Codec, GetaMarkIsTheStandInCharacter) {
    EXPECT_EQ(Cp932Codec::decode(Cp932Codec::kGetaMark), u"〓");
}

TEST(Cp932Codec, RoundTripsUtf8) {
    const std::string sjis = "\x95\x5C\x8E\xA6 abc \xB1\x87\x40";
    const std::string utf8 = Cp932Codec::toUtf8(sjis);
    EXPECT_EQ(utf8, "表示 abc ｱ①");
    // Seeded with 99 so the check proves that fromUtf8 writes the count rather than leaving it
    // untouched.
    std::size_t bad = 99;
    EXPECT_EQ(Cp932Codec::fromUtf8(utf8, &bad), sjis);
    EXPECT_EQ(bad, 0u);
}

TEST(Cp932Codec, MalformedUtf8CountsAsUnmappableByteByByte) {
    struct Case {
        std::string_view utf8;
        std::string_view sjis;
        std::size_t unmappable;
    } cases[] = {
        {"a\xFF" "b", "a\x81\xAC" "b", 1},           // never a UTF-8 byte
        {"\xC3(", "\x81\xAC(", 1},                   // continuation missing
        {"\xE3\x81", "\x81\xAC\x81\xAC", 2},         // cut short at the end
        {"\xC0\xAF", "\x81\xAC\x81\xAC", 2},         // overlong "/"
        {"\xED\xA0\x80", "\x81\xAC\x81\xAC\x81\xAC", 3}, // a surrogate
        {"\xF4\x90\x80\x80", "\x81\xAC\x81\xAC\x81\xAC\x81\xAC", 4}, // beyond U+10FFFF
        {"\xE3\x81\x82", "\x82\xA0", 0},             // あ, well-formed
        {"\xF0\x9F\x98\x80", "\x81\xAC", 1},         // well-formed, no Shift-JIS form
    };
    for (const Case& c : cases) {
        // Malformed UTF-8 is counted per offending byte: the three-byte surrogate gives three
        // replacements and a count of 3. A well-formed emoji gives one replacement and a count of
        // 1.
        std::size_t unmappable = 99;
        EXPECT_EQ(Cp932Codec::fromUtf8(c.utf8, &unmappable), c.sjis);
        EXPECT_EQ(unmappable, c.unmappable);
    }
}
