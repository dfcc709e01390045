#include "aids/TextFinder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "aids/CharFold.h"
#include "text/Cp932Codec.h"

using namespace sorvin;

namespace {

// Shift-JIS bytes of a UTF-8 literal.
std::string sj(std::string_view utf8) {
    return Cp932Codec::fromUtf8(utf8);
}

constexpr FindOptions kProgram = FindDown | FindFoldWidth; // what the find command uses

std::optional<FindHit> hit(std::size_t start, std::size_t end) {
    return FindHit{start, end};
}

} // namespace

TEST(TextFinder, FoldsCaseAndWidth) {
    struct Case {
        const char* pattern;
        const char* text;
        FindOptions options;
        bool found;
    } cases[] = {
        {"abc", "xABC", kProgram, true},
        {"abc", "xａｂｃ", kProgram, true},
        {"abc", "xＡＢＣ", kProgram, true},
        {"ＡＢＣ", "xabc", kProgram, true},
        {"ａ", "Ａ", kProgram, true},
        {"ガ", "xｶﾞy", kProgram, true},
        {"ガ", "xガy", kProgram, true},
        {"ｶﾞ", "xガy", kProgram, true},
        {"ﾊﾟ", "パ", kProgram, true},
        {"ﾊﾟ", "バ", kProgram, false},
        {"ｳﾞ", "ヴ", kProgram, true},
        {"ｶﾅ", "カナ", kProgram, true},
        {"ｰ", "ー", kProgram, true},
        {"a b", "a　b", kProgram, true}, // half-width space is the ideographic space
        {"12", "１２", kProgram, true},
        {"\\", "＼", kProgram, true},
        {"~", "～", kProgram, true},
        {"\"", "＂", kProgram, true},
        {"か", "カ", kProgram, false}, // hiragana and katakana stay apart
        {"カ", "ガ", kProgram, false},
        {"ｶ", "ｶﾞ", kProgram, false}, // the mark belongs to the kana
        {"ﾞ", "ｶﾞ", kProgram, false},
        {"ﾞ", "ｱﾞ", kProgram, true}, // ｱ takes no voiced mark
        {"ﾟ", "ｶﾟ", kProgram, true}, // nor ｶ a semi-voiced one
        // Case without width.
        {"abc", "ABC", FindDown, true},
        {"abc", "ａｂｃ", FindDown, false},
        {"ｶﾞ", "ガ", FindDown, false},
        {"ｶ", "ｶﾞ", FindDown, true},
        {"ﾞ", "ｶﾞ", FindDown, true},
        {"ａ", "Ａ", FindDown, true},
        // Matching case.
        {"abc", "ABC", kProgram | FindMatchCase, false},
        {"abc", "ａｂｃ", kProgram | FindMatchCase, true},
        {"Ａ", "ａ", FindDown | FindMatchCase, false},
        {"Ab", "Ab", FindDown | FindMatchCase, true},
    };
    for (const auto& c : cases) {
        const bool found = findText(sj(c.text), sj(c.pattern), c.options, 0).has_value();
        EXPECT_EQ(found, c.found) << "case " << (&c - cases);
    }
    // The NEC-selected twins of ＂ and ＇ fold like the IBM forms.
    EXPECT_TRUE(findText("\xEE\xFC\xEE\xFB", "\"'", kProgram, 0));
}

TEST(TextFinder, HitCoversTheMatchedBytes) {
    // "xｶﾞyガ": the hits are the half-width pair and the full-width kana.
    const std::string text = sj("xｶﾞyガ");
    EXPECT_EQ(findText(text, sj("ガ"), kProgram, 0), hit(1, 3));
    EXPECT_EQ(findText(text, sj("ガ"), kProgram, 3), hit(4, 6));
    EXPECT_EQ(findText(text, sj("ｶﾞy"), kProgram, 0), hit(1, 4));
    EXPECT_EQ(findText(sj("ａｂc"), "ABC", kProgram, 0), hit(0, 5));
}

TEST(TextFinder, ForwardWalksThroughSuccessiveHitsWithoutWrapping) {
    const std::string text = sj("abc ＡＢＣ\r\nxAbC abc");
    std::vector<FindHit> hits;
    std::size_t start = 0;
    while (auto h = findText(text, "abc", kProgram, start)) {
        hits.push_back(*h);
        start = h->end; // the next search starts after the current hit
    }
    EXPECT_EQ(hits, (std::vector<FindHit>{{0, 3}, {4, 10}, {13, 16}, {17, 20}}));
    EXPECT_FALSE(findText(text, "abc", kProgram, text.size()));
    EXPECT_FALSE(findText(text, "abc", kProgram, text.size() + 10));
}

TEST(TextFinder, BackwardFindsTheNearestHitEndingBeforeTheStart) {
    const std::string text = "abcabc";
    const FindOptions up = FindFoldWidth;
    EXPECT_EQ(findText(text, "abc", up, 6), hit(3, 6));
    EXPECT_EQ(findText(text, "abc", up, 5), hit(0, 3)); // the later one would end past 5
    EXPECT_EQ(findText(text, "abc", up, 3), hit(0, 3));
    EXPECT_FALSE(findText(text, "abc", up, 2));
    EXPECT_FALSE(findText(text, "abc", up, 0));           // from the very start: a miss at once
    EXPECT_EQ(findText(text, "abc", up, 100), hit(3, 6)); // past the end counts as the end

    // Walking up from the end visits the hits in reverse order.
    const std::string mixed = sj("ｶﾞ1ガ2ｶﾞ");
    std::vector<FindHit> hits;
    std::size_t start = mixed.size();
    while (auto h = findText(mixed, sj("ガ"), up, start)) {
        hits.push_back(*h);
        start = h->start;
    }
    EXPECT_EQ(hits, (std::vector<FindHit>{{6, 8}, {3, 5}, {0, 2}}));
}

TEST(TextFinder, NoHitAcrossALineBreak) {
    const std::string text = "ab\r\ncd";
    EXPECT_FALSE(findText(text, "b\r\nc", kProgram, 0));
    EXPECT_FALSE(findText(text, "\r\n", kProgram, 0));
    EXPECT_FALSE(findText(text, "bc", kProgram, 0));
    EXPECT_EQ(findText(text, "cd", kProgram, 0), hit(4, 6));
}

TEST(TextFinder, NeverStartsOnASecondByte) {
    struct Case {
        std::string text;
        std::string pattern;
        FindOptions options;
        std::optional<FindHit> expected;
    } cases[] = {
        {sj("表"), "\\", FindDown, std::nullopt},                     // 表 is 95 5C
        {sj("表\\"), "\\", FindDown, hit(2, 3)},                      // the real one after it
        {sj("ソ"), "\\", kProgram, std::nullopt},                     // ソ is 83 5C
        {sj("ア"), "A", FindDown, std::nullopt},                      // ア is 83 41
        {sj("アA"), "a", FindDown, hit(2, 3)},                        //
        {"\x88\x9F\x88\x9F\x88", "\x9F\x88", FindDown, std::nullopt}, // 亜亜 and a lone lead
        {"\x88\x9F\x88\x9F\x9F\x88", "\x9F\x88", FindDown, hit(4, 6)},
        {"a\x9F\x88\x88\x9F", "\x9F\x88", FindDown, hit(1, 3)},
        {sj("ｶﾞ"), sj("ﾞ"), kProgram, std::nullopt},
        // A lead byte before a line break is a character of its own.
        {"x\x82\r\nA", "A", kProgram, hit(4, 5)},
        {"x\x82\r\n", "\x82", FindDown, hit(1, 2)},
        {"x\x82", "\x82", FindDown, hit(1, 2)},
        {"x\x82\xA0", "\x82", FindDown, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findText(c.text, c.pattern, c.options, 0), c.expected) << c.pattern;
        // The same hit is the nearest one looking up from the end.
        EXPECT_EQ(findText(c.text, c.pattern, c.options & ~FindDown, c.text.size()), c.expected)
            << c.pattern;
    }
}

TEST(TextFinder, StartInsideACharacterSkipsToTheNextOne) {
    const std::string text = sj("ａａ");
    EXPECT_EQ(findText(text, "a", kProgram, 1), hit(2, 4));
    // Up from the middle of a character: a hit must end before that point.
    EXPECT_EQ(findText(text, "a", kProgram & ~FindDown, 3), hit(0, 2));
    // Up from between ｶ and ﾞ: the voiced kana does not end before that point.
    EXPECT_FALSE(findText(sj("ｶﾞ"), sj("ガ"), FindFoldWidth, 1));
}

TEST(TextFinder, WholeWord) {
    const std::string text = sj("cat concat cat_x ｃａｔ.cat");
    std::vector<std::size_t> starts;
    std::size_t start = 0;
    while (auto h = findText(text, "cat", kProgram | FindWholeWord, start)) {
        starts.push_back(h->start);
        start = h->end;
    }
    EXPECT_EQ(starts, (std::vector<std::size_t>{0, 17, 24}));
}

TEST(TextFinder, EmptyInputsNeverMatch) {
    EXPECT_FALSE(findText("", "a", kProgram, 0));
    EXPECT_FALSE(findText("", "a", FindFoldWidth, 0));
    EXPECT_FALSE(findText("abc", "", kProgram, 0));
    EXPECT_FALSE(findText("abc", "", FindFoldWidth, 3));
}

namespace {

// Reference: split the whole text into units from its start and compare at every unit.
std::vector<FindHit> allHits(const std::string& text, const std::string& pattern,
                             FindOptions options) {
    const CharFold fold((options & FindMatchCase) == 0, (options & FindFoldWidth) != 0);
    auto units = [&](const std::string& s) {
        std::vector<std::pair<std::uint16_t, std::size_t>> out; // code, start
        for (std::size_t p = 0; p < s.size();) {
            const auto u = fold.unitAt(s.data() + p, s.data() + s.size());
            out.emplace_back(u.code, p);
            p += u.length;
        }
        out.emplace_back(0xFFFF, s.size());
        return out;
    };
    std::vector<FindHit> hits;
    if (pattern.empty() || pattern.find_first_of("\r\n") != std::string::npos)
        return hits;
    const auto t = units(text);
    const auto p = units(pattern);
    const std::size_t m = p.size() - 1;
    for (std::size_t i = 0; i + m < t.size(); ++i) {
        bool equal = true;
        for (std::size_t k = 0; k < m && equal; ++k)
            equal = t[i + k].first == p[k].first;
        if (equal)
            hits.push_back({t[i].second, t[i + m].second});
    }
    return hits;
}

} // namespace

TEST(TextFinder, AgreesWithAUnitByUnitSearchOnRandomText) {
    const std::vector<std::string> pieces = {
        "a",      "A",        "b",        sj("ａ"),   sj("Ａ"), sj("ｶ"), sj("ﾞ"),
        sj("ｶﾞ"), sj("ガ"),   sj("カ"),   sj("ﾊﾟ"),   sj("パ"), "\r\n",  " ",
        sj("　"), "\x88\x9F", "\x9F\x88", "\x82\r\n", sj("表"), "\\",    sj("ア"),
    };
    std::mt19937 random(7);
    auto piece = [&] { return pieces[random() % pieces.size()]; };
    const FindOptions optionSets[] = {FindFoldWidth, 0, FindMatchCase,
                                      FindFoldWidth | FindMatchCase};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i)
            text += piece();
        std::string pattern;
        const int patternLength = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < patternLength; ++i)
            pattern += piece();
        for (const FindOptions options : optionSets) {
            const auto expected = allHits(text, pattern, options);
            const TextFinder down(pattern, options | FindDown);
            const TextFinder up(pattern, options);
            for (std::size_t start = 0; start <= text.size(); ++start) {
                std::optional<FindHit> first, last;
                for (const auto& h : expected) {
                    if (!first && h.start >= start)
                        first = h;
                    if (h.end <= start)
                        last = h;
                }
                ASSERT_EQ(down.find(text, start), first) << "round " << round << " start " << start;
                ASSERT_EQ(up.find(text, start), last) << "round " << round << " start " << start;
            }
        }
    }
}

TEST(TextFinder, BackwardSearchCrossesChunksOfALongLine) {
    // A long line of lead bytes only, so that character starts depend on the whole run.
    std::string text(300000, '\x88');
    text += "\x9F";
    text.replace(1000, 2, "\x82\x60"); // Ａ at an even offset
    const std::string pattern = "A";
    EXPECT_EQ(findText(text, pattern, FindFoldWidth, text.size()), hit(1000, 1002));
    EXPECT_EQ(findText(text, pattern, kProgram, 0), hit(1000, 1002));
    // The same bytes one position later are not a character.
    std::string shifted = "a" + text;
    shifted[0] = '\x88';
    EXPECT_FALSE(findText(shifted, pattern, FindFoldWidth, shifted.size()));
}
