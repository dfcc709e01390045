/*
 * Checks that textWithRowBreaks puts a CR LF at each row end the WrapLayout chose and adds nothing
 * else. A few fixed cases pin the exact output at wrap width 20. A seeded random text of mixed
 * single- and double-byte pieces is then wrapped at four widths and split back on CR LF. Each
 * piece must equal the buffer bytes between that row's rowStart and rowEnd.
 */
#include "editor/WrappedText.h"

#include "editor/TextBuffer.h"
#include "editor/WrapLayout.h"

#include <gtest/gtest.h>

#include <random>

using namespace sorvin;

namespace {

// Splits on every CR LF and keeps empty pieces. The part after the last break is always pushed, so
// "a\r\n" gives {"a", ""} and "" gives {""}.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each search starts two bytes past the previous CR LF, so a break is never found twice.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

} // namespace

// Each case uses a new buffer and layout at width 20. For example, 25 a's give a break after the
// first 20 a's, then the remaining 5 a's and the original CR LF, unchanged.
TEST(WrappedText, BreaksExactlyWhereTheRowsEnd) {
    struct Case {
        std::string text;
        std::string wrapped;
    } cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"abc\r\n", "abc\r\n"},
        {std::string(25, 'a') + "\r\nb", std::string(20, 'a') + "\r\naaaaa\r\nb"},
        // A full stop hangs past the width on its row; no blank is added.
        {std::string(19, 'a') + "\x81\x42" + "b", std::string(19, 'a') + "\x81\x42\r\nb"},
    };
    for (const auto& c : cases) {
        TextBuffer buffer;
        WrapLayout layout(buffer);
        layout.setWrapByte(20);
        buffer.load(c.text);
        EXPECT_EQ(textWithRowBreaks(buffer, layout), c.wrapped);
    }
}

TEST(WrappedText, EveryLineIsOneRowOfTheLayout) {
    // Mixed single- and double-byte text with kinsoku characters, in lines of many lengths.
    const std::string pieces[] = {"a", "bc ", "\x82\xA0", "\x8A\xBF", "\x81\x42", "\x81\x41",
                                  "\x81\x75", "\x81\x76", "\x81\x5B", "\xB6", "\t"};
    // The fixed seed makes the same text on every run, so a failing width can be reproduced.
    std::mt19937 random(7);
    std::string text;
    for (int line = 0; line < 300; ++line) {
        // Lines of 0 to 399 pieces, so empty lines and lines many rows long are both covered.
        const int length = static_cast<int>(random() % 400);
        for (int i = 0; i < length; ++i)
            text += pieces[random() % std::size(pieces)];
        text += "\r\n";
    }
    // 20 and 250 are the lowest and highest widths TEditor's wrap setting keeps; 37 is not a
    // multiple of two, so double-byte characters meet the row end at odd columns.
    for (const int width : {20, 37, 80, 250}) {
        TextBuffer buffer;
        WrapLayout layout(buffer);
        layout.setWrapByte(width);
        buffer.load(text);
        const auto lines = split(textWithRowBreaks(buffer, layout));
        // The text ends in CR LF, so the split yields one more piece than rows. ASSERT stops the
        // test before lines[row] could read past the end if the counts differ.
        ASSERT_EQ(static_cast<std::ptrdiff_t>(lines.size()), layout.rowCount() + 1);
        for (std::ptrdiff_t row = 0; row < layout.rowCount(); ++row)
            ASSERT_EQ(lines[row], buffer.text(layout.rowStart(row), layout.rowEnd(row)));
    }
}
