#include "aids/MailRiskCheck.h"

#include "editor/Highlighter.h"
#include "editor/ReserveWordList.h"
#include "text/Cp932Codec.h"

#include <gtest/gtest.h>

using namespace sorvin;

namespace {

std::string sj(const char* utf8) {
    return Cp932Codec::fromUtf8(utf8);
}

const Highlighter& highlighter() {
    static const Highlighter h;
    return h;
}

} // namespace

TEST(MailRiskCheck, FindsEachKindOfPlaceWithLineAndColumn) {
    const std::string text = sj("あ①b\r\n\tｶﾞｷ\r\n髙い㈱\r\nplain");
    const auto entries = findMailRisks(text, highlighter());
    const std::vector<MailRiskEntry> expected = {
        {2, 0, 2, 2, MailRisk::MachineDependent},  // ①
        {8, 1, 8, 3, MailRisk::HalfWidthKana},     // ｶﾞｷ after a tab, one word
        {13, 2, 0, 2, MailRisk::NotInIso2022Jp},   // 髙
        {17, 2, 4, 2, MailRisk::MachineDependent}, // ㈱
    };
    EXPECT_EQ(entries, expected);
}

TEST(MailRiskCheck, ListsLongLinesOnlyAboveTheLimit) {
    const std::string text = std::string(10, 'a') + std::string("\n") + std::string(11, 'b') + "\r" + "c";
    MailRiskOptions options;
    options.lineLimit = 10;
    const std::vector<MailRiskEntry> expected = {{11, 1, 0, 11, MailRisk::LongLine}};
    EXPECT_EQ(findMailRisks(text, highlighter(), options), expected);
    options.lineLimit = 0;
    EXPECT_TRUE(findMailRisks(text, highlighter(), options).empty());
}

// Every machine-dependent character is either replaced by characters that are
// safe themselves or listed without a replacement, and nothing around it changes.
TEST(MailRiskCheck, EveryReserveWordIsReplacedSafelyOrKept) {
    for (const std::string& word : ReserveWordList::machineDependent().storedEntries()) {
        const std::string text = std::string("x") + word + "y";
        const auto entries = findMailRisks(text, highlighter());
        ASSERT_FALSE(entries.empty()) << Cp932Codec::toUtf8(word);
        std::size_t replaced = 0;
        const std::string fixed = replaceMailRisks(text, entries, &replaced);
        ASSERT_EQ(fixed.front(), 'x');
        ASSERT_EQ(fixed.back(), 'y');
        if (replaced == 0) {
            EXPECT_EQ(fixed, text);
            continue;
        }
        const std::string middle = fixed.substr(1, fixed.size() - 2);
        EXPECT_TRUE(findMailRisks(middle, highlighter()).empty())
            << Cp932Codec::toUtf8(word) << " -> " << Cp932Codec::toUtf8(middle);
    }
}

TEST(MailRiskCheck, ReplacesEveryPlaceThatHasAReplacement) {
    const std::string text = sj("①と㈱、ﾊﾟｿｺﾝ、髙橋\r\n");
    std::size_t replaced = 0;
    const std::string fixed = replaceMailRisks(text, findMailRisks(text, highlighter()), &replaced);
    EXPECT_EQ(fixed, sj("(1)と(株)、パソコン、髙橋\r\n"));
    EXPECT_EQ(replaced, 3u);
}

// A line is tokenised only when a character may begin a reserve word; a list
// with a single-byte word must still be found, in either letter case.
TEST(MailRiskCheck, FindsReserveWordsOfAnyList) {
    const Highlighter custom(ReserveWordList({"abc", sj("ｶﾅ")}));
    const std::string text = std::string("x ABC y\r\nabcd abc\r\n") + sj("ｱｶﾅ ｶﾅ");
    const std::vector<MailRiskEntry> expected = {
        {2, 0, 2, 3, MailRisk::MachineDependent},
        {14, 1, 5, 3, MailRisk::MachineDependent},
        {19, 2, 0, 3, MailRisk::HalfWidthKana},    // ｱｶﾅ: not the word itself
        {23, 2, 4, 2, MailRisk::MachineDependent}, // ｶﾅ
    };
    EXPECT_EQ(findMailRisks(text, custom), expected);
}
