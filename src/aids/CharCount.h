#pragma once

#include <cstddef>
#include <string_view>

namespace sorvin {

// Characters of `text` less its line breaks: a double-byte character counts one (a
// lead byte before CR, LF or the end is a character of its own), every other byte
// one, and each CR LF pair is left out. One pass over the bytes.
std::size_t countCharsWithoutLineBreaks(std::string_view text);

// The total count: the whole text, with no line break counted, neither those between
// lines nor a final one.
inline std::size_t totalCharCount(std::string_view wholeText) {
    return countCharsWithoutLineBreaks(wholeText);
}

// The selection count: characters of the selected text less two for every CR LF pair
// in it (a pair is found only where a character starts, which a CR always does).
inline std::size_t selectionCharCount(std::string_view selectedText) {
    return countCharsWithoutLineBreaks(selectedText);
}

} // namespace sorvin
