// Random edits, undo and redo on the document: the text always equals a plain
// byte-string model of it, and the display rows kept up to date edit by edit
// equal a fresh wrap of the same text. Half the inputs re-wrap in the background
// as large texts do: a line read meanwhile is exact, and the rows handed over
// at the end are those of the fresh wrap.
#include "FuzzInput.h"

#include "editor/TextBuffer.h"
#include "editor/WrapLayout.h"

#include <deque>
#include <string>
#include <vector>

namespace {

// The model: line ends of inserted bytes become CR LF; positions inside a CR LF
// pair move out of it (back for a start, forward for an end).
struct Model {
    std::string text;
    std::deque<std::string> undo;
    std::vector<std::string> redo;

    std::size_t snap(std::size_t pos, bool forward) const {
        pos = std::min(pos, text.size());
        if (pos > 0 && pos < text.size() && text[pos - 1] == '\r' && text[pos] == '\n')
            return forward ? pos + 1 : pos - 1;
        return pos;
    }
    void remember() {
        undo.push_back(text);
        if (undo.size() > sorvin::TextBuffer::kUndoListMax)
            undo.pop_front();
        redo.clear();
    }
};

void checkRows(const sorvin::WrapLayout& layout, const sorvin::TextBuffer& buffer) {
    sorvin::TextBuffer fresh;
    sorvin::WrapLayout freshLayout(fresh);
    freshLayout.setWordWrap(layout.wordWrap());
    freshLayout.setWrapByte(layout.wrapByte());
    fresh.insert(0, buffer.wholeTextView());
    FUZZ_CHECK(fresh.wholeText() == buffer.wholeText());
    FUZZ_CHECK(layout.rowCount() == freshLayout.rowCount());
    for (std::ptrdiff_t row = 0; row <= layout.rowCount(); ++row) {
        FUZZ_CHECK(layout.rowStart(row) == freshLayout.rowStart(row));
        FUZZ_CHECK(layout.rowEnd(row) == freshLayout.rowEnd(row));
        FUZZ_CHECK(layout.rowToLine(row) == freshLayout.rowToLine(row));
    }
}

// One line's rows, read while others may be estimates, against a wrap of that line.
void checkLine(const sorvin::WrapLayout& layout, const sorvin::TextBuffer& buffer,
               std::ptrdiff_t line) {
    const std::ptrdiff_t first = layout.lineToRow(line);
    FUZZ_CHECK(layout.rowToLine(first) == line);
    std::vector<std::int32_t> starts{0};
    if (layout.wordWrap())
        sorvin::rowStarts(buffer.lineView(line), layout.rules(), starts);
    FUZZ_CHECK(layout.lineToRow(line + 1) - first == static_cast<std::ptrdiff_t>(starts.size()));
    for (std::size_t k = 0; k < starts.size(); ++k)
        FUZZ_CHECK(layout.rowStart(first + static_cast<std::ptrdiff_t>(k)) ==
                   buffer.lineStart(line) + starts[k]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    sorvin::TextBuffer buffer;
    sorvin::WrapLayout layout(buffer);
    const bool background = in.byte() & 1;
    if (background)
        layout.setBackgroundRebuildFrom(0);
    layout.setWrapByte(20 + static_cast<int>(in.below(40)));
    Model model;

    for (int step = 0; step < 64 && !in.empty(); ++step) {
        switch (in.byte() % 6) {
        case 0:
        case 1: { // insert
            const std::size_t pos = in.below(model.text.size() + 1);
            const std::string bytes = in.bytes(24);
            const std::string stored = withCrLf(bytes);
            buffer.insert(static_cast<std::ptrdiff_t>(pos), bytes);
            if (!stored.empty()) {
                model.remember();
                model.text.insert(model.snap(pos, false), stored);
            }
            break;
        }
        case 2: { // erase
            std::size_t from = in.below(model.text.size() + 1);
            std::size_t to = from + in.below(32);
            buffer.erase(static_cast<std::ptrdiff_t>(from), static_cast<std::ptrdiff_t>(to));
            from = model.snap(from, false);
            to = model.snap(to, true);
            if (to > from) {
                model.remember();
                model.text.erase(from, to - from);
            }
            break;
        }
        case 3: // undo
            buffer.undo();
            if (!model.undo.empty()) {
                model.redo.push_back(model.text);
                model.text = model.undo.back();
                model.undo.pop_back();
            }
            break;
        case 4: // redo
            buffer.redo();
            if (!model.redo.empty()) {
                model.undo.push_back(model.text);
                model.text = model.redo.back();
                model.redo.pop_back();
            }
            break;
        case 5: { // a new layout discards the histories
            bool rewrapped = true;
            if (in.byte() & 1) {
                layout.setWordWrap(!layout.wordWrap());
            } else {
                const int width = 20 + static_cast<int>(in.below(60));
                rewrapped = layout.wordWrap() && width != layout.wrapByte();
                layout.setWrapByte(width);
            }
            if (rewrapped) {
                model.undo.clear();
                model.redo.clear();
            }
            break;
        }
        }
        FUZZ_CHECK(buffer.wholeText() == model.text);
        FUZZ_CHECK(buffer.canUndo() == !model.undo.empty());
        FUZZ_CHECK(buffer.canRedo() == !model.redo.empty());
        if (background && buffer.lineCount() > 0)
            checkLine(layout, buffer, static_cast<std::ptrdiff_t>(in.below(
                                          static_cast<std::size_t>(buffer.lineCount()))));
    }
    if (background) {
        layout.finishRebuild();
        layout.adoptRebuiltRows();
        FUZZ_CHECK(!layout.rowsEstimated());
    }
    checkRows(layout, buffer);
    return 0;
}
