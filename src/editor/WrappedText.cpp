#include "editor/WrappedText.h"

#include "editor/TextBuffer.h"
#include "editor/WrapLayout.h"

namespace sorvin {

std::string textWithRowBreaks(const TextBuffer& buffer, const WrapLayout& layout) {
    std::string out;
    const std::ptrdiff_t rows = layout.rowCount();
    out.reserve(static_cast<std::size_t>(buffer.length() + 2 * rows));
    for (std::ptrdiff_t row = 0; row < rows; ++row) {
        out += buffer.rangeView(layout.rowStart(row), layout.rowEnd(row));
        if (layout.rowEnding(row) != WrapLayout::RowEnding::EndOfText)
            out += "\r\n";
    }
    return out;
}

} // namespace sorvin
