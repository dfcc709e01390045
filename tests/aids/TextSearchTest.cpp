#include "aids/TextSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/Cp932Codec.h"
#include "text/ShiftJis.h"

using namespace sorvin;

TEST(AnsiSearch, FindsLineBreaksOneAfterAnother) {
    const std::string text = "ab\r\ncd\r\n";
    struct Case {
        std::int64_t start;
        std::size_t result;
    } cases[] = {{0, 3}, {-5, 3}, {1, 3}, {3, 7}, {4, 7}, {7, 0}, {8, 0}, {100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(AnsiSearch("\r\n", text, c.start), c.result) << c.start;
}

TEST(AnsiSearch, SkipsTheWholeCharacterAtTheStart) {
    // あ is 82 A0; the pattern 0xA0 0x82 appears across its trail byte and the next lead.
    const std::string text = "\x82\xA0\x82\xA0"
                             "a";
    EXPECT_EQ(AnsiSearch("\xA0\x82", text, 0), 0u);
    EXPECT_EQ(AnsiSearch("a", text, 1), 5u); // start on a lead byte: search after the character
    EXPECT_EQ(AnsiSearch("\x82\xA0", text, 1), 3u);
    EXPECT_EQ(AnsiSearch("\x82\xA0", text, 2), 3u); // start on a trail byte: the next byte
    EXPECT_EQ(AnsiSearch("\x82\xA0", text, 3), 0u);
}

TEST(AnsiSearch, EmptyInputs) {
    EXPECT_EQ(AnsiSearch("", "abc", 0), 0u);
    EXPECT_EQ(AnsiSearch("a", "", 0), 0u);
}

TEST(SearchPos, RecordsEveryAlignedOccurrence) {
    struct Case {
        std::string text;
        std::string pattern;
        std::vector<std::size_t> offsets;
    } cases[] = {
        {"\r\n\r\n\r\n\r\n\r\n\r\n", "\r\n\r\n\r\n\r\n", {0, 2, 4}},
        {"aaaa", "aa", {0, 1, 2}},
        {Cp932Codec::fromUtf8("表\\"), "\\", {2}},      // 表 is 95 5C
        {Cp932Codec::fromUtf8("ソ表"), "\x5C\x95", {}}, // across ソ and 表
        {"\x82\r\nx\r\n", "\r\n", {1, 4}},              // a lead byte never swallows a break
        {"ab", "abc", {}},
        {"ab", std::string("b\0", 2), {}}, // nothing is read past the end
        {"", "a", {}},
        {"abc", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SearchPos(c.text, c.pattern), c.offsets) << c.text;
        EXPECT_EQ(countSearchPos(c.text, c.pattern), c.offsets.size()) << c.text;
    }
}

TEST(SearchPos, AgreesWithACharacterWalkOnRandomBytes) {
    std::mt19937 random(3);
    const std::string alphabet = "\x88\x9F\x82\xA0\r\na\\";
    for (int round = 0; round < 500; ++round) {
        std::string text;
        for (int i = static_cast<int>(random() % 60); i > 0; --i)
            text += alphabet[random() % alphabet.size()];
        std::string pattern;
        for (int i = 1 + static_cast<int>(random() % 3); i > 0; --i)
            pattern += alphabet[random() % alphabet.size()];
        std::vector<std::size_t> expected;
        for (sjis::CharCursor c(text); !c.atEnd(); c.next()) {
            const auto offset = static_cast<std::size_t>(c.pos() - text.data());
            if (text.compare(offset, pattern.size(), pattern) == 0)
                expected.push_back(offset);
        }
        ASSERT_EQ(SearchPos(text, pattern), expected) << round;
    }
}
