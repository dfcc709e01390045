#include "aids/CharCount.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "aids/TextSearch.h"
#include "text/Cp932Codec.h"
#include "text/ShiftJis.h"

using namespace sorvin;

TEST(CharCount, LeavesOutLineBreaks) {
    auto sj = [](std::string_view utf8) { return Cp932Codec::fromUtf8(utf8); };
    struct Case {
        std::string text;
        std::size_t count;
    } cases[] = {
        {sj("ab\r\nあい"), 4},
        {sj("ab\r\nあい\r\n"), 4},
        {"", 0},
        {"\r\n\r\n", 0},        // three empty lines
        {sj("あ\r\nb"), 2},     // a selection over a line break
        {sj("あ\r\nb\r\n"), 2}, // ending just after a line break
        {sj("ｱｲ\tｳ"), 4},       // half-width kana and tabs count one each
        {"\x82\r\n", 1},        // a lead byte before a line break is a character
        {"\x82", 1},
        {"\x88\x9F\x88\x9F\x88", 3},
        {"a\rb\nc", 5}, // lone CR and LF are not line breaks
    };
    for (const auto& c : cases) {
        EXPECT_EQ(totalCharCount(c.text), c.count) << c.text;
        EXPECT_EQ(selectionCharCount(c.text), c.count) << c.text;
    }
}

TEST(CharCount, IsCharactersLessTwiceTheLineBreaks) {
    std::mt19937 random(5);
    const std::string alphabet = "\x88\x9F\x82\xA0\r\na\xB1";
    for (int round = 0; round < 500; ++round) {
        std::string text;
        for (int i = static_cast<int>(random() % 80); i > 0; --i)
            text += alphabet[random() % alphabet.size()];
        const std::size_t expected = sjis::countChars(text) - 2 * SearchPos(text, "\r\n").size();
        ASSERT_EQ(totalCharCount(text), expected) << round;
    }
}

// Long texts cross the 64-byte blocks of the fast scan: runs of lead bytes, CR LF
// pairs and lead bytes before line ends fall on every seam.
TEST(CharCount, AgreesWithTheCharacterWalkAcrossBlockSeams) {
    std::mt19937 random(11);
    const std::string alphabets[] = {
        std::string("\x81\x9F\xE0\xFC\x80\xA0\xDF\xFD\x40\r\na", 12),
        std::string("\x88\x88\x88\x88\x88\x9F\r\n", 8), // long runs of lead bytes
        std::string("\x82\xA0\r\r\n\n", 6),
    };
    for (const std::string& alphabet : alphabets) {
        for (int round = 0; round < 400; ++round) {
            std::string text;
            for (int i = static_cast<int>(random() % 400); i > 0; --i)
                text += alphabet[random() % alphabet.size()];
            const std::size_t expected =
                sjis::countChars(text) - 2 * SearchPos(text, "\r\n").size();
            ASSERT_EQ(totalCharCount(text), expected) << round;
        }
    }
}
