#pragma once

#include "editor/ReserveWordList.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace sorvin {

enum class TokenKind { Other, Reserve, Dbcs, Mail, Url };

// A token of one document line; offsets are bytes within that line.
struct Token {
    std::size_t start = 0;
    std::size_t length = 0;
    TokenKind kind = TokenKind::Other;

    std::size_t end() const { return start + length; }
    bool operator==(const Token&) const = default;
};

// Splits a document line (Shift-JIS, without line-end bytes) into coloured tokens.
// At each token start it tries a mail address, then a URL, then the character
// classes; a token equal to a reserve word takes the Reserve kind whatever it was.
//
// The token found at a position depends only on the bytes from there on, so
// tokenizing from any true token start gives the line's own tokens after it.
// tokenizeRange() relies on that to paint one row of a huge line cheaply.
class Highlighter {
public:
    // How far tokenizeRange() looks behind `from` for a certain token start, and
    // past `to` for the end of the last token.
    static constexpr std::size_t kLookBack = 4096;
    static constexpr std::size_t kLookAhead = 4096;

    // Uses the machine-dependent characters as reserve words.
    Highlighter();
    explicit Highlighter(ReserveWordList reserveWords);

    bool mail() const { return m_mail; }
    void setMail(bool on) { m_mail = on; }
    bool url() const { return m_url; }
    void setUrl(bool on) { m_url = on; }
    const ReserveWordList& reserveWords() const { return m_reserve; }

    // All tokens of the line, in order; replaces the contents of `out`.
    void tokenize(std::string_view line, std::vector<Token>& out) const;

    // The line's tokens a piece at a time, for lines too long to hold all their
    // tokens at once: the tokens that start in [from, from + bytes), where `from`
    // must be a token start (0, or what the previous call returned); replaces the
    // contents of `out`. Returns where the next piece starts: the end of the last
    // token, or the line's size when it is done. The pieces together are exactly
    // tokenize()'s tokens.
    std::size_t tokenizePiece(std::string_view line, std::size_t from, std::size_t bytes,
                              std::vector<Token>& out) const;

    // The tokens that overlap [from, to), whole (a token may begin before `from` or
    // end after `to`); replaces the contents of `out`. The work is bounded by
    // to - from plus kLookBack and kLookAhead, whatever the line's length.
    //
    // Tokenizing restarts at the last position at or before `from` that is a token
    // start for certain: the start of a character that never shares a token (a
    // space, most punctuation, a double-byte symbol), or the border between two
    // characters that no token can hold together (kanji then hiragana, ASCII then
    // kana). Character alignment comes from the byte before: a byte outside the lead
    // range always ends a character. Within kLookBack of `from` the result is
    // exactly that of tokenize(); only a token longer than that - a run of kanji,
    // letters or mail characters without a break for 4 KB - is approximated, by
    // starting it at a character start inside it (its start and, for a mail address
    // or URL whose beginning lies further back, its kind may differ). Likewise a
    // token that runs more than kLookAhead past `to` is cut there. 4 KB of
    // lead-range bytes in a row leave even the character alignment to a guess.
    void tokenizeRange(std::string_view line, std::size_t from, std::size_t to,
                       std::vector<Token>& out) const;

    // The token under `offset`: the one that holds the byte at `offset`; at the
    // line's end (offset >= size) the last token, which ends there, so a caret put
    // after a URL's last character still finds the URL. An empty line gives an
    // empty Other token at 0.
    Token tokenAt(std::string_view line, std::size_t offset) const;

private:
    std::size_t restartPoint(std::string_view line, std::size_t from) const;
    // Appends the tokens that start in [pos, stop) and end after `emitFrom`.
    void scan(std::string_view line, std::size_t pos, std::size_t stop, std::size_t emitFrom,
              std::vector<Token>& out) const;

    ReserveWordList m_reserve;
    bool m_mail = true;
    bool m_url = true;
};

} // namespace sorvin
