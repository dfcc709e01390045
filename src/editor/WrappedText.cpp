#include "editor/WrappedText.h"

#include "editor/TextBuffer.h"
#include "editor/WrapLayout.h"

namespace sorvin {

std::string textWithRowBreaks(const TextBuffer& buffer, const WrapLayout& layout) {
    std::string out;
    out.reserve(static_cast<std::size_t>(buffer.length() + 2 * layout.rowCount()));
    // The count is read anew: estimated rows become exact as they are read.
    for (std::ptrdiff_t row = 0; row < layout.rowCount(); ++row) {
        out += buffer.rangeView(layout.rowStart(row), layout.rowEnd(row));
        if (layout.rowEnding(row) != WrapLayout::RowEnding::EndOfText)
            out += "\r\n";
    }
    return out;
}

} // namespace sorvin
