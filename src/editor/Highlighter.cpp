/*
 * Splits a Shift-JIS line into tokens: runs of ASCII word characters, mail addresses and URLs when
 * enabled, and runs of full-width digits, letters, hiragana, katakana, kanji or half-width kana. A
 * token the reserve list contains is marked Reserve. scan does all the reading; tokenize,
 * tokenizePiece and tokenizeRange only choose its span. tokenizeRange first backs up with
 * restartPoint, which uses groupOf and splitsTokens to find a character where a token must begin,
 * so a token cut by the range start is still read whole.
 */
#include "editor/Highlighter.h"

#include "text/ShiftJis.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace sorvin {

namespace {

using Byte = unsigned char;

// Bits of a byte's entry in kFlags; one byte can carry several, and 0 means none.
enum : std::uint8_t {
    kMailChar = 1,
    kUrlChar = 2,
    kWordChar = 4,
};

// Alphanumerics get all three bits, punctuation only the mail or URL bit, and '_' also joins
// words; "%&-./=?_~" are in both punctuation sets.
constexpr std::array<std::uint8_t, 256> makeFlags() {
    std::array<std::uint8_t, 256> f{};
    for (int c = 0; c < 256; ++c) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum)
            f[c] = kMailChar | kUrlChar | kWordChar;
    }
    for (char c : std::string_view("!$%&*,-./;=?@^_~"))
        f[static_cast<Byte>(c)] |= kMailChar;
    for (char c : std::string_view("#%&+-./:=?_~"))
        f[static_cast<Byte>(c)] |= kUrlChar;
    f['_'] |= kWordChar;
    return f;
}

constexpr std::array<std::uint8_t, 256> kFlags = makeFlags();

// Leads 0x81-0x87 fall outside, so scan reads their characters as single tokens unless the 0x82
// and 0x83 rules apply.
constexpr bool isKanjiLead(Byte b) {
    return (b >= 0x88 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Second bytes (after 82) of the full-width digits, letters and hiragana.
constexpr bool isDigitTrail(Byte t) {
    return t >= 0x4F && t <= 0x58;
}
constexpr bool isLetterTrail(Byte t) {
    return (t >= 0x60 && t <= 0x79) || (t >= 0x81 && t <= 0x9A);
}
constexpr bool isHiraganaTrail(Byte t) {
    return t >= 0x9F && t <= 0xF1;
}
constexpr bool isKatakanaTrail(Byte t) {
    return t >= 0x40 && t <= 0x96;
} // after 83
// "ー" 815B and "－" 817C join kana runs; "，" 8143 and "．" 8144 join digit runs.
constexpr bool isKanaJoinTrail(Byte t) {
    return t == 0x5B || t == 0x7C;
} // after 81
constexpr bool isDigitJoinTrail(Byte t) {
    return t == 0x43 || t == 0x44;
} // after 81

// Whether a lead byte at `q` has its second byte (sjis::charLength, inlined for speed).
inline bool hasTrail(const Byte* s, std::size_t q, std::size_t n) {
    // A lead byte before CR, LF or the line end has no second byte and counts as one byte long, so
    // a line break is never taken into a character.
    return q + 1 < n && s[q + 1] != sjis::kCr && s[q + 1] != sjis::kLf;
}

// s[0] is read unchecked, so n must be at least 1; scan passes n - p with p < n.
bool hasUrlPrefix(const Byte* s, std::size_t n) {
    auto starts = [&](std::string_view prefix) {
        return n >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s,
                                                [](char a, Byte b) { return Byte(a) == b; });
    };
    switch (s[0]) {
    case 'h':
        return starts("http:") || starts("https:");
    case 'f':
        return starts("ftp:");
    case 'w':
        return starts("www.");
    default:
        return false;
    }
}

// What a character can share a token with, for finding certain token starts.
enum class Group : std::uint8_t {
    Unknown,
    Alone, // always a token of its own and never taken into another
    Ascii, // mail, URL and word characters
    Digit,
    Letter,
    Hiragana,
    Katakana,
    Kanji,
    HalfKana,
    KanaJoin,
    DigitJoin,
};

// len is 1 or 2. Every two-byte character whose lead is not 0x81-0x87 counts as Kanji; within
// 0x81-0x83 only the listed second bytes form groups.
Group groupOf(const Byte* s, std::size_t c, std::size_t len) {
    const Byte b = s[c];
    if (len == 1) {
        if (kFlags[b] != 0)
            return Group::Ascii;
        if (b >= 0xA6 && b <= 0xDF)
            return Group::HalfKana;
        return Group::Alone; // incl. a lone lead byte and the kana signs A1-A5
    }
    const Byte t = s[c + 1];
    switch (b) {
    case 0x81:
        return isKanaJoinTrail(t)    ? Group::KanaJoin
               : isDigitJoinTrail(t) ? Group::DigitJoin
                                     : Group::Alone;
    case 0x82:
        return isDigitTrail(t)      ? Group::Digit
               : isLetterTrail(t)   ? Group::Letter
               : isHiraganaTrail(t) ? Group::Hiragana
                                    : Group::Alone;
    case 0x83:
        return isKatakanaTrail(t) ? Group::Katakana : Group::Alone;
    case 0x84:
    case 0x85:
    case 0x86:
    case 0x87:
        return Group::Alone;
    default:
        return Group::Kanji;
    }
}

// Whether no token can hold both a character of group `a` and the next one, of `b`.
bool splitsTokens(Group a, Group b) {
    // Unknown stands for "no previous character" and forces no split; a join sign next to its own
    // kind of run is not a certain start, because it may continue an earlier run.
    if (a == Group::Alone || b == Group::Alone)
        return true;
    if (a == Group::Unknown || b == Group::Unknown || a == b)
        return false;
    auto kana = [](Group g) { return g == Group::Hiragana || g == Group::Katakana; };
    if ((a == Group::KanaJoin && kana(b)) || (kana(a) && b == Group::KanaJoin))
        return false;
    if ((a == Group::DigitJoin && b == Group::Digit) ||
        (a == Group::Digit && b == Group::DigitJoin))
        return false;
    return true;
}

} // namespace

Highlighter::Highlighter() : m_reserve(ReserveWordList::machineDependent()) {}

Highlighter::Highlighter(ReserveWordList reserveWords) : m_reserve(std::move(reserveWords)) {}

void Highlighter::tokenize(std::string_view line, std::vector<Token>& out) const {
    out.clear();
    scan(line, 0, line.size(), 0, out);
}

// A returned offset past `from` lets a caller loop piece by piece.
std::size_t Highlighter::tokenizePiece(std::string_view line, std::size_t from,
                                       std::size_t bytes, std::vector<Token>& out) const {
    out.clear();
    // A request of 0 bytes is treated as 1.
    bytes = std::max<std::size_t>(bytes, 1); // every call makes progress
    // Written as a difference so from + bytes cannot overflow; a `from` past the end stops at the
    // line end.
    const std::size_t stop = line.size() - std::min(from, line.size()) > bytes ? from + bytes
                                                                            : line.size();
    scan(line, from, stop, 0, out);
    // The last token may run past from + bytes. Example: from 0, bytes 4, "abcdefgh" gives one
    // word token 0-8 and returns 8.
    return out.empty() ? std::max(from, stop) : out.back().end();
}

void Highlighter::tokenizeRange(std::string_view line, std::size_t from, std::size_t to,
                                std::vector<Token>& out) const {
    out.clear();
    to = std::min(to, line.size());
    if (from >= to)
        return;
    // scan reads from the restart point so the first token is whole, but drops tokens ending at or
    // before `from`.
    const std::size_t start = restartPoint(line, from);
    // Text after `to` is kept only for kLookAhead bytes, so a token crossing `to` is read whole
    // only within that limit.
    const std::size_t cut = line.size() - to > kLookAhead ? to + kLookAhead : line.size();
    scan(line.substr(0, cut), start, to, from, out);
}

Token Highlighter::tokenAt(std::string_view line, std::size_t offset) const {
    if (line.empty())
        return {};
    // An offset past the end is clamped to the last byte.
    offset = std::min(offset, line.size() - 1);
    std::vector<Token> tokens;
    tokenizeRange(line, offset, offset + 1, tokens);
    // Tokens cover the line without gaps from the restart point, which is never after the offset,
    // so one of them ends past it and front() exists.
    return tokens.front();
}

// Each window walks characters from a known boundary and keeps the last split at or before `from`.
// best starts at from + 1 ("none yet") unless the window reaches the line start, where 0 is
// certain. Example: "ab", a 0x81 character that is not a join sign, then "cd", from 5: splits at 2
// and 4, so 4 is returned.
std::size_t Highlighter::restartPoint(std::string_view line, std::size_t from) const {
    const auto* s = reinterpret_cast<const Byte*>(line.data());
    const std::size_t n = line.size();
    std::size_t anchor = 0;
    // Widening windows: nearly always a certain start lies within a few characters.
    for (std::size_t window : {std::size_t{128}, std::size_t{1024}, kLookBack}) {
        const std::size_t lo = from > window ? from - window : 0;
        anchor = lo;
        if (lo > 0) {
            // A byte outside the lead range is a whole character or a second byte;
            // either way a character starts right after it.
            std::size_t i = lo;
            // Lead bytes alone do not show where characters start; when every byte up to `from` is
            // one, the next window is tried.
            while (i < from && sjis::isLeadByte(s[i]))
                ++i;
            if (i == from)
                continue;
            anchor = i + 1;
        }
        std::size_t best = lo == 0 ? 0 : from + 1;
        Group prev = Group::Unknown;
        // `c <= from` tests the character at `from` itself, so a split right there returns `from`.
        for (std::size_t c = anchor; c <= from && c < n;) {
            const std::size_t len = sjis::charLength(line, c);
            const Group g = groupOf(s, c, len);
            if (splitsTokens(prev, g))
                best = c;
            prev = g;
            c += len;
        }
        if (best <= from)
            return best;
    }
    // No certain start within reach: take a character start (or, in 4 KB of lead
    // bytes, a guessed one) and accept that the token there may begin earlier.
    return anchor;
}

// Tokens are read from pos until one starts at or past stop; the last may run on to n. Those
// ending at or before emitFrom are read only to keep later boundaries right.
void Highlighter::scan(std::string_view line, std::size_t pos, std::size_t stop,
                       std::size_t emitFrom, std::vector<Token>& out) const {
    const auto* s = reinterpret_cast<const Byte*>(line.data());
    const std::size_t n = line.size();
    // A run of mail characters that holds no address from some start holds none from
    // any later start either; remembering its end keeps long runs linear.
    std::size_t mailNoneUntil = 0;
    std::size_t p = pos;
    while (p < stop && p < n) {
        const Byte b = s[p];
        const std::uint8_t f = kFlags[b];
        std::size_t q = p + 1;
        TokenKind kind = TokenKind::Other;
        bool done = false;
        if (f != 0) {
            // '@' cannot start an address, and a start inside a run already found to hold none
            // skips the test.
            if (m_mail && b != '@' && (f & kMailChar) && p >= mailNoneUntil) {
                bool at = false;
                bool address = false;
                q = p;
                while (q < n && (kFlags[s[q]] & kMailChar)) {
                    if (s[q] == '@')
                        at = true;
                    else if (s[q] == '.' && at)
                        address = true;
                    ++q;
                }
                if (address) {
                    kind = TokenKind::Mail;
                    done = true;
                } else {
                    // Without an address the token falls back to one byte, and later starts in the
                    // run skip this test.
                    mailNoneUntil = q;
                    q = p + 1;
                }
            }
            if (!done && m_url && hasUrlPrefix(s + p, n - p)) {
                q = p;
                while (q < n && (kFlags[s[q]] & kUrlChar))
                    ++q;
                kind = TokenKind::Url;
                done = true;
            }
            // A punctuation byte that matched neither stays a one-byte Other token.
            if (!done && (f & kWordChar)) {
                while (q < n && (kFlags[s[q]] & kWordChar))
                    ++q;
            }
        } else if (sjis::isLeadByte(b)) {
            // Without a second byte the lead is a one-byte Other token.
            if (hasTrail(s, p, n)) {
                const Byte t = s[p + 1];
                q = p + 2;
                // Join signs only extend a run already begun; a 0x81 character met first is a
                // token of its own, as splitsTokens assumes.
                if (b == 0x82) {
                    if (isDigitTrail(t)) {
                        while (hasTrail(s, q, n) && ((s[q] == 0x82 && isDigitTrail(s[q + 1])) ||
                                                     (s[q] == 0x81 && isDigitJoinTrail(s[q + 1]))))
                            q += 2;
                    } else if (isLetterTrail(t)) {
                        while (hasTrail(s, q, n) && s[q] == 0x82 && isLetterTrail(s[q + 1]))
                            q += 2;
                    } else if (isHiraganaTrail(t)) {
                        while (hasTrail(s, q, n) && ((s[q] == 0x82 && isHiraganaTrail(s[q + 1])) ||
                                                     (s[q] == 0x81 && isKanaJoinTrail(s[q + 1]))))
                            q += 2;
                    }
                } else if (b == 0x83) {
                    if (isKatakanaTrail(t)) {
                        while (hasTrail(s, q, n) && ((s[q] == 0x83 && isKatakanaTrail(s[q + 1])) ||
                                                     (s[q] == 0x81 && isKanaJoinTrail(s[q + 1]))))
                            q += 2;
                    }
                } else if (isKanjiLead(b)) {
                    // Only the next lead is checked, so any second byte after a kanji lead joins
                    // the run.
                    while (hasTrail(s, q, n) && isKanjiLead(s[q]))
                        q += 2;
                }
            }
        } else if (b >= 0xA1 && b <= 0xDF) {
            // Bytes 0xA1-0xA5 are one-byte tokens; 0xA6-0xDF run together, both as Dbcs.
            kind = TokenKind::Dbcs;
            if (b >= 0xA6) {
                while (q < n && s[q] >= 0xA6 && s[q] <= 0xDF)
                    ++q;
            }
        }
        // The whole token is looked up, and a match replaces whatever kind was found above.
        if (m_reserve.contains(line.substr(p, q - p)))
            kind = TokenKind::Reserve;
        if (q > emitFrom)
            out.push_back({p, q - p, kind});
        p = q;
    }
}

} // namespace sorvin
