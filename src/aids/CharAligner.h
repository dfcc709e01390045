#pragma once

#include <cstddef>
#include <string_view>

namespace sorvin {

// Tells whether a byte position starts a character without walking from the start of
// the text. Only the run of lead bytes just before the position is ambiguous: the byte
// before such a run is a single-byte character or a trail byte, so the run starts a
// character and its lead bytes pair up from there. The last run looked at is kept, so
// positions asked in ascending order (or descending, chunk by chunk) cost linear time
// overall even in a text made only of lead bytes.
class CharAligner {
public:
    explicit CharAligner(std::string_view text) : m_text(text) {}

    // Whether `pos` (0 … size) starts a character; the end of the text counts as one.
    bool isCharStart(std::size_t pos);

    // Start of the character that holds byte `pos`.
    std::size_t charStartAt(std::size_t pos) { return isCharStart(pos) ? pos : pos - 1; }

private:
    std::string_view m_text;
    // Bytes [m_runStart, m_runEnd) are all lead bytes and m_runStart starts a character.
    std::size_t m_runStart = 0;
    std::size_t m_runEnd = 0;
};

} // namespace sorvin
