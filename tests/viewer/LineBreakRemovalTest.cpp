#include "viewer/LineBreakRemoval.h"
#include "JoinLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/HeadlineScan.h"

using namespace sorvin;

namespace {

using test::joinLines;

// Carries out a plan on the line list as the editor would, checking that only blank
// lines go.
std::vector<std::string> applied(std::vector<std::string> lines,
                                 const std::vector<std::size_t>& plan) {
    for (const std::size_t index : plan) {
        EXPECT_LT(index, lines.size());
        if (index >= lines.size())
            break;
        EXPECT_TRUE(lines[index].empty()) << "deleting line " << index << ": " << lines[index];
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return lines;
}

using Lines = std::vector<std::string>;

} // namespace

TEST(LineBreakRemoval, RemovesTwoBlankLinesBeforeEveryLaterHeadline) {
    struct Case {
        Lines lines;
        std::vector<std::size_t> plan;
        Lines result;
    } cases[] = {
        {{"A", "", "", "", "B", "", "", "", "C"}, {3, 2, 5, 4}, {"A", "", "B", "", "C"}},
        {{"A", "", "", "", "", "B"}, {4, 3}, {"A", "", "", "B"}},
        {{"A", "B"}, {}, {"A", "B"}}, // only one headline
        {{"", "", "", "", "A", "", "", "", "B"}, {7, 6}, {"", "", "", "", "A", "", "B"}},
        {{"A", "", "", "", "B", "", "", "", "", "", "C", "", "", "", "D"},
         {3, 2, 7, 6, 9, 8},
         {"A", "", "B", "", "", "", "C", "", "D"}},
    };
    for (const auto& c : cases) {
        const std::string text = joinLines(c.lines);
        const auto nodes = scanHeadlines(text);
        const auto plan = planLineBreakRemoval(text, nodes);
        EXPECT_EQ(plan, c.plan) << testing::PrintToString(c.lines);
        EXPECT_EQ(applied(c.lines, plan), c.result) << testing::PrintToString(c.lines);
    }
}

TEST(LineBreakRemoval, NothingWithoutTwoNodes) {
    EXPECT_TRUE(planLineBreakRemoval("A\r\n\r\n\r\n\r\nB", std::vector<HeadlineNode>{}).empty());
    EXPECT_TRUE(
        planLineBreakRemoval("A\r\n\r\n\r\n\r\nB", std::vector<HeadlineNode>{{"A", 0}}).empty());
}

TEST(LineBreakRemoval, TextEditedAfterTheScanKeepsItsText) {
    const Lines scanned = {"A", "", "", "", "B", "", "", "", "C", "", "", "", "D"};
    const auto nodes = scanHeadlines(joinLines(scanned)); // A 0, B 9, C 18, D 27
    ASSERT_EQ(nodes.size(), 4u);

    struct Case {
        Lines edited;
        std::vector<std::size_t> plan;
        Lines result;
    } cases[] = {
        // Text typed into a blank line above B: B's two lines above are no longer both
        // blank, so B is skipped (taking its lines by position would delete "x"); C and D
        // still lose two, counted without deletions for B.
        {{"A", "x", "", "", "B", "", "", "", "C", "", "", "", "D"},
         {6, 5, 8, 7},
         {"A", "x", "", "", "B", "", "C", "", "D"}},
        // A line inserted at the top: the stored offsets now fall one line higher, on
        // blank lines; only blank lines go.
        {{"", "A", "", "", "", "B", "", "", "", "C", "", "", "", "D"},
         {3, 2, 5, 4, 7, 6},
         {"", "A", "", "B", "", "C", "", "D"}},
        // Blank lines above C taken out: C's offset lands on a blank line below "C", D's past the
        // end.
        {{"A", "", "", "", "B", "C", "", "", "", "D"},
         {3, 2},
         {"A", "", "B", "C", "", "", "", "D"}},
        // Everything deleted but A.
        {{"A"}, {}, {"A"}},
    };
    for (const auto& c : cases) {
        const auto plan = planLineBreakRemoval(joinLines(c.edited), nodes);
        EXPECT_EQ(plan, c.plan) << testing::PrintToString(c.edited);
        EXPECT_EQ(applied(c.edited, plan), c.result) << testing::PrintToString(c.edited);
    }
}

TEST(LineBreakRemoval, OffsetsThatNameNoHeadline) {
    const std::string text = joinLines({"A", "", "", "", "B", "", "", "", "C"});
    struct Case {
        std::vector<std::int64_t> offsets;
        std::vector<std::size_t> plan;
    } cases[] = {
        {{0, -4, 18}, {7, 6}},         // below 0: skipped
        {{0, 9, 500}, {3, 2}},         // past the end: skipped
        {{0, 11, 18}, {3, 2, 5, 4}},   // inside the line of B: the line that holds it
        {{0, 9, 9, 18}, {3, 2, 5, 4}}, // the same line twice counts once
        {{0, 8, 18}, {2, 1, 5, 4}},    // between CR and LF: the line the CR ends (line 3)
    };
    for (const auto& c : cases)
        EXPECT_EQ(planLineBreakRemoval(text, c.offsets), c.plan)
            << testing::PrintToString(c.offsets);
}
