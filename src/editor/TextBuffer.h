#pragma once

#include "editor/Partitioning.h"
#include "editor/SplitVector.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sorvin {

// One change of the text, reported to listeners after it is applied.
struct TextChange {
    std::ptrdiff_t position = 0;
    std::ptrdiff_t removed = 0;       // bytes removed at `position`
    std::ptrdiff_t inserted = 0;      // bytes inserted at `position`
    std::ptrdiff_t line = 0;          // line slot that held `position` before the change
    std::ptrdiff_t linesRemoved = 0;  // line breaks removed
    std::ptrdiff_t linesInserted = 0; // line breaks inserted
};

class TextListener {
public:
    virtual ~TextListener() = default;
    // The text is about to change: readers on other threads must stop reading it.
    virtual void textChanging() {}
    // The whole text was replaced (load, clear).
    virtual void textReset() = 0;
    virtual void textChanged(const TextChange& change) = 0;
};

// How an edit was made: consecutive typing coalesces into one undo step.
enum class EditKind { Other, Typing };

// The document: Shift-JIS bytes held as they are written to a file, every line
// break as CR LF, in one gap buffer. A text offset is therefore simply an index
// into the buffer, and the whole text needs no assembling.
//
// Lines are the pieces between CR LF pairs. When the text ends with a line break
// (or is empty) the piece after the last break is empty and is not a line, so
// lineCount() is one less than the number of "line slots" then.
class TextBuffer {
public:
    static constexpr std::size_t kUndoListMax = 64;
    // Offsets are 32-bit inside; one byte is kept free for a final line end.
    static constexpr std::ptrdiff_t kMaxLength = INT32_MAX - 1;

    TextBuffer();

    // --- the text
    std::ptrdiff_t length() const { return m_text.size(); } // TextLength
    std::ptrdiff_t lineCount() const;
    // Line slots: lineCount() plus the empty slot after a final line break.
    std::ptrdiff_t slotCount() const { return m_lines.partitions(); }
    bool lastLineHasBreak() const;
    std::ptrdiff_t lineStart(std::ptrdiff_t slot) const { return m_lines.start(slot); }
    // End of the line's bytes, before its CR LF.
    std::ptrdiff_t lineEnd(std::ptrdiff_t slot) const;
    std::ptrdiff_t lineOfOffset(std::ptrdiff_t offset) const;
    std::string line(std::ptrdiff_t i) const { return std::string(lineView(i)); }
    // Views stay valid until the next change of the text.
    std::string_view lineView(std::ptrdiff_t i) const;
    std::string_view rangeView(std::ptrdiff_t from, std::ptrdiff_t to) const;
    std::string_view wholeTextView() const { return rangeView(0, length()); }
    std::string text(std::ptrdiff_t from, std::ptrdiff_t to) const;
    std::string wholeText() const { return text(0, length()); }
    unsigned char byteAt(std::ptrdiff_t offset) const {
        return static_cast<unsigned char>(m_text.at(offset));
    }
    // Calls visit(slot, start, end) for every line slot, in order,
    // the end being before the line's CR LF, until `visit` returns false. Reads
    // the line index in runs: a pass over millions of lines costs little more
    // than the visits. Safe where copyRange() is.
    template <typename Visit> bool forEachLine(Visit visit) const {
        constexpr std::ptrdiff_t kRun = 256;
        std::int32_t starts[kRun + 1];
        const std::ptrdiff_t slotTotal = slotCount();
        for (std::ptrdiff_t s = 0; s < slotTotal; s += kRun) {
            const std::ptrdiff_t n = std::min(kRun, slotTotal - s);
            m_lines.copyStarts(s, n + 1, starts);
            for (std::ptrdiff_t i = 0; i < n; ++i) {
                const std::ptrdiff_t end =
                    s + i + 1 < slotTotal ? starts[i + 1] - 2 : starts[i + 1];
                if (!visit(s + i, static_cast<std::ptrdiff_t>(starts[i]), end))
                    return false;
            }
        }
        return true;
    }
    // Copies [from, to) to `out`. Safe on another thread while this one only reads
    // the text (views included); changes of the text are announced by textChanging().
    void copyRange(std::ptrdiff_t from, std::ptrdiff_t to, char* out) const;
    // Hands the bytes over in at most two pieces, in order, without moving them.
    template <typename Sink> void forEachPiece(Sink sink) const { m_text.forEachPiece(sink); }

    // --- replacing the whole text (histories discarded, not modified)
    void clear();
    // CR LF, a lone CR and a lone LF all end a line. A 0x1A that is the last byte
    // is an end-of-file mark and is dropped; anywhere else it is a character.
    void load(std::string_view bytes);
    // Reads a file; throws std::system_error and keeps the current text on failure.
    void loadFile(const std::string& path);
    // Replaces the text with `size` bytes that `fill` writes straight into the new
    // store (a file decrypted while it is read, without a second copy); the rules
    // of load() apply to them. When `fill` returns false or throws, the current
    // text stays and false is returned.
    bool loadFilled(std::ptrdiff_t size, const std::function<bool(char*)>& fill);

    // --- edits; line ends in inserted bytes may be CR LF, CR or LF and are stored as CR LF
    // Returns the offset just after the inserted bytes.
    std::ptrdiff_t insert(std::ptrdiff_t pos, std::string_view bytes,
                          EditKind kind = EditKind::Other);
    void erase(std::ptrdiff_t from, std::ptrdiff_t to, EditKind kind = EditKind::Other);
    // Deletes line i together with its line break.
    void deleteLine(std::ptrdiff_t i);

    bool modified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // --- undo and redo; each returns the range of text the step left behind
    struct Range {
        std::ptrdiff_t from = 0;
        std::ptrdiff_t to = 0;
    };
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    Range undo();
    Range redo();
    void clearHistories();
    // Ends the current typing run, so the next keystroke starts a new undo step.
    void sealUndo() { m_sealed = true; }

    // While one lives, every edit joins one undo step (a replaced selection, a
    // moved selection), so a single Undo takes the whole action back.
    class UndoGroup {
    public:
        explicit UndoGroup(TextBuffer& buffer) : m_buffer(buffer) { ++m_buffer.m_groupDepth; }
        ~UndoGroup() {
            if (--m_buffer.m_groupDepth == 0)
                m_buffer.m_groupOpen = false;
        }
        UndoGroup(const UndoGroup&) = delete;
        UndoGroup& operator=(const UndoGroup&) = delete;

    private:
        TextBuffer& m_buffer;
    };

    void addListener(TextListener* listener);
    void removeListener(TextListener* listener);

private:
    struct Step {
        bool insertion = true;
        std::ptrdiff_t pos = 0;
        std::string bytes;
        EditKind kind = EditKind::Other;
    };

    // One undo step: the edits of one action, applied in order.
    using Entry = std::vector<Step>;

    std::ptrdiff_t applyInsert(std::ptrdiff_t pos, std::string_view bytes);
    void applyErase(std::ptrdiff_t from, std::ptrdiff_t to);
    Range apply(const Step& step, bool reverse);
    void record(Step step);
    bool coalesce(const Step& step);
    void adopt(SplitVector<char>&& text, const std::vector<std::int32_t>& starts);
    // Makes the first `length` bytes at `dest`, the fill buffer of `text`, the text.
    void adoptFilled(SplitVector<char>&& text, const char* dest, std::ptrdiff_t length);
    std::ptrdiff_t snapOutOfLineBreak(std::ptrdiff_t pos, bool forward) const;

    void announceChange();

    mutable SplitVector<char> m_text;
    // A view across the store's gap moves the gap though it only reads: that move
    // and copyRange() exclude each other.
    mutable std::mutex m_gapMutex;
    Partitioning m_lines;
    bool m_modified = false;
    bool m_sealed = true;
    int m_groupDepth = 0;
    bool m_groupOpen = false; // the running group already has its undo entry
    std::deque<Entry> m_undo;
    std::vector<Entry> m_redo;
    std::vector<TextListener*> m_listeners;
};

} // namespace sorvin
