/*
 * Checks CharAligner against the plain character walk from the start of the text, on random texts
 * that mix bytes isLeadByte accepts with other bytes, CR, LF and a letter.
 */
#include "aids/CharAligner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "text/ShiftJis.h"

using namespace sorvin;

TEST(CharAligner, AgreesWithAWalkFromTheStartInAnyOrder) {
    std::mt19937 random(11);
    const std::string alphabet = "\x88\x9F\xE0\x82\xA0\r\na";
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int i = static_cast<int>(random() % 50); i > 0; --i)
            text += alphabet[random() % alphabet.size()];
        std::vector<std::size_t> positions(text.size() + 1);
        for (std::size_t i = 0; i < positions.size(); ++i)
            positions[i] = i;
        // The same positions, including the end of the text, are asked in ascending, descending
        // and shuffled order. Each order uses a new aligner, so its answers must not depend on the
        // order of earlier queries.
        for (int order = 0; order < 3; ++order) {
            if (order == 1)
                std::reverse(positions.begin(), positions.end());
            if (order == 2)
                std::shuffle(positions.begin(), positions.end(), random);
            CharAligner aligner(text);
            for (const std::size_t pos : positions) {
                // The end of the text always counts as a character start.
                const bool expected = pos == text.size() || sjis::isCharStart(text, 0, pos);
                ASSERT_EQ(aligner.isCharStart(pos), expected) << round << " at " << pos;
                ASSERT_EQ(aligner.charStartAt(pos), sjis::charStartAt(text, 0, pos));
            }
        }
    }
}
