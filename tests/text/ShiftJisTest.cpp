#include "text/ShiftJis.h"

#include <gtest/gtest.h>

using namespace sorvin;

TEST(ShiftJis, LeadByteRanges) {
    struct Case {
        unsigned char byte;
        bool lead;
    } cases[] = {{0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false}, {0xA1, false},
                 {0xDF, false}, {0xE0, true}, {0xFC, true}, {0xFD, false}, {0x41, false}};
    for (const auto& c : cases)
        EXPECT_EQ(sjis::isLeadByte(c.byte), c.lead) << std::hex << int(c.byte);
}

TEST(ShiftJis, CharLengthKeepsLineEndsAndRangeEnd) {
    struct Case {
        std::string text;
        std::size_t length;
    } cases[] = {
        {"\x82\xA0", 2}, // あ
        {"\x95\x5C", 2}, // 表: trail byte is "\"
        {"\xB1", 1},     // half-width kana
        {"\x82", 1},     // lone lead at the end of the text
        {"\x82\r\n", 1}, // lone lead before a line break does not swallow it
        {"\x82\n", 1},   {"a", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sjis::charLength(c.text, 0), c.length) << c.text;
}

TEST(ShiftJis, IterationAndCountTreatDoubleByteAsOne) {
    const std::string s = "a\x82\xA0\xB1\x95\x5C\x82";
    std::vector<std::string> chars;
    for (sjis::CharCursor c(s); !c.atEnd(); c.next())
        chars.emplace_back(c.current());
    EXPECT_EQ(chars, (std::vector<std::string>{"a", "\x82\xA0", "\xB1", "\x95\x5C", "\x82"}));
    EXPECT_EQ(sjis::countChars(s), 5u);
    EXPECT_EQ(sjis::charStartAt(s, 0, 2), 1u); // second byte of あ
    EXPECT_TRUE(sjis::isCharStart(s, 0, 3));
    EXPECT_FALSE(sjis::isCharStart(s, 0, 5));
}
