#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Shift-JIS (code page 932) byte rules shared by every layer.
namespace sorvin::sjis {

inline constexpr unsigned char kCr = 0x0D;
inline constexpr unsigned char kLf = 0x0A;

constexpr bool isLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Length of the character at `p`, which must lie before `end`. A lead byte takes
// the next byte as its second half, except when it is the last byte of the range
// or is followed by a line-end byte: such a lone lead byte is one character of its
// own, so it never swallows a line break.
inline std::size_t charLength(const char* p, const char* end) {
    if (!isLeadByte(static_cast<unsigned char>(p[0])) || p + 1 >= end)
        return 1;
    const auto next = static_cast<unsigned char>(p[1]);
    return (next == kCr || next == kLf) ? 1 : 2;
}

inline std::size_t charLength(std::string_view s, std::size_t pos) {
    return charLength(s.data() + pos, s.data() + s.size());
}

// Start of the character that holds byte `pos`, found by walking from `lineStart`
// (a position known to start a character).
std::size_t charStartAt(std::string_view s, std::size_t lineStart, std::size_t pos);

// Whether `pos` starts a character when walking from `from` (a known character start).
inline bool isCharStart(std::string_view s, std::size_t from, std::size_t pos) {
    return charStartAt(s, from, pos) == pos;
}

constexpr char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Equality without regard to ASCII letter case. Only single-byte characters fold:
// the second byte of a double-byte character may have the value of a letter.
bool equalsNoCase(std::string_view a, std::string_view b);

// Number of characters in `s`, a double-byte character counting one.
std::size_t countChars(std::string_view s);

// Forward iteration by character over a byte range.
class CharCursor {
public:
    CharCursor(const char* begin, const char* end) : m_pos(begin), m_end(end) {}
    explicit CharCursor(std::string_view s) : CharCursor(s.data(), s.data() + s.size()) {}

    bool atEnd() const { return m_pos >= m_end; }
    const char* pos() const { return m_pos; }
    std::size_t length() const { return charLength(m_pos, m_end); }
    std::string_view current() const { return {m_pos, length()}; }
    void next() { m_pos += length(); }

private:
    const char* m_pos;
    const char* m_end;
};

} // namespace sorvin::sjis
