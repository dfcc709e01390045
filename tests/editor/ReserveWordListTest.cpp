/*
 * Checks the list returned by ReserveWordList::machineDependent() and lists built from chosen
 * strings. The codes() and codeRange() helpers build byte strings from two-byte codes, and
 * stored() reads the shared list's entries in stored order. The first tests pin the 91 entries
 * byte for byte and check some through Cp932Codec and sjis::countChars. The last two show that
 * contains() matches whole entries only, and that a constructed list sorts and deduplicates by a
 * folded form where only single-byte letters change case.
 */
#include "editor/ReserveWordList.h"

#include "text/Cp932Codec.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using namespace sorvin;

namespace {

// Each code gives two bytes, high byte first, so 0x8740 becomes 0x87 then 0x40; any bits above the
// low 16 are dropped.
std::string codes(std::initializer_list<unsigned> list) {
    std::string s;
    for (unsigned code : list) {
        s += static_cast<char>(code >> 8);
        s += static_cast<char>(code & 0xFF);
    }
    return s;
}

// Both ends are included, so codeRange(0xFA5C, 0xFA67) gives 12 codes, which is 24 bytes.
std::string codeRange(unsigned first, unsigned last) {
    std::string s;
    for (unsigned code = first; code <= last; ++code)
        s += codes({code});
    return s;
}

// Entry numbers count from 1, so entry n is stored()[n - 1].
const std::vector<std::string>& stored() {
    return ReserveWordList::machineDependent().storedEntries();
}

} // namespace

TEST(ReserveWordList, HoldsNinetyOneEntriesInStoredOrder) {
    ASSERT_EQ(stored().size(), 91u);
    // A sample of rows from the single-character table: entry number, code, character.
    struct Row {
        int number;
        unsigned code;
        const char* character;
    } rows[] = {
        {1, 0x8780, "〝"},  {4, 0x81E3, "√"},   {6, 0x81DA, "∠"},   {8, 0x81BE, "∪"},
        {16, 0x8740, "①"},  {17, 0x8754, "Ⅰ"},  {35, 0x875D, "Ⅹ"},  {37, 0x874A, "⑪"},
        {46, 0x8753, "⑳"},  {47, 0x8774, "㏄"}, {55, 0x8782, "№"},  {57, 0x875F, "㍉"},
        {72, 0x876E, "㌻"}, {73, 0x877E, "㍻"}, {79, 0x878A, "㈱"}, {84, 0x878B, "㈲"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.number);
        const std::string& entry = stored()[r.number - 1];
        EXPECT_EQ(entry, codes({r.code}));
        EXPECT_EQ(Cp932Codec::toUtf8(entry), r.character);
    }
    // Every entry but 36 and 85-91 is exactly one double-byte character.
    for (int i = 1; i <= 84; ++i) {
        // Entry 36 is left out because it holds a double-byte character plus a trailing space,
        // three bytes, as the next test shows.
        if (i != 36) {
            EXPECT_EQ(stored()[i - 1].size(), 2u) << "entry " << i;
        }
    }
}

TEST(ReserveWordList, LongerEntriesAreStoredByteForByte) {
    // characters is what sjis::countChars must count. For entry 85, 0xFA5C to 0xFA67 is 12 codes
    // and 0xFA69 to 0xFA7B is 19, so 31 in all.
    struct Row {
        int number;
        std::string bytes;
        std::size_t characters;
    } rows[] = {
        {36, "\xFA\x49 ", 2},
        {85, codeRange(0xFA5C, 0xFA67) + codeRange(0xFA69, 0xFA7B), 31},
        {86, codeRange(0xFA7C, 0xFA7E) + codeRange(0xFA80, 0xFA9C), 32},
        {87, codeRange(0xFA9D, 0xFABA), 30},
        {88, codes({0xFABB, 0xFABC}) + codeRange(0xFB5C, 0xFB7B), 34},
        {89, codeRange(0xFB7C, 0xFB7E) + codeRange(0xFB80, 0xFB9C), 32},
        {90, codeRange(0xFB9D, 0xFBBA), 30},
        {91,
         codes({0xFBBB, 0xFBBC, 0xE081, 0xE1E2, 0xE3E4, 0xE5E6, 0xE7E8, 0xE9EA, 0xFB4D, 0xFBFC}),
         10},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.number);
        EXPECT_EQ(stored()[r.number - 1], r.bytes);
        EXPECT_EQ(sjis::countChars(r.bytes), r.characters);
    }
    // Index 90 is entry 91 and index 84 is entry 85.
    EXPECT_EQ(Cp932Codec::toUtf8(stored()[90]), "釗釞焉矮聿褂鉅鳰濵髙");
    EXPECT_EQ(Cp932Codec::toUtf8(stored()[84]),
              "纊褜鍈銈蓜俉炻昱棈鋹曻彅仡仼伀伃伹佖侒侊侚侔俍偀倢俿倞偆偰偂傔");
}

TEST(ReserveWordList, MatchesWholeEntriesOnly) {
    const ReserveWordList& list = ReserveWordList::machineDependent();
    EXPECT_TRUE(list.contains(codes({0x8740})));
    EXPECT_TRUE(list.contains(codes({0x81E3})));
    // A multi-character entry matches as one unit.
    EXPECT_TRUE(list.contains(stored()[84]));
    EXPECT_TRUE(list.contains(stored()[90]));
    EXPECT_FALSE(list.contains(codes({0xFBFC}))); // 髙 only as part of entry 91
    EXPECT_FALSE(list.contains(codes({0xFA49}))); // ⅹ only with its trailing space
    // Dropping the first two bytes removes one double-byte character, and the suffix left is no
    // entry. Adding a character to the end also fails to match.
    EXPECT_FALSE(list.contains(stored()[90].substr(2)));
    EXPECT_FALSE(list.contains(stored()[90] + codes({0xFBFC})));
    EXPECT_FALSE(list.contains(codes({0x8740, 0x8740})));
    EXPECT_FALSE(list.contains(""));
    EXPECT_FALSE(list.contains("a"));
    // 8776 is unassigned: a trail byte equal to an ASCII letter is not case-folded,
    // so it never matches 8756 "Ⅲ".
    EXPECT_FALSE(list.contains(codes({0x8776})));
}

TEST(ReserveWordList, SortsAndFoldsCaseOfSingleByteLettersOnly) {
    // storedEntries() keeps all six inputs as given, while sortedEntries() holds five because
    // "BETA" folds to the same form as "Beta".
    const ReserveWordList list({"Beta", "alpha", "BETA", "\x87\x41", "\x87\x61x", "\x82\xA0Q"});
    EXPECT_EQ(list.storedEntries().size(), 6u);
    // Sorted by the folded form; "BETA" duplicates "Beta" and is dropped.
    const std::vector<std::string> expected = {"alpha", "Beta", "\x82\xA0Q", "\x87\x41",
                                               "\x87\x61x"};
    EXPECT_EQ(list.sortedEntries(), expected);
    EXPECT_TRUE(list.contains("ALPHA"));
    EXPECT_TRUE(list.contains("beta"));
    EXPECT_TRUE(list.contains("\x82\xA0q"));
    EXPECT_TRUE(list.contains("\x87\x61X"));
    // After lead byte 0x87 the byte 0x61 is a trail byte, so it is compared as it stands and not
    // case-folded.
    EXPECT_FALSE(list.contains("\x87\x61"));  // trail byte "a" does not fold to "A"
    EXPECT_FALSE(list.contains("\x87\x41x")); // nor "A" to "a"
    EXPECT_FALSE(list.contains("alph"));
}
