#pragma once

#include <string>

namespace sorvin {

class TextBuffer;
class WrapLayout;

// The text as the user sees it: a line break (CR LF) at every point where the
// layout wraps, so a reader's program that does not wrap shows the same rows.
// Nothing else changes: no blanks are added, hung punctuation stays on its row.
std::string textWithRowBreaks(const TextBuffer& buffer, const WrapLayout& layout);

} // namespace sorvin
