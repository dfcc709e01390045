#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace sorvin {

// Byte-exact searches that only accept occurrences starting on a character, a lead
// byte pairing with the next byte as sjis::charLength says (never with CR or LF).

// 1-based position of the first occurrence of `pattern` in `text` after `startPos`
// (1-based), or 0. A start of 0 or less searches from the beginning. Otherwise the
// search begins after the byte at `startPos`, or after the whole character when that
// byte is the first of a double-byte character. An empty pattern or text, or a start
// at or past the end, gives 0.
std::size_t AnsiSearch(std::string_view pattern, std::string_view text, std::int64_t startPos);

// 0-based offsets, ascending, of every occurrence of `pattern` that starts on a
// character and lies wholly inside `text`; overlapping occurrences all count. The
// number of occurrences is the size of the result.
std::vector<std::size_t> SearchPos(std::string_view text, std::string_view pattern);

// The number of occurrences SearchPos would return, without collecting them.
std::size_t countSearchPos(std::string_view text, std::string_view pattern);

} // namespace sorvin
