/*
 * Tests the Highlighter, which splits one line of CP932 bytes into tokens of the kinds Other,
 * Reserve, Dbcs, Mail and Url. Fixed cases write lines as UTF-8 and convert them with Cp932Codec,
 * and compare tokens as readable "text:Kind" strings after checking that the tokens tile the line.
 * Randomised tests build lines from a table of awkward pieces and use the whole-line tokenize as
 * the reference for tokenizeRange, tokenAt and tokenizePiece. The last tests hold tokenizeRange to
 * bounds measured by kLookBack and kLookAhead on lines far longer than those limits.
 */
#include "editor/Highlighter.h"

#include "text/Cp932Codec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace sorvin;

namespace {

using K = TokenKind;

// Shift-JIS bytes of UTF-8 source text.
std::string sj(std::string_view utf8) {
    // Converting here lets each case be written as readable text while the Highlighter still gets
    // the bytes it reads.
    return Cp932Codec::fromUtf8(utf8);
}

// Gives each of the five kinds its name for describe; "?" is reached only by a value outside the
// enumerators.
const char* kindName(TokenKind k) {
    switch (k) {
    case K::Other:
        return "Other";
    case K::Reserve:
        return "Reserve";
    case K::Dbcs:
        return "Dbcs";
    case K::Mail:
        return "Mail";
    case K::Url:
        return "Url";
    }
    return "?";
}

// Tokens as "text:Kind" with the text shown in UTF-8, for readable failures.
std::vector<std::string> describe(std::string_view line, const std::vector<Token>& tokens) {
    // Each token becomes its bytes converted back to UTF-8 plus ":" and its kind, so a failure
    // prints "①:Reserve" rather than a start and a length.
    std::vector<std::string> out;
    for (const Token& t : tokens)
        out.push_back(Cp932Codec::toUtf8(line.substr(t.start, t.length)) + ":" + kindName(t.kind));
    return out;
}

// Besides tokenizing, this checks the tiling rule every case relies on: each token starts where
// the previous one ended and is not empty, and the last ends at line.size(); for "abc_123 x-y" the
// ends run 7, 8, 9, 10, 11.
std::vector<std::string> tokensOf(const Highlighter& h, std::string_view line) {
    std::vector<Token> tokens;
    h.tokenize(line, tokens);
    // The tokens must tile the line.
    std::size_t at = 0;
    for (const Token& t : tokens) {
        EXPECT_EQ(t.start, at);
        EXPECT_GT(t.length, 0u);
        at = t.end();
    }
    EXPECT_EQ(at, line.size());
    return describe(line, tokens);
}

// Entry numbers count from one, so entry(85) reads storedEntries()[84]; the index is not
// range-checked here.
std::string entry(int number) {
    return ReserveWordList::machineDependent().storedEntries()[number - 1];
}

struct Case {
    const char* name;
    std::string line;
    std::vector<std::string> tokens;
};

// SCOPED_TRACE tags every failure, including the tiling checks inside tokensOf, with the case's
// name.
void runCases(const Highlighter& h, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tokensOf(h, c.line), c.tokens);
    }
}

} // namespace

// Entries 85 and 91 are taken from the stored list rather than spelled out; entry 85 cut by its
// last two bytes, or followed by one more kanji, falls back to Other, so a Reserve token needs the
// whole entry with nothing joining it.
TEST(Highlighter, MarksMachineDependentCharacters) {
    const std::string e85 = entry(85);
    const std::string e91 = entry(91);
    const std::string e85Text = Cp932Codec::toUtf8(e85);
    const std::string e91Text = Cp932Codec::toUtf8(e91);
    runCases(
        Highlighter(),
        {
            {"circled one inside a kanji word",
             sj("漢字①漢字"),
             {"漢字:Other", "①:Reserve", "漢字:Other"}},
            {"髙 among other kanji", sj("高髙橋"), {"高髙橋:Other"}},
            {"髙 alone is no entry of its own", sj("の髙さ"), {"の:Other", "髙:Other", "さ:Other"}},
            {"symbols of lead 81", sj("√2∠A"), {"√:Reserve", "2:Other", "∠:Reserve", "A:Other"}},
            {"neighbouring entries stay apart",
             sj("㈱①Ⅳ"),
             {"㈱:Reserve", "①:Reserve", "Ⅳ:Reserve"}},
            {"entry 85 as a whole run",
             sj("の") + e85 + sj("。"),
             {"の:Other", e85Text + ":Reserve", "。:Other"}},
            {"entry 85 with one kanji more", e85 + sj("漢"), {e85Text + "漢:Other"}},
            {"entry 85 less its last character",
             e85.substr(0, e85.size() - 2),
             {Cp932Codec::toUtf8(e85.substr(0, e85.size() - 2)) + ":Other"}},
            {"entry 91", e91 + " ", {e91Text + ":Reserve", " :Other"}},
            {"entry 36 never matches", entry(36), {"ⅹ:Other", " :Other"}},
            {"half-width katakana run", sj("ｶﾀｶﾅです"), {"ｶﾀｶﾅ:Dbcs", "です:Other"}},
            {"half-width kana signs stand alone",
             sj("ｶﾀ｡｢ｱ"),
             {"ｶﾀ:Dbcs", "｡:Dbcs", "｢:Dbcs", "ｱ:Dbcs"}},
        });
}

// Joining characters such as the full-width comma, full stop, long vowel mark and minus only
// extend a run that has already started; on their own they are single tokens.
TEST(Highlighter, SplitsByCharacterClass) {
    runCases(Highlighter(),
             {
                 {"full-width digits take in comma and full stop",
                  sj("１，０００．５円"),
                  {"１，０００．５:Other", "円:Other"}},
                 {"a comma does not start a digit run", sj("，１"), {"，:Other", "１:Other"}},
                 {"full-width letters", sj("ＡＢＣａｂｃ１"), {"ＡＢＣａｂｃ:Other", "１:Other"}},
                 {"hiragana with long vowel marks", sj("らーめんーです"), {"らーめんーです:Other"}},
                 {"katakana with long vowel and minus",
                  sj("カーソル－キーを"),
                  {"カーソル－キー:Other", "を:Other"}},
                 {"kana classes stay apart", sj("あアー"), {"あ:Other", "アー:Other"}},
                 {"a long vowel mark does not start a run",
                  sj("ーあ漢ー"),
                  {"ー:Other", "あ:Other", "漢:Other", "ー:Other"}},
                 {"other lead 82 and 83 characters are single",
                  "\x82\x40\x82\x40\x83\x9F\x83\x9F",
                  {Cp932Codec::toUtf8("\x82\x40") + ":Other",
                   Cp932Codec::toUtf8("\x82\x40") + ":Other", "Α:Other", "Α:Other"}},
                 {"box drawing is single", sj("┌─┐"), {"┌:Other", "─:Other", "┐:Other"}},
                 {"punctuation is single",
                  sj("、。「」"),
                  {"、:Other", "。:Other", "「:Other", "」:Other"}},
                 {"kanji of the extension rows form runs", sj("漢ⅹ字"), {"漢ⅹ字:Other"}},
                 {"ASCII words, digits and underscore",
                  "abc_123 x-y",
                  {"abc_123:Other", " :Other", "x:Other", "-:Other", "y:Other"}},
                 {"ASCII next to kanji", sj("漢字abc漢"), {"漢字:Other", "abc:Other", "漢:Other"}},
             });
}

// Runs raw bytes that break the encoding through tokenize directly, since sj could not produce
// them.
TEST(Highlighter, OddBytesFollowTheCharacterRules) {
    const Highlighter h;
    std::vector<Token> tokens;
    // A lone lead byte at the line's end is one byte and a token of its own.
    h.tokenize("ab\x88", tokens);
    EXPECT_EQ(tokens, (std::vector<Token>{{0, 2, K::Other}, {2, 1, K::Other}}));
    h.tokenize("\x8A\xBF\x88", tokens);
    EXPECT_EQ(tokens, (std::vector<Token>{{0, 2, K::Other}, {2, 1, K::Other}}));
    // A lead byte takes any following byte as its second half.
    h.tokenize("\x88\x20"
               "a",
               tokens);
    EXPECT_EQ(tokens, (std::vector<Token>{{0, 2, K::Other}, {2, 1, K::Other}}));
    // Bytes of no class are single tokens.
    h.tokenize("\x80\xA0\xFD\x7F\x01", tokens);
    EXPECT_EQ(tokens.size(), 5u);
    // The vector still holds the previous result; an empty line leaving it empty shows that
    // tokenize replaces the contents rather than appending.
    h.tokenize("", tokens);
    EXPECT_TRUE(tokens.empty());
}

// A mail token needs a full stop after the at sign and may not begin with the at sign; it then
// takes in every following mail character, such as ",", ";" and "!".
TEST(Highlighter, RecognisesMailAddresses) {
    runCases(Highlighter(),
             {
                 {"address in text",
                  sj("宛先taro.yamada@example.co.jpです"),
                  {"宛先:Other", "taro.yamada@example.co.jp:Mail", "です:Other"}},
                 {"no full stop after the at sign",
                  "user@host x",
                  {"user:Other", "@:Other", "host:Other", " :Other", "x:Other"}},
                 {"full stop only before the at sign",
                  "a.b@host",
                  {"a:Other", ".:Other", "b:Other", "@:Other", "host:Other"}},
                 {"may not start with the at sign", "@user@x.y", {"@:Other", "user@x.y:Mail"}},
                 {"extends over every following mail character",
                  "(a@b.c,d;e!)",
                  {"(:Other", "a@b.c,d;e!:Mail", "):Other"}},
                 {"a mail character may start it", "-x@y.z", {"-x@y.z:Mail"}},
                 {"full stop right after the at sign", "a@.b", {"a@.b:Mail"}},
                 {"mail is tried before URL", "www.a@b.jp", {"www.a@b.jp:Mail"}},
             });
}

// URL prefixes match only in lower case and only at a token's start; "ftp:" alone is enough, and
// the at sign ends a URL.
TEST(Highlighter, RecognisesUrls) {
    runCases(
        Highlighter(),
        {
            {"ends before a character outside the set",
             sj("見てhttp://example.com/a?b=c&d#x、次"),
             {"見:Other", "て:Other", "http://example.com/a?b=c&d#x:Url", "、:Other", "次:Other"}},
            {"https and ftp",
             "https://x.jp ftp://y",
             {"https://x.jp:Url", " :Other", "ftp://y:Url"}},
            {"www. without a scheme",
             "(www.example.jp)",
             {"(:Other", "www.example.jp:Url", "):Other"}},
            {"the prefix alone", "ftp:", {"ftp::Url"}},
            {"capital letters make no URL",
             "HTTP://X.JP",
             {"HTTP:Other", "::Other", "/:Other", "/:Other", "X:Other", ".:Other", "JP:Other"}},
            {"no colon, no URL", "http//x", {"http:Other", "/:Other", "/:Other", "x:Other"}},
            {"prefix must start the token",
             "xhttp://a",
             {"xhttp:Other", "::Other", "/:Other", "/:Other", "a:Other"}},
            {"www needs its full stop", "wwwx", {"wwwx:Other"}},
            {"at sign is outside the URL set",
             "http://u@h.jp",
             {"http://u:Url", "@:Other", "h:Other", ".:Other", "jp:Other"}},
        });
}

TEST(Highlighter, SwitchesOffMailAndUrl) {
    Highlighter h;
    h.setMail(false);
    EXPECT_FALSE(h.mail());
    EXPECT_EQ(tokensOf(h, "a@b.c"),
              (std::vector<std::string>{"a:Other", "@:Other", "b:Other", ".:Other", "c:Other"}));
    EXPECT_EQ(tokensOf(h, "www.a@b.jp"),
              (std::vector<std::string>{"www.a:Url", "@:Other", "b:Other", ".:Other", "jp:Other"}));
    h.setMail(true);
    h.setUrl(false);
    EXPECT_EQ(tokensOf(h, "http://x"),
              (std::vector<std::string>{"http:Other", "::Other", "/:Other", "/:Other", "x:Other"}));
}

// Offsets are byte offsets: one inside a double-byte character finds that character's token, and
// any offset at or past the line's end finds the last token.
TEST(Highlighter, TokenAtFindsTheTokenUnderTheCaret) {
    const Highlighter h;
    const std::string line = sj("漢字http://x.jp/ 漢字");
    // 漢字 = 0..4, URL = 4..16, space = 16, 漢字 = 17..21.
    ASSERT_EQ(line.size(), 21u);
    struct Case {
        std::size_t offset;
        Token token;
    } cases[] = {
        {0, {0, 4, K::Other}},
        {1, {0, 4, K::Other}}, // second byte of 漢
        {4, {4, 12, K::Url}},
        {10, {4, 12, K::Url}},
        {15, {4, 12, K::Url}},
        {16, {16, 1, K::Other}},
        {19, {17, 4, K::Other}},
        {21, {17, 4, K::Other}}, // the line's end: the token that ends there
        {99, {17, 4, K::Other}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(h.tokenAt(line, c.offset), c.token) << "offset " << c.offset;
    // A caret after a URL at the line's end still finds the URL.
    EXPECT_EQ(h.tokenAt("see www.x.jp", 12), (Token{4, 8, K::Url}));
    EXPECT_EQ(h.tokenAt("mail a@b.jp", 11), (Token{5, 6, K::Mail}));
    EXPECT_EQ(h.tokenAt("", 0), (Token{0, 0, K::Other}));
}

TEST(Highlighter, TokenizeRangeReturnsWholeOverlappingTokens) {
    const Highlighter h;
    const std::string line = "abc http://x.jp def";
    std::vector<Token> tokens;
    h.tokenizeRange(line, 6, 8, tokens);
    EXPECT_EQ(tokens, (std::vector<Token>{{4, 11, K::Url}}));
    h.tokenizeRange(line, 2, 5, tokens);
    EXPECT_EQ(tokens, (std::vector<Token>{{0, 3, K::Other}, {3, 1, K::Other}, {4, 11, K::Url}}));
    h.tokenizeRange(line, 15, 100, tokens);
    EXPECT_EQ(tokens, (std::vector<Token>{{15, 1, K::Other}, {16, 3, K::Other}}));
    h.tokenizeRange(line, 5, 5, tokens);
    EXPECT_TRUE(tokens.empty());
    h.tokenizeRange(line, 30, 40, tokens);
    EXPECT_TRUE(tokens.empty());
}

namespace {

// Pieces that exercise every class and every border the restart search reasons
// about, including broken bytes.
const std::vector<std::string>& pieces() {
    // Built once on first use; the third group holds bytes that only look like lead bytes, lone
    // lead bytes and bytes of no class.
    static const std::vector<std::string> p = [] {
        std::vector<std::string> v;
        for (const char* s : {"漢", "字", "一", "ⅹ",  "髙", "あ", "を", "ー", "－", "ア", "ヴ",
                              "１", "０", "，", "．", "Ａ", "ｚ", "①",  "㈱", "√",  "、", "。",
                              "「", "┌",  "ｶ",  "ﾀ",  "ｰ",  "｡",  "｢",  " ",  "\t"})
            v.push_back(sj(s));
        for (const char* s :
             {"a", "Z", "9", "_", "@",  ".",     ":",      "/",    "-",    ",",     "!",
              "#", "+", "?", "(", "\"", "http:", "https:", "ftp:", "www.", "x@y.z", "HTTP:"})
            v.push_back(s);
        // Kanji whose second bytes lie in the lead range, lone and odd bytes.
        for (const char* s : {"\x8E\x9A", "\x9F\x9F", "\xE0\xE0", "\x88", "\x82", "\x80", "\xFD",
                              "\xA0", "\x81\x5B\x81\x5B", "\x82\x40"})
            v.push_back(s);
        v.push_back(entry(85));
        v.push_back(entry(91));
        v.push_back(entry(36));
        return v;
    }();
    return p;
}

std::string randomLine(std::mt19937& rng, std::size_t maxPieces) {
    const auto& p = pieces();
    // The count may be zero, so empty lines are among the cases.
    std::uniform_int_distribution<std::size_t> count(0, maxPieces);
    std::uniform_int_distribution<std::size_t> pick(0, p.size() - 1);
    // Runs of one piece make long tokens; mostly pieces come mixed.
    std::uniform_int_distribution<int> repeat(1, 6);
    std::string line;
    for (std::size_t n = count(rng); n > 0; --n) {
        const std::string& piece = p[pick(rng)];
        // A piece repeats only when the first draw is 6, one time in six; then a second draw times
        // four gives 4 to 24 copies, e.g. 6 then 3 gives 12.
        for (int r = repeat(rng) == 6 ? repeat(rng) * 4 : 1; r > 0; --r)
            line += piece;
    }
    return line;
}

std::vector<Token> overlapping(const std::vector<Token>& all, std::size_t from, std::size_t to) {
    std::vector<Token> out;
    if (from >= to)
        return out; // an empty range overlaps nothing
    for (const Token& t : all) {
        if (t.start < to && t.end() > from)
            out.push_back(t);
    }
    return out;
}

} // namespace

// Lines are cut to kLookBack bytes so tokenizeRange can see back to the line's start and must
// equal the whole-line result exactly; mail and URL switch off on different cycles, so every
// on/off pair occurs.
TEST(Highlighter, TokenizeRangeEqualsTokenizeOnLinesWithinTheLookBack) {
    std::mt19937 rng(20240601);
    Highlighter h;
    std::vector<Token> all;
    std::vector<Token> range;
    auto check = [&](const std::string& line, std::size_t from, std::size_t to) {
        h.tokenizeRange(line, from, to, range);
        // The reference range is clamped to the line's size, since from + width may run past the
        // end.
        ASSERT_EQ(range, overlapping(all, from, std::min(to, line.size())))
            << "line of " << line.size() << " bytes, range " << from << ".." << to;
    };
    std::uniform_int_distribution<std::size_t> width(0, 100);
    for (int i = 0; i < 3000; ++i) {
        h.setMail(i % 7 != 3);
        h.setUrl(i % 5 != 2);
        std::string line = randomLine(rng, i % 10 == 0 ? 400 : 40);
        line.resize(std::min(line.size(), Highlighter::kLookBack));
        h.tokenize(line, all);
        // Every start offset on short lines, a sample on long ones.
        std::uniform_int_distribution<std::size_t> offset(0, line.size() + 1);
        const bool every = line.size() <= 600;
        // Offsets from 0 to size() + 1 inclusive are all tried on lines up to 600 bytes; longer
        // lines get 300 random starts.
        for (std::size_t k = 0; k < (every ? line.size() + 2 : 300); ++k) {
            const std::size_t from = every ? k : offset(rng);
            check(line, from, from + width(rng));
            if (HasFatalFailure())
                return;
        }
        if (!line.empty()) {
            const std::size_t at = offset(rng);
            const Token t = h.tokenAt(line, at);
            // The caret may lie past the end; the probe is clamped to the last byte, which the
            // returned token must contain.
            const std::size_t probe = std::min(at, line.size() - 1);
            EXPECT_TRUE(t.start <= probe && probe < t.end());
        }
    }
}

// tokenizePiece returns where the next piece starts; joining its outputs must reproduce tokenize
// with no token split, missed or repeated.
TEST(Highlighter, PiecesTogetherAreTheWholeLinesTokens) {
    // Pieces as small as one byte cut through tokens of every kind, including long
    // runs, mail addresses and URLs; the tokens must come out exactly once each.
    std::mt19937 rng(31);
    Highlighter h;
    std::vector<Token> all;
    std::vector<Token> piece;
    const std::string kanjiRun = [] {
        std::string run;
        for (int i = 0; i < 3000; ++i)
            run += "\x8A\xBF";
        return run;
    }();
    for (int i = 0; i < 400; ++i) {
        h.setMail(i % 7 != 3);
        h.setUrl(i % 5 != 2);
        std::string line = randomLine(rng, 200);
        // Every fiftieth line gains two 6000-byte kanji runs around an address, so some tokens
        // exceed even the largest piece size.
        if (i % 50 == 0)
            line += kanjiRun + "mail@example.jp" + kanjiRun;
        h.tokenize(line, all);
        // Piece sizes cycle through powers of two, from 1 byte at i = 0 up to 8192 at i = 13.
        const std::size_t bytes = std::size_t{1} << (i % 14);
        std::vector<Token> joined;
        for (std::size_t from = 0; from < line.size();) {
            const std::size_t next = h.tokenizePiece(line, from, bytes, piece);
            // A call that did not move forward would loop forever, so this stops the test instead.
            ASSERT_GT(next, from);
            joined.insert(joined.end(), piece.begin(), piece.end());
            from = next;
        }
        ASSERT_EQ(joined, all) << "line of " << line.size() << " bytes in pieces of " << bytes;
    }
    // An empty line yields no tokens and the next start stays 0.
    EXPECT_EQ(h.tokenizePiece("", 0, 10, piece), 0u);
    EXPECT_TRUE(piece.empty());
}

TEST(Highlighter, TokenizeRangeIsExactOnLongOrdinaryLines) {
    // A 200 KB line of prose: certain token starts lie close behind every offset.
    std::mt19937 rng(7);
    std::string line;
    while (line.size() < 200000)
        line += randomLine(rng, 30) + sj("。") + " ";
    const Highlighter h;
    std::vector<Token> all;
    std::vector<Token> range;
    h.tokenize(line, all);
    // The upper bound of size() - 100 keeps from + 80 inside the line.
    std::uniform_int_distribution<std::size_t> offset(0, line.size() - 100);
    for (int j = 0; j < 300; ++j) {
        const std::size_t from = offset(rng);
        h.tokenizeRange(line, from, from + 80, range);
        ASSERT_EQ(range, overlapping(all, from, from + 80)) << "from " << from;
    }
}

// After the single "a", every character starts at an odd offset, so an odd token start shows the
// double-byte alignment survived; the start must lie within kLookBack behind 60001 and the end
// within kLookAhead past 60081.
TEST(Highlighter, TokenizeRangeBoundsItsWorkOnPathologicalRuns) {
    const Highlighter h;
    std::vector<Token> range;
    // One kanji run of 100 KB after a single ASCII byte: the whole line is two tokens,
    // but a range in the middle looks only a bounded way back and ahead, and still
    // keeps the double-byte alignment.
    std::string line = "a";
    for (int i = 0; i < 50000; ++i)
        line += "\x8A\xBF";
    h.tokenizeRange(line, 60001, 60081, range);
    ASSERT_EQ(range.size(), 1u);
    EXPECT_EQ(range[0].kind, K::Other);
    EXPECT_LE(range[0].start, 60001u);
    EXPECT_GE(range[0].start + Highlighter::kLookBack, 60001u);
    EXPECT_EQ(range[0].start % 2, 1u);
    EXPECT_GE(range[0].end(), 60081u);
    EXPECT_LE(range[0].end(), 60081u + Highlighter::kLookAhead);

    // A mail address whose run starts far behind is still found from within reach
    // when its at sign and full stop are.
    const std::string mail = std::string(10000, 'a') + "@example.jp";
    h.tokenizeRange(mail, 9990, 10000, range);
    ASSERT_EQ(range.size(), 1u);
    EXPECT_EQ(range[0].kind, K::Mail);
    EXPECT_EQ(range[0].end(), mail.size());
}

// Every byte here can be a lead byte, so no alignment can be proved; the test only asks for
// contiguous tokens that cover 9000..9100 and end inside the line.
TEST(Highlighter, TokenizeRangeSurvivesLeadBytesWithoutEnd) {
    // 10 KB of bytes that can all be lead bytes: the alignment is a guess, but the
    // tokens still cover the range and stay inside the line.
    const Highlighter h;
    const std::string line(10001, '\x88');
    std::vector<Token> range;
    h.tokenizeRange(line, 9000, 9100, range);
    ASSERT_FALSE(range.empty());
    EXPECT_LE(range.front().start, 9000u);
    EXPECT_GE(range.back().end(), 9100u);
    EXPECT_LE(range.back().end(), line.size());
    for (std::size_t i = 1; i < range.size(); ++i)
        EXPECT_EQ(range[i].start, range[i - 1].end());
}
