/*
 * Checks scanHeadlines, which finds headline lines in CR LF text. A headline is either the first
 * non-empty line, if it is within the first four lines with only blank lines above it, or any line
 * after three blank lines, cut to 60 bytes. headlinesByRule applies that rule line by line as a
 * reference. The block-reading scanner must agree with it for every block size and for blank-line
 * runs across block boundaries. It must also honour a hook called between blocks that can stop the
 * scan.
 */
#include "viewer/HeadlineScan.h"
#include "JoinLines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace sorvin;

namespace {

using test::joinLines;

// The headline rule applied to the list of lines, as a reference.
std::vector<HeadlineNode> headlinesByRule(const std::string& text) {
    // Splits at CR LF only and records each line's byte offset. Text after the last CR LF, even
    // empty, counts as one more line.
    std::vector<std::string> lines;
    std::vector<std::int64_t> starts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        starts.push_back(static_cast<std::int64_t>(start));
        lines.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    std::vector<HeadlineNode> nodes;
    bool firstFound = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        // onlyBlankAbove is true only for the first non-empty line. That line is a headline,
        // uncut, if it is one of the first four.
        const bool onlyBlankAbove = !firstFound;
        firstFound = true;
        // Otherwise the three lines just above must be empty, and the line is cut to 60 bytes.
        // With four blanks above, the first branch fails at index 4 and the second takes the line.
        if (onlyBlankAbove && i < 4)
            nodes.push_back({lines[i], starts[i]});
        else if (i >= 3 && lines[i - 1].empty() && lines[i - 2].empty() && lines[i - 3].empty())
            nodes.push_back({lines[i].substr(0, 60), starts[i]});
    }
    return nodes;
}

} // namespace

TEST(HeadlineScan, Examples) {
    const std::string line100(100, 'x');
    struct Case {
        std::vector<std::string> lines;
        std::vector<HeadlineNode> nodes;
    } cases[] = {
        {{"A", "", "", "", "B"}, {{"A", 0}, {"B", 9}}},
        {{"A", "", "", "B"}, {{"A", 0}}},
        {{"A", "", "", "", "", "", "B"}, {{"A", 0}, {"B", 13}}},
        {{"", "", "X"}, {{"X", 4}}},
        {{"", "", "", "X"}, {{"X", 6}}},
        {{"", "", "", "", "X"}, {{"X", 8}}},
        {{"", "X"}, {{"X", 2}}},
        {{line100}, {{line100, 0}}},
        {{"", "", "", line100}, {{line100, 6}}},
        {{"A", "", "", "", line100}, {{"A", 0}, {line100.substr(0, 60), 9}}},
        {{"A", "", "", "", "  "}, {{"A", 0}, {"  ", 9}}},
        {{"A", "", "", ""}, {{"A", 0}}},
        {{"A", "", "", "", ""}, {{"A", 0}}},
        {{"A", "", "", "", "B", "C", "", "", "", "D"}, {{"A", 0}, {"B", 9}, {"D", 21}}},
        {{"", "", "", "", "", ""}, {}},
        {{""}, {}},
    };
    // Each case is checked against both the scanner and the reference, so the reference itself is
    // pinned by the examples. In the first case B starts at 1 + 4 × 2 = 9.
    for (const auto& c : cases) {
        const std::string text = joinLines(c.lines);
        EXPECT_EQ(scanHeadlines(text), c.nodes) << testing::PrintToString(c.lines);
        EXPECT_EQ(headlinesByRule(text), c.nodes) << testing::PrintToString(c.lines);
    }
}

TEST(HeadlineScan, CutIsABytecountAndLineEndsAreNotPartOfIt) {
    // A line of exactly 60 and 59 bytes, and one that ends the text.
    const std::string l60(60, 'a'), l59(59, 'b'), l61(61, 'c');
    const std::string text =
        "T\r\n\r\n\r\n\r\n" + l60 + "\r\n\r\n\r\n\r\n" + l59 + "\r\n\r\n\r\n\r\n" + l61;
    const auto nodes = scanHeadlines(text);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[1].text, l60);
    EXPECT_EQ(nodes[2].text, l59);
    // The cut counts bytes, not characters. A line of exactly 60 bytes is kept whole, and line
    // ends never count toward it.
    EXPECT_EQ(nodes[3].text, l61.substr(0, 60));
    // A double-byte character at the cut is cut as well.
    const std::string kanji = "T\r\n\r\n\r\n\r\n" + std::string(59, 'a') + "\x88\x9F";
    // Unlike the tool's headline output, the scanner keeps the lead byte of a two-byte character
    // split by the cut.
    EXPECT_EQ(scanHeadlines(kanji)[1].text, std::string(59, 'a') + "\x88");
}

TEST(HeadlineScan, ALeadByteBeforeTheBlankLinesDoesNotHideThem) {
    // A lead byte at the end of a line must not take the CR after it, or the blank lines would go
    // unseen.
    EXPECT_EQ(scanHeadlines("\x82\r\n\r\n\r\n\r\nB"),
              (std::vector<HeadlineNode>{{"\x82", 0}, {"B", 9}}));
}

TEST(HeadlineScan, SameNodesForEveryBlockSize) {
    // Sections of random length with runs of 2-6 blank lines, so runs straddle block
    // boundaries at many places; some lines hold double-byte characters and lone leads.
    std::mt19937 random(17);
    const std::vector<std::string> pieces = {"a", "\x88\x9F", "\x82", " ", "\x9F\x88"};
    std::vector<std::string> lines;
    while (lines.size() < 3000) {
        std::string line;
        for (int i = static_cast<int>(random() % 90); i > 0; --i)
            line += pieces[random() % pieces.size()];
        lines.push_back(line);
        for (int i = static_cast<int>(random() % 7); i > 0; --i)
            lines.emplace_back();
    }
    const std::string text = joinLines(lines);
    const auto expected = headlinesByRule(text);
    // Over 100 expected headlines make sure the comparison covers many separators.
    ASSERT_GT(expected.size(), 100u);
    const std::size_t huge = text.size() + 100; // the whole text in one block
    EXPECT_EQ(scanHeadlines(text, {}, huge), expected);
    // Sizes from 8 up put block boundaries inside nearly every run of blank lines. The result must
    // not depend on where blocks end.
    for (const std::size_t blockSize : {8u, 9u, 10u, 11u, 16u, 64u, 100u, 1000u, 8192u})
        EXPECT_EQ(scanHeadlines(text, {}, blockSize), expected) << blockSize;
}

TEST(HeadlineScan, RunStraddlingTheDefaultBlockBoundary) {
    // Blocks start every 8185 bytes; place runs of blank lines across that boundary at
    // every offset of the separator.
    for (std::size_t shift = 0; shift < 12; ++shift) {
        for (const int blanks : {3, 4}) {
            // Varying the first line's length from 8177 puts its CR LF and the following blank
            // lines on both sides of the boundary as the shift changes. H, the last byte of the
            // text, must always be the second headline.
            std::vector<std::string> lines = {std::string(8185 - 8 + shift, 'x')};
            for (int i = 0; i < blanks; ++i)
                lines.emplace_back();
            lines.emplace_back("H");
            const std::string text = joinLines(lines);
            const auto nodes = scanHeadlines(text);
            ASSERT_EQ(nodes.size(), 2u) << shift;
            EXPECT_EQ(nodes[1], (HeadlineNode{"H", static_cast<std::int64_t>(text.size() - 1)}))
                << shift;
        }
    }
}

namespace {

// Separators in blocks 0 and 2 of 100-byte blocks (step 93) and in the last block.
std::string textWithSeparatorsInThreeBlocks() {
    // With 100-byte blocks starting every 93 bytes, the separators at 10, 200 and 290 lie wholly
    // in the blocks starting at 0, 186 and 279.
    std::string text(300, 'x');
    for (const std::size_t at : {10, 200, 290})
        text.replace(at, 8, "\r\n\r\n\r\n\r\n");
    return text;
}

} // namespace

TEST(HeadlineScan, HookRunsBetweenBlocksWithSeparators) {
    int calls = 0;
    const auto nodes = scanHeadlines(
        textWithSeparatorsInThreeBlocks(),
        [&] {
            ++calls;
            return true;
        },
        100);
    // The leading x line is the first-lines headline, and one more follows each separator, giving
    // 4.
    EXPECT_EQ(nodes.size(), 4u);
    EXPECT_EQ(calls, 2); // after blocks 0 and 2, not after the final block 3
    calls = 0;
    scanHeadlines(
        std::string(1000, 'y'),
        [&] {
            ++calls;
            return true;
        },
        100);
    // Without any separator the hook is never called, even though the text spans many blocks.
    EXPECT_EQ(calls, 0);
}

TEST(HeadlineScan, HookThatSaysStopEndsTheScanAtThatBlock) {
    int calls = 0;
    const auto nodes = scanHeadlines(
        textWithSeparatorsInThreeBlocks(),
        [&] {
            ++calls;
            return false;
        },
        100);
    // Returning false after block 0 stops the scan, so the later separators are never reached.
    EXPECT_EQ(calls, 1);
    // The first-lines headline and the one of block 0 only.
    ASSERT_EQ(nodes.size(), 2u);
    // Offset 18 is just past the separator that starts at 10 and takes 8 bytes.
    EXPECT_EQ(nodes[1].offset, 18);
}

TEST(HeadlineScan, EmptyText) {
    int calls = 0;
    EXPECT_TRUE(scanHeadlines("", [&] {
                    ++calls;
                    return true;
                }).empty());
    // Empty text gives no headline and never calls the hook.
    EXPECT_EQ(calls, 0);
}
