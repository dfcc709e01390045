/*
 * Keeps the document as Shift-JIS bytes in a gap buffer with every line break stored as CR LF,
 * alongside a Partitioning of line-slot starts that each edit updates. Loading fills a fresh
 * SplitVector directly, scans it for CR LF starts, and falls back to rewriting lone CR or LF only
 * when the scan meets one; adopt() then swaps the new text in and discards both histories. Every
 * edit goes through insert() or erase(), which snap positions off the middle of a CR LF, apply the
 * change, and record a Step. Typing steps may merge into the previous step, and UndoGroup gathers
 * several steps into one Entry. Listeners get textChanging() before any change, then textChanged()
 * or textReset() after it.
 */
#include "editor/TextBuffer.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace sorvin {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEof = '\x1A';

// The bytes of a file without the end-of-file mark that old editors put as its
// last byte. A 0x1A followed by more bytes is text and stays.
std::ptrdiff_t withoutEofMark(const char* data, std::ptrdiff_t length) {
    return length > 0 && data[length - 1] == kEof ? length - 1 : length;
}

// First CR or LF in [p, end), or end.
const char* findLineByte(const char* p, const char* end) {
#ifdef __SSE2__
    // Each 16-byte block is compared against CR and LF at once; the movemask sets one bit per
    // matching byte, so the lowest set bit is the first hit. The bytes left after the last full
    // block go to the byte loop below.
    const __m128i cr = _mm_set1_epi8(kCr);
    const __m128i lf = _mm_set1_epi8(kLf);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < end && *p != kCr && *p != kLf)
        ++p;
    return p;
}

// Scans text whose line ends are all CR LF. Returns false at the first lone CR or LF.
bool scanLineStarts(const char* data, std::ptrdiff_t length, std::vector<std::int32_t>& starts) {
    starts.clear();
    starts.reserve(static_cast<std::size_t>(length / 40 + 16));
    // The result holds slot starts plus a final entry equal to `length`: "ab\r\ncd" gives {0, 4,
    // 6}, and "ab\r\n" gives {0, 4, 4}, whose last slot is empty.
    starts.push_back(0);
    const char* p = data;
    const char* end = data + length;
    for (;;) {
        const char* q = findLineByte(p, end);
        if (q == end)
            break;
        if (*q == kCr && q + 1 < end && q[1] == kLf) {
            p = q + 2;
            starts.push_back(static_cast<std::int32_t>(p - data));
            continue;
        }
        return false;
    }
    starts.push_back(static_cast<std::int32_t>(length));
    return true;
}

// Copies `in` with every CR, LF and CR LF written as CR LF.
std::string normalizeLineEnds(std::string_view in) {
    std::string out;
    // An eighth of extra room covers texts where up to one byte in eight is a lone CR or LF that
    // grows by one byte.
    out.reserve(in.size() + in.size() / 8);
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == kCr) {
            out += "\r\n";
            if (i + 1 < in.size() && in[i + 1] == kLf)
                ++i;
        } else if (c == kLf) {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// True for any LF not preceded by CR and any CR not followed by LF. A CR LF pair is skipped whole,
// so its LF is never tested on its own.
bool hasLoneLineEnd(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == kLf)
            return true;
        if (s[i] == kCr) {
            if (i + 1 >= s.size() || s[i + 1] != kLf)
                return true;
            ++i;
        }
    }
    return false;
}

std::ptrdiff_t countLineBreaks(std::string_view s) {
    std::ptrdiff_t n = 0;
    // Counts CR LF pairs only; a lone CR or LF is not counted.
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        if (s[i] == kCr && s[i + 1] == kLf)
            ++n, ++i;
    return n;
}

// Closes the descriptor when it leaves scope, so every throw in loadFile() releases it.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

TextBuffer::TextBuffer() = default;

std::ptrdiff_t TextBuffer::lineCount() const {
    const std::ptrdiff_t slots = slotCount();
    // For empty text, and for text ending in CR LF, the last slot starts at length(), so it is not
    // counted as a line.
    return lineStart(slots - 1) == length() ? slots - 1 : slots;
}

bool TextBuffer::lastLineHasBreak() const {
    // The length test excludes empty text. Its single slot starts at 0 == length(), but there is
    // no break.
    return length() >= 2 && lineStart(slotCount() - 1) == length();
}

std::ptrdiff_t TextBuffer::lineEnd(std::ptrdiff_t slot) const {
    // The last slot has no CR LF, so it runs to the end. Every other slot ends two bytes before
    // the next start.
    if (slot + 1 >= slotCount())
        return length();
    return lineStart(slot + 1) - 2;
}

std::ptrdiff_t TextBuffer::lineOfOffset(std::ptrdiff_t offset) const {
    // Offsets outside [0, length()] are clamped first, so they map to the first or last slot.
    return m_lines.partitionFromPosition(std::clamp<std::ptrdiff_t>(offset, 0, length()));
}

std::string_view TextBuffer::lineView(std::ptrdiff_t i) const {
    return rangeView(lineStart(i), lineEnd(i));
}

std::string_view TextBuffer::rangeView(std::ptrdiff_t from, std::ptrdiff_t to) const {
    if (to <= from)
        return {};
    const std::size_t size = static_cast<std::size_t>(to - from);
    // When the gap is not inside the range, rangePointer() does not move it and only reads, so no
    // lock is taken. Moving the gap must exclude a copyRange() running on another thread.
    if (!m_text.gapInside(from, to - from))
        return {m_text.rangePointer(from, to - from), size}; // only reads
    const std::lock_guard lock(m_gapMutex);
    return {m_text.rangePointer(from, to - from), size};
}

void TextBuffer::copyRange(std::ptrdiff_t from, std::ptrdiff_t to, char* out) const {
    // Holds the lock so that a rangeView() on this thread cannot move the gap in the middle of the
    // copy.
    const std::lock_guard lock(m_gapMutex);
    m_text.copyOut(from, to - from, out);
}

void TextBuffer::announceChange() {
    for (auto* l : m_listeners)
        l->textChanging();
}

std::string TextBuffer::text(std::ptrdiff_t from, std::ptrdiff_t to) const {
    // to is clamped to at least from, so text(5, 2) returns an empty string instead of a negative
    // size.
    from = std::clamp<std::ptrdiff_t>(from, 0, length());
    to = std::clamp<std::ptrdiff_t>(to, from, length());
    std::string out(static_cast<std::size_t>(to - from), '\0');
    m_text.copyOut(from, to - from, out.data());
    return out;
}

void TextBuffer::clear() {
    SplitVector<char> empty;
    // The starts {0, 0} describe one empty slot, which lineCount() reports as zero lines.
    adopt(std::move(empty), {0, 0});
}

void TextBuffer::adopt(SplitVector<char>&& text, const std::vector<std::int32_t>& starts) {
    // Readers on other threads are told before the store is swapped, and textReset() follows once
    // the new text and line index are in place.
    announceChange();
    m_text = std::move(text);
    m_lines.assign(starts.data(), static_cast<std::ptrdiff_t>(starts.size()));
    m_modified = false;
    clearHistories();
    for (auto* l : m_listeners)
        l->textReset();
}

void TextBuffer::load(std::string_view bytes) {
    std::string normal;
    std::string_view source =
        bytes.substr(0, static_cast<std::size_t>(withoutEofMark(
                            bytes.data(), static_cast<std::ptrdiff_t>(bytes.size()))));
    // Text that already uses only CR LF is copied once, without building a normalized copy. The
    // length check comes after normalization because it can enlarge the text.
    if (hasLoneLineEnd(source)) {
        normal = normalizeLineEnds(source);
        source = normal;
    }
    if (static_cast<std::ptrdiff_t>(source.size()) > kMaxLength)
        throw std::length_error("テキストが長すぎます");
    SplitVector<char> text;
    std::ptrdiff_t length = static_cast<std::ptrdiff_t>(source.size());
    // The 4096 spare bytes become the gap, so the first edits after loading do not reallocate.
    // After normalization the bytes hold only CR LF breaks, so the scan fills `starts` completely.
    char* dest = text.fillBuffer(length + 4096);
    std::copy(source.begin(), source.end(), dest);
    std::vector<std::int32_t> starts;
    scanLineStarts(dest, length, starts);
    text.commitFill(length);
    adopt(std::move(text), starts);
}

void TextBuffer::loadFile(const std::string& path) {
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        throw std::system_error(errno, std::generic_category(), path);
    struct stat st {};
    if (::fstat(file.fd, &st) != 0)
        throw std::system_error(errno, std::generic_category(), path);
    if (S_ISDIR(st.st_mode))
        throw std::system_error(EISDIR, std::generic_category(), path);
    if (st.st_size > kMaxLength)
        throw std::system_error(EFBIG, std::generic_category(), path);

    // Read straight into the new store; the current text stays until all is read.
    SplitVector<char> text;
    // The extra 4096 bytes give room for the first edits, and they also let a read reach end of
    // file without first hitting the capacity.
    std::ptrdiff_t capacity = st.st_size + 4096;
    char* dest = text.fillBuffer(capacity);
    std::ptrdiff_t length = 0;
    for (;;) {
        // Reaching the capacity doubles it, capped at kMaxLength. growFillBuffer() keeps the
        // `length` bytes already read.
        if (length == capacity) {
            // The file grew while being read: keep reading into a larger store.
            if (capacity >= kMaxLength)
                throw std::system_error(EFBIG, std::generic_category(), path);
            capacity = std::min<std::ptrdiff_t>(capacity * 2, kMaxLength);
            dest = text.growFillBuffer(length, capacity);
        }
        const ssize_t n =
            ::read(file.fd, dest + length, static_cast<std::size_t>(capacity - length));
        if (n < 0) {
            // A read cut short by a signal is retried. Any other error throws, and the partly
            // filled local store is dropped with the current text untouched.
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), path);
        }
        if (n == 0)
            break;
        length += n;
    }
    if (length > kMaxLength)
        throw std::system_error(EFBIG, std::generic_category(), path);

    adoptFilled(std::move(text), dest, length);
}

bool TextBuffer::loadFilled(std::ptrdiff_t size, const std::function<bool(char*)>& fill) {
    if (size > kMaxLength)
        throw std::length_error("text too long");
    SplitVector<char> text;
    char* dest = text.fillBuffer(size + 4096);
    // On a false return or a throw, the local store is freed when it goes out of scope, and the
    // current text stays.
    if (!fill(dest))
        return false;
    adoptFilled(std::move(text), dest, size);
    return true;
}

void TextBuffer::adoptFilled(SplitVector<char>&& text, const char* dest, std::ptrdiff_t length) {
    std::vector<std::int32_t> starts;
    const std::ptrdiff_t kept = withoutEofMark(dest, length);
    // The scan runs on the bytes without the end-of-file mark. The fallback passes the full
    // `length`, because load() strips the mark itself, and `dest` stays valid since `text` is
    // alive until return.
    if (!scanLineStarts(dest, kept, starts)) {
        // Rare: lone CR or LF line ends. Rewrite them as CR LF once.
        load(std::string_view(dest, static_cast<std::size_t>(length)));
        return;
    }
    text.commitFill(kept);
    adopt(std::move(text), starts);
}

std::ptrdiff_t TextBuffer::snapOutOfLineBreak(std::ptrdiff_t pos, bool forward) const {
    pos = std::clamp<std::ptrdiff_t>(pos, 0, length());
    // A position between CR and LF is moved off the pair. In "a\r\nb", position 2 becomes 1 going
    // backward and 3 going forward.
    if (pos > 0 && pos < length() && m_text.at(pos - 1) == kCr && m_text.at(pos) == kLf)
        return forward ? pos + 1 : pos - 1;
    return pos;
}

std::ptrdiff_t TextBuffer::insert(std::ptrdiff_t pos, std::string_view bytes, EditKind kind) {
    pos = snapOutOfLineBreak(pos, false);
    std::string normal;
    // Lone line ends are rewritten before the length check and the undo record, so the stored step
    // holds the bytes actually inserted. An empty insertion records nothing.
    if (hasLoneLineEnd(bytes)) {
        normal = normalizeLineEnds(bytes);
        bytes = normal;
    }
    if (bytes.empty())
        return pos;
    if (length() + static_cast<std::ptrdiff_t>(bytes.size()) > kMaxLength)
        throw std::length_error("テキストが長すぎます");
    const std::ptrdiff_t end = applyInsert(pos, bytes);
    record(Step{true, pos, std::string(bytes), kind});
    return end;
}

void TextBuffer::erase(std::ptrdiff_t from, std::ptrdiff_t to, EditKind kind) {
    // `from` snaps backward and `to` snaps forward, so an erase never splits a CR LF. The removed
    // bytes are captured before applyErase() so undo can restore them.
    from = snapOutOfLineBreak(from, false);
    to = snapOutOfLineBreak(to, true);
    if (to <= from)
        return;
    Step step{false, from, text(from, to), kind};
    applyErase(from, to);
    record(std::move(step));
}

void TextBuffer::deleteLine(std::ptrdiff_t i) {
    if (i < 0 || i >= lineCount())
        throw std::out_of_range("line index out of range");
    // The range runs to the next slot's start so that the line's CR LF is removed too. The last
    // slot has no break and ends at length().
    const std::ptrdiff_t to = i + 1 < slotCount() ? lineStart(i + 1) : length();
    erase(lineStart(i), to);
}

std::ptrdiff_t TextBuffer::applyInsert(std::ptrdiff_t pos, std::string_view bytes) {
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(bytes.size());
    // The slot is found before the store changes. Each CR LF in `bytes` then adds a slot starting
    // just after its LF: inserting "x\r\ny" at 10 in slot 3 adds a slot 4 starting at 13.
    const std::ptrdiff_t slot = m_lines.partitionFromPosition(pos);
    announceChange();
    m_text.insert(pos, bytes.data(), n);
    m_lines.insertText(slot, n);
    std::ptrdiff_t added = 0;
    for (std::size_t k = 0; k + 1 < bytes.size(); ++k) {
        if (bytes[k] == kCr && bytes[k + 1] == kLf) {
            ++added;
            m_lines.insertPartition(slot + added, pos + static_cast<std::ptrdiff_t>(k) + 2);
            ++k;
        }
    }
    m_modified = true;
    const TextChange change{pos, 0, n, slot, 0, added};
    for (auto* l : m_listeners)
        l->textChanged(change);
    return pos + n;
}

void TextBuffer::applyErase(std::ptrdiff_t from, std::ptrdiff_t to) {
    // Both slots are found before the change. Removing slot first+1 last-first times drops every
    // slot whose start lies in (from, to], because each removal shifts the next slot down into
    // first+1.
    const std::ptrdiff_t first = m_lines.partitionFromPosition(from);
    const std::ptrdiff_t last = m_lines.partitionFromPosition(to);
    announceChange();
    // A range ending right after a CR LF ends at the start of the next slot.
    for (std::ptrdiff_t p = last; p > first; --p)
        m_lines.removePartition(first + 1);
    m_lines.insertText(first, -(to - from));
    m_text.erase(from, to - from);
    m_modified = true;
    const TextChange change{from, to - from, 0, first, last - first, 0};
    for (auto* l : m_listeners)
        l->textChanged(change);
}

bool TextBuffer::coalesce(const Step& step) {
    // Only typing merges, and only into the last step of the newest entry while no non-typing
    // edit, undo, redo or sealUndo() has ended the run. A step containing a CR LF always starts a
    // new step.
    if (m_undo.empty() || m_sealed || step.kind != EditKind::Typing)
        return false;
    Step& last = m_undo.back().back();
    if (last.kind != EditKind::Typing || last.insertion != step.insertion ||
        countLineBreaks(step.bytes) != 0)
        return false;
    const auto lastEnd = last.pos + static_cast<std::ptrdiff_t>(last.bytes.size());
    const auto stepEnd = step.pos + static_cast<std::ptrdiff_t>(step.bytes.size());
    // Typing "a" at 5 and then "b" at 6 gives 6 == lastEnd, so the step becomes "ab" at 5. A
    // backspace of "b" at 5 after a deletion of "c" at 6 gives stepEnd 6 == last.pos, so the step
    // becomes "bc" at 5.
    if (step.insertion && step.pos == lastEnd) {
        last.bytes += step.bytes;
    } else if (!step.insertion && stepEnd == last.pos) {
        last.bytes.insert(0, step.bytes); // a run of backspaces
        last.pos = step.pos;
    } else if (!step.insertion && step.pos == last.pos) {
        last.bytes += step.bytes; // a run of forward deletes
    } else {
        return false;
    }
    return true;
}

void TextBuffer::record(Step step) {
    // Any new edit discards the redo history.
    m_redo.clear();
    const bool typing = step.kind == EditKind::Typing;
    if (!coalesce(step)) {
        // The first edit inside an UndoGroup opens a new entry and sets m_groupOpen. Later edits
        // in the group append to that entry until the outermost group ends.
        if (m_groupDepth > 0 && m_groupOpen) {
            m_undo.back().push_back(std::move(step));
        } else {
            m_undo.push_back(Entry{std::move(step)});
            if (m_undo.size() > kUndoListMax)
                m_undo.pop_front();
        }
    }
    m_groupOpen = m_groupDepth > 0;
    // A non-typing edit seals, so the next keystroke does not merge into it.
    m_sealed = !typing;
}

TextBuffer::Range TextBuffer::apply(const Step& step, bool reverse) {
    const std::ptrdiff_t end = step.pos + static_cast<std::ptrdiff_t>(step.bytes.size());
    // The insertion happens for a forward insertion or an undone erase. An undone erase returns
    // the restored bytes as the range; a redone insertion returns the caret just after them.
    if (step.insertion != reverse) {
        applyInsert(step.pos, step.bytes);
        return reverse ? Range{step.pos, end} : Range{end, end};
    }
    applyErase(step.pos, end);
    return {step.pos, step.pos};
}

TextBuffer::Range TextBuffer::undo() {
    if (m_undo.empty())
        return {};
    Entry entry = std::move(m_undo.back());
    m_undo.pop_back();
    Range range;
    // Steps are undone last to first, because each step's position assumes the steps before it are
    // still applied.
    for (auto it = entry.rbegin(); it != entry.rend(); ++it)
        range = apply(*it, true);
    // Sealing keeps the next typing from merging into the entry that was just moved between
    // histories.
    m_sealed = true;
    m_redo.push_back(std::move(entry));
    return range;
}

TextBuffer::Range TextBuffer::redo() {
    if (m_redo.empty())
        return {};
    Entry entry = std::move(m_redo.back());
    m_redo.pop_back();
    Range range;
    for (const Step& step : entry)
        range = apply(step, false);
    m_sealed = true;
    m_undo.push_back(std::move(entry));
    return range;
}

void TextBuffer::clearHistories() {
    m_undo.clear();
    m_redo.clear();
    m_sealed = true;
}

void TextBuffer::addListener(TextListener* listener) {
    // The buffer does not own listeners, and adding the same listener twice makes it notified
    // twice. removeListener() drops every copy.
    m_listeners.push_back(listener);
}

void TextBuffer::removeListener(TextListener* listener) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                      m_listeners.end());
}

} // namespace sorvin
