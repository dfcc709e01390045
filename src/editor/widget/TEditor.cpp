/*
 * A text-editing widget over a TextBuffer of Shift-JIS bytes, with a WrapLayout that maps byte
 * offsets to rows and columns. The caret is the byte offsets m_caret and m_anchor, plus m_extra
 * columns past a row's end (free caret) and m_atWrapEnd, which keeps an offset shared by two rows
 * on the earlier one. Edits go through replaceSelection() and the buffer's erase/insert. The
 * buffer reports back through textChanged(), where m_editing tells it that the editing method
 * places the caret itself. The scroll bars hold the top row and left column, and
 * updateScrollRanges() reports row changes. paintEvent() collects each visible row's glyphs
 * through paintRow() and draws them per colour at the end, and a zero-interval timer paints the
 * missing glyph cells after the frame. Background re-wraps are started by a debounce timer, and
 * their result arrives through a queued call to rowsRebuilt().
 */
#include "editor/widget/TEditor.h"

#include "editor/widget/FontSubstitutions.h"
#include "editor/widget/QtColors.h"
#include "editor/widget/SteadyScrollBar.h"
#include "settings/SettingsValues.h"
#include "text/Cp932Codec.h"
#include "text/ShiftJis.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleHints>

#include <algorithm>
#include <array>
#include <cmath>

namespace sorvin {
namespace {

// The caret's column never goes past this.
constexpr int kMaxCaretColumn = 1001;
// ApplySettings() clamps both margins to 0 through this value.
constexpr int kMaxSpacing = 100; // pixels between rows or added to a column
// "〓" (U+3013) in Shift-JIS: stands in for a pasted character that has no Shift-JIS form.
// A line longer than this is highlighted through a window around the painted part.
constexpr std::ptrdiff_t kWholeLineLimit = 16384;

// Rejects empty text and any C0 control, DEL or C1 control. Example: Escape's text "\x1b" is
// refused, so the key falls through to be ignored.
bool isPrintable(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            return false;
    }
    return true;
}

// A view into the QString's own storage: valid only while that string lives unchanged.
std::u16string_view utf16Of(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// Columns a pre-edit character will take once committed: its Shift-JIS width.
int preeditColumns(QChar c) {
    // Example: 'a' or a unit in FF61–FF9F takes 1 column; any other non-ASCII unit takes 2.
    const char16_t u = c.unicode();
    return (u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F)) ? 1 : 2;
}

// The next multiple of the tab size, capped at the wrap width when one is given. Example: column 5
// with tabs of 4 gives a stop at 8 and width 3; with rowLimit 6 the stop is 6 and the width 1.
int tabWidthAt(int column, int tabSpaceCount, int rowLimit) {
    int stop = (column / tabSpaceCount + 1) * tabSpaceCount;
    // A column already at or past the limit yields zero or less; paintRow() then draws nothing for
    // the tab and adds no columns.
    if (rowLimit > 0 && stop > rowLimit)
        stop = rowLimit;
    return stop - column;
}

// Maps the highlighter's kinds to the public enum; Other falls out of the switch to TokenOther.
TTokenKind publicKind(TokenKind kind) {
    switch (kind) {
    case TokenKind::Reserve:
        return TTokenKind::TokenReserve;
    case TokenKind::Dbcs:
        return TTokenKind::TokenDBCS;
    case TokenKind::Mail:
        return TTokenKind::TokenMail;
    case TokenKind::Url:
        return TTokenKind::TokenUrl;
    case TokenKind::Other:
        break;
    }
    return TTokenKind::TokenOther;
}

} // namespace

// Glyphs collected over all painted rows, one run per colour, drawn at the end.
struct TEditor::PaintBatch {
    // One bucket per distinct foreground colour, with glyph indexes and baseline positions in
    // parallel lists, so each colour is drawn as a single glyph run.
    struct Bucket {
        QRgb color;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    // Characters the raw font has no glyph for, and pre-edit text: drawn one by one with the
    // QFont, whose font matching can find another family.
    struct Fallback {
        QPointF position;
        QChar character;
        QColor color;
    };
    std::vector<Bucket> buckets;
    std::vector<Fallback> fallbacks;
    QList<QLine> retLines;  // line-break marks
    QList<QLine> wrapLines; // wrap marks
    QRect preeditCaret;     // the caret inside the pre-edit text, when it is shown
    // Colours of the frame, resolved once: by token kind, and of the selection.
    std::array<ResolvedColor, 5> kindColors;
    ResolvedColor selection;
    QColor fontColor;
    QColor paneColor; // the settings' background, or else the palette's
    // The current row's ready text cells, copied once its backgrounds are filled.
    struct Ink {
        QPoint at;
        GlyphCellCache::Ink ink;
    };
    // Cleared at each row's start and filled by placeGlyph(); written after the row's backgrounds
    // so no fill covers them.
    std::vector<Ink> inks;
    // Where inks are written straight into the pixels.
    GlyphCellCache::Canvas canvas;
    // First and last column worth painting; the last has two columns of slack for a partly visible
    // cell.
    int firstColumn = 0;
    int lastColumn = 0;

    // Linear search over the frame's few colours. The returned reference is invalidated by the
    // next new bucket, so callers use it at once.
    Bucket& bucket(QRgb color) {
        for (auto& b : buckets)
            if (b.color == color)
                return b;
        buckets.push_back(Bucket{color, {}, {}});
        return buckets.back();
    }
};

TEditor::TEditor(QWidget* parent) : QAbstractScrollArea(parent) {
    // Before any font is made, so the default font below already resolves through the
    // substitutions.
    registerFontSubstitutions();
    // Removed again in the destructor; from here on the buffer calls textChanged() and
    // textReset().
    m_buffer.addListener(this);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // paintEvent() fills its whole dirty rectangle itself, so Qt does not clear it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // These bars paint again only when their slider or end states change.
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new SteadyScrollBar(Qt::Horizontal));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Off until SetScrollBars() turns them on; VisibleRows() and VisibleColumns() count the bars
    // by m_scrollBars.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One row or one column per step.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
    // The name is mapped by the substitutions registered above.
    m_font = QFont(QStringLiteral("ＭＳ ゴシック"));
    m_font.setPixelSize(19);
    // Metrics first: VisibleRows() and VisibleColumns() divide by the row height and column width.
    updateMetrics();
    updateScrollRanges();
    // The callback may run on any thread; the queued call runs rowsRebuilt() later in this
    // object's event loop.
    m_layout.setRowsReadyCallback(
        [this] { QMetaObject::invokeMethod(this, &TEditor::rowsRebuilt, Qt::QueuedConnection); });
    // The background re-wrap starts once the resizes or edits pause for a moment:
    // a drag of the window's edge or a burst of typing then starts it once, where
    // each step would otherwise start one, only for the next step to cancel it.
    m_rebuildTimer.setSingleShot(true);
    // A new request within 100 ms restarts the single-shot timer, so only the last one starts the
    // re-wrap.
    m_rebuildTimer.setInterval(100);
    connect(&m_rebuildTimer, &QTimer::timeout, this, [this] { m_layout.startScheduledRebuild(); });
    m_layout.setRebuildScheduler([this] { m_rebuildTimer.start(); });
    m_cellTimer.setSingleShot(true);
    // Interval 0 fires once the event loop has processed what is queued, which includes the frame
    // just painted.
    m_cellTimer.setInterval(0);
    connect(&m_cellTimer, &QTimer::timeout, this, [this] {
        // A few dozen at a time (under a millisecond), so typing never waits.
        m_cells.makePending(32);
        // Runs again while cells remain, each turn painting at most 32.
        if (m_cells.hasPending())
            m_cellTimer.start();
    });
}

// Clears both callbacks first, so the layout keeps no lambda capturing this past the editor's
// life.
TEditor::~TEditor() {
    m_layout.setRebuildScheduler({});
    m_layout.setRowsReadyCallback({});
    m_buffer.removeListener(this);
}

// ---------------------------------------------------------------------------
// Geometry

void TEditor::updateMetrics() {
    // Example: an average character width of 10 with a character margin of 2 gives columns of 12
    // pixels; both sizes are at least 1.
    const QFontMetrics fm(m_font);
    m_colWidth = std::max(1, fm.averageCharWidth() + m_margin.Character);
    m_rowHeight = std::max(1, fm.height() + fm.leading() + m_margin.Line);
    m_ascent = fm.ascent();
    // Glyph indexes for painting come from this raw font, so it must follow every font change.
    m_rawFont = QRawFont::fromFont(m_font);
    m_smallFont = m_font;
    m_smallFont.setBold(false);
    m_smallFont.setItalic(false);
    m_smallFont.setUnderline(false);
    m_smallFont.setStrikeOut(false);
    // A plain, undecorated font for the ruler and the EOF mark: half the text height, kept within
    // 8 to 12 pixels, e.g. 9 for a height of 19.
    m_smallFont.setPixelSize(std::clamp(fm.height() / 2, 8, 12));
    m_rulerHeight = QFontMetrics(m_smallFont).height() + 6;
}

int TEditor::textTop() const {
    // The ruler's height plus the settings' top margin.
    return rulerHeight() + m_margin.Top;
}

int TEditor::VisibleRows() const {
    // The widget's height less the frame, and less the horizontal bar when that is shown.
    int h = height() - 2 * frameWidth();
    if (m_scrollBars == TScrollStyle::ssHorizontal || m_scrollBars == TScrollStyle::ssBoth)
        h -= horizontalScrollBar()->sizeHint().height();
    // 5 pixels are kept free below; at least one row counts. Example: h 400, textTop 20, rows of
    // 21 give (400-20-5)/21 = 17.
    return std::max(1, (h - textTop() - 5) / m_rowHeight);
}

int TEditor::VisibleColumns() const {
    int w = width() - 2 * frameWidth();
    if (m_scrollBars == TScrollStyle::ssVertical || m_scrollBars == TScrollStyle::ssBoth)
        w -= verticalScrollBar()->sizeHint().width();
    // A column counts only when more than half of it fits. Example: w 500, textLeft 30, columns of
    // 10 give (500-30-5)/10 = 46; this may be 0.
    return std::max(0, (w - textLeft() - m_colWidth / 2) / m_colWidth);
}

void TEditor::updateScrollRanges() {
    QScrollBar* v = verticalScrollBar();
    const std::ptrdiff_t rows = caretRowCount();
    // The range ends at the last row, so any row can become the top one.
    v->setRange(0, static_cast<int>(std::max<std::ptrdiff_t>(0, rows - 1)));
    v->setPageStep(VisibleRows());
    const int visible = VisibleColumns();
    // Without wrapping there is room for the caret's column limit; with wrapping, for the wrap
    // width plus 4 or the caret's column plus 2. Example: wrap 80 with 60 visible columns gives a
    // maximum of 24.
    int widest = kMaxCaretColumn + 1;
    if (WordWrap())
        widest = std::max(WrapByte() + 4, caretPos().column + 2);
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, widest - visible));
    h->setPageStep(std::max(1, visible));
    // Every change of the rows passes here: the text's, the width's, the switch's.
    const RowsState now{RowCount(), WrapByte(), WordWrap()};
    // RowsChanged is emitted only when the row count, wrap width or wrap switch differ from the
    // last report.
    if (now != m_reportedRows) {
        m_reportedRows = now;
        emit RowsChanged();
    }
}

std::ptrdiff_t TEditor::TopRow() const {
    return verticalScrollBar()->value();
}

int TEditor::LeftColumn() const {
    return horizontalScrollBar()->value();
}

void TEditor::setTopRow(std::ptrdiff_t row) {
    // Out-of-range rows are clamped to the first or last one.
    const std::ptrdiff_t last = std::max<std::ptrdiff_t>(0, caretRowCount() - 1);
    verticalScrollBar()->setValue(static_cast<int>(std::clamp<std::ptrdiff_t>(row, 0, last)));
}

void TEditor::setLeftColumn(int column) {
    QScrollBar* h = horizontalScrollBar();
    // The range is widened for a column past its end, e.g. when the caret stands in the free area.
    if (column > h->maximum())
        h->setMaximum(column);
    h->setValue(std::max(0, column));
}

void TEditor::scrollContentsBy(int, int) {
    // The deltas are ignored: the whole viewport is painted again, and the input method hears that
    // the caret rectangle moved.
    viewport()->update();
    if (QGuiApplication::inputMethod())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void TEditor::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollRanges();
}

QPoint TEditor::CellOrigin(std::ptrdiff_t row, int column) const {
    // Top-left pixel of a cell in viewport coordinates; rows above the top row give negative y.
    return {textLeft() + (column - LeftColumn()) * m_colWidth,
            textTop() + static_cast<int>(row - TopRow()) * m_rowHeight};
}

QRect TEditor::caretRect() const {
    const CaretPos cp = caretPos();
    const QPoint o = CellOrigin(cp.row, cp.column);
    // Two pixels wide, straddling the cell's left edge, as tall as the row without the line margin
    // and at least 2.
    return {o.x() - 1, o.y(), 2, std::max(2, m_rowHeight - m_margin.Line)};
}

TEditor::HitTest TEditor::hitTest(QPoint p, bool allowFree, bool onCharacter) const {
    HitTest h;
    const int dy = p.y() - textTop();
    // Rounds toward minus infinity, so a point above the text maps to the row before the top one.
    // Example: dy -1 with rows of 20 gives -1, not 0.
    const std::ptrdiff_t rowDelta =
        dy >= 0 ? dy / m_rowHeight : -((-dy + m_rowHeight - 1) / m_rowHeight);
    // Clamped into the rows the caret may stand in.
    h.row = std::clamp<std::ptrdiff_t>(TopRow() + rowDelta, 0, caretRowCount() - 1);
    const double colF =
        std::max(0.0, static_cast<double>(p.x() - textLeft()) / m_colWidth + LeftColumn());
    // On a character the column is floored, e.g. 4.6 gives 4, the cell under the pointer;
    // otherwise rounded, e.g. 5, the nearest boundary.
    const int column = std::min(
        kMaxCaretColumn, static_cast<int>(onCharacter ? std::floor(colF) : std::lround(colF)));
    int reached = 0;
    h.offset = m_layout.offsetAt(h.row, column, !onCharacter, &reached);
    const bool atEnd = h.offset == m_layout.rowEnd(h.row);
    // Free columns past the row's end count only for a free caret and where the caller allows
    // them.
    if (atEnd && allowFree && m_freeCaret && column > reached)
        h.extra = column - reached;
    // The end of a wrapped row is the same offset as the next row's start; the flag keeps the
    // caret on this row.
    h.atWrapEnd =
        atEnd && h.row < RowCount() && m_layout.rowEnding(h.row) == WrapLayout::RowEnding::Wrap;
    return h;
}

// ---------------------------------------------------------------------------
// Caret and selection

TEditor::CaretPos TEditor::caretPos() const {
    if (!WordWrap()) {
        // A row is a whole line then, maybe megabytes long: past 2 x 1001 bytes every
        // character counts at least one column, so the column is at its limit anyway.
        const std::ptrdiff_t line = m_buffer.lineOfOffset(m_caret);
        if (m_caret - m_buffer.lineStart(line) > 2 * kMaxCaretColumn)
            return {line, kMaxCaretColumn};
    }
    // positionOf() gives an offset shared by two rows as the start of the later one.
    const WrapLayout::Position p = m_layout.positionOf(m_caret);
    CaretPos c{p.row, p.column};
    // m_atWrapEnd moves such a caret back to the end of the wrapped row before.
    if (m_atWrapEnd && c.row > 0 && c.column == 0 &&
        m_layout.rowEnding(c.row - 1) == WrapLayout::RowEnding::Wrap &&
        m_layout.rowEnd(c.row - 1) == m_caret) {
        --c.row;
        c.column = m_layout.columnOf(c.row, m_caret);
    }
    // The free columns are added after the layout's column and capped together with it.
    c.column = std::min(kMaxCaretColumn, c.column + m_extra);
    return c;
}

std::ptrdiff_t TEditor::CaretRow() const {
    return caretPos().row;
}

int TEditor::CaretColumn() const {
    return caretPos().column;
}

std::ptrdiff_t TEditor::SelStart() const {
    return selFrom();
}

void TEditor::moveCaret(std::ptrdiff_t offset, bool select, int extra, bool atWrapEnd) {
    // Clamped into the buffer; without selecting, the anchor follows, so the selection collapses.
    m_caret = std::clamp<std::ptrdiff_t>(offset, 0, m_buffer.length());
    if (!select)
        m_anchor = m_caret;
    // Free columns are only kept while the free caret is on.
    m_extra = m_freeCaret ? std::max(0, extra) : 0;
    m_atWrapEnd = atWrapEnd;
    // Any caret move ends the search-hit colouring and the column kept for vertical moves.
    m_hit = false;
    m_goalColumn = -1;
    caretChanged();
}

void TEditor::moveToRowColumn(std::ptrdiff_t row, int column, bool select) {
    row = std::clamp<std::ptrdiff_t>(row, 0, caretRowCount() - 1);
    int reached = 0;
    const std::ptrdiff_t offset = m_layout.offsetAt(row, column, false, &reached);
    const bool atEnd = offset == m_layout.rowEnd(row);
    // The extra columns are computed whatever the setting; moveCaret() drops them without a free
    // caret.
    const int extra = atEnd && column > reached ? column - reached : 0;
    const bool wrapEnd =
        atEnd && row < RowCount() && m_layout.rowEnding(row) == WrapLayout::RowEnding::Wrap;
    moveCaret(offset, select, extra, wrapEnd);
}

void TEditor::caretChanged() {
    // The caret is shown and its blink timer restarted, so it is visible right after every move.
    m_caretOn = true;
    if (hasFocus()) {
        const int flash = QApplication::cursorFlashTime();
        if (flash > 0)
            m_blinkTimer.start(flash / 2, this);
    }
    // With wrapping the horizontal range depends on the caret's column.
    updateScrollRanges();
    viewport()->update();
    if (QGuiApplication::inputMethod())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImCursorPosition |
                                               Qt::ImAnchorPosition | Qt::ImSurroundingText);
    reportCaret();
}

void TEditor::reportCaret() {
    const CaretPos now = caretPos();
    // Emits only on a change; the offset is compared too, since an edit can change it while row
    // and column stay.
    if (now.row != m_lastReported.row || now.column != m_lastReported.column ||
        m_caret != m_lastReportedOffset) {
        m_lastReported = now;
        m_lastReportedOffset = m_caret;
        emit OnCaretMoved();
    }
}

void TEditor::ensureCaretVisible() {
    const CaretPos cp = caretPos();
    const std::ptrdiff_t top = TopRow();
    const int rows = VisibleRows();
    // Vertically the view moves the least that shows the caret's row.
    if (cp.row < top)
        setTopRow(cp.row);
    else if (cp.row >= top + rows)
        setTopRow(cp.row - rows + 1);
    const int left = LeftColumn();
    const int cols = std::max(1, VisibleColumns());
    // Horizontally the caret lands two thirds across. Example: 30 columns and caret column 100
    // give left column 80.
    if (cp.column < left || cp.column >= left + cols)
        setLeftColumn(std::max(0, cp.column - cols / 3 * 2));
}

void TEditor::SetSelStart(std::ptrdiff_t offset) {
    // An empty buffer leaves the caret untouched.
    if (m_buffer.length() == 0)
        return;
    moveCaret(m_layout.clampOffset(offset), false);
}

void TEditor::ScrollCaretIntoView() {
    const CaretPos cp = caretPos();
    const int rows = VisibleRows();
    const std::ptrdiff_t top = TopRow();
    // A caret out of view is placed a third of the page down. Example: 30 rows and caret row 100
    // give top row 90.
    if (cp.row < top || cp.row >= top + rows)
        setTopRow(std::max<std::ptrdiff_t>(0, cp.row - rows / 3));
    const int cols = VisibleColumns();
    const int left = LeftColumn();
    if (cp.column < left || cp.column >= left + cols)
        setLeftColumn(std::max(0, cp.column - cols / 3));
}

void TEditor::ScrollRows(int rows) {
    // A positive count moves the view toward the text's start.
    setTopRow(TopRow() - rows);
}

std::ptrdiff_t TEditor::prevCharStart(std::ptrdiff_t offset) const {
    if (offset <= 0)
        return 0;
    // CR LF is one step back.
    if (offset >= 2 && m_buffer.byteAt(offset - 2) == '\r' && m_buffer.byteAt(offset - 1) == '\n')
        return offset - 2;
    const std::ptrdiff_t slot = m_buffer.lineOfOffset(offset);
    const std::ptrdiff_t lineStart = m_buffer.lineStart(slot);
    const std::ptrdiff_t lineEnd = m_buffer.lineEnd(slot);
    // A byte outside the lead range always ends a character: walk from the last one.
    std::ptrdiff_t q = offset - 1;
    // The byte before q is outside the lead range, so q starts a character; this walk is needed
    // because a trail byte may also lie in the lead range.
    while (q > lineStart && sjis::isLeadByte(m_buffer.byteAt(q - 1)))
        --q;
    std::ptrdiff_t last = q;
    for (std::ptrdiff_t p = q; p < offset;) {
        last = p;
        // Walks forward pairing lead bytes with their trail; a lead byte in the line's last
        // position stands alone. Example: before the offset are 'a', L, T, with T in the lead
        // range too; q stops on L, and the walk L+2 reaches the offset, so L is returned.
        p += sjis::isLeadByte(m_buffer.byteAt(p)) && p + 1 < lineEnd ? 2 : 1;
    }
    return last;
}

std::ptrdiff_t TEditor::nextCharEnd(std::ptrdiff_t offset) const {
    const std::ptrdiff_t length = m_buffer.length();
    if (offset >= length)
        return length;
    const std::ptrdiff_t slot = m_buffer.lineOfOffset(offset);
    const std::ptrdiff_t lineEnd = m_buffer.lineEnd(slot);
    // At a line's end the step covers the two bytes of the break, but never past the text's end.
    if (offset >= lineEnd)
        return std::min(length, lineEnd + 2);
    return offset + (sjis::isLeadByte(m_buffer.byteAt(offset)) && offset + 1 < lineEnd ? 2 : 1);
}

std::string TEditor::SelText() const {
    return m_buffer.text(selFrom(), selTo());
}

std::ptrdiff_t TEditor::SelLength() const {
    return selTo() - selFrom();
}

void TEditor::SetSelLength(std::ptrdiff_t length) {
    // A zero length collapses the caret onto the anchor.
    if (length == 0) {
        moveCaret(m_anchor, false);
        return;
    }
    const std::ptrdiff_t from = selFrom();
    // Otherwise the selection keeps its start and the caret goes to start + length.
    m_anchor = from;
    moveCaret(m_layout.clampOffset(from + length), true);
}

void TEditor::SelectAll() {
    m_anchor = 0;
    moveCaret(m_buffer.length(), true);
}

void TEditor::SetFreeCaret(bool on) {
    m_freeCaret = on;
    // Turning the free caret off pulls a caret out of the free area back onto the row's end.
    if (!on && m_extra > 0) {
        m_extra = 0;
        caretChanged();
    }
}

// ---------------------------------------------------------------------------
// Editing

std::string TEditor::freeCaretFill() const {
    // Spaces that carry the row out to the caret's column before anything is written there.
    return std::string(static_cast<std::size_t>(m_extra), ' ');
}

bool TEditor::replaceSelection(std::string_view bytes, EditKind kind) {
    if (m_readOnly)
        return false;
    // Tells textChanged() that this method places the caret afterwards.
    m_editing = true;
    std::ptrdiff_t pos = m_caret;
    std::ptrdiff_t end = pos;
    // Held until return, covering every buffer change in this call.
    TextBuffer::UndoGroup group(m_buffer);
    try {
        if (m_anchor != m_caret) {
            pos = selFrom();
            m_buffer.erase(pos, selTo(), EditKind::Other);
        } else if (m_extra > 0 && !bytes.empty()) {
            pos = m_buffer.insert(pos, freeCaretFill(), kind);
        }
        // Example: caret at 10 with 3 free columns and "ab": the fill ends at 13, the insert at
        // 15, and the caret goes to 15.
        end = bytes.empty() ? pos : m_buffer.insert(pos, bytes, kind);
    } catch (const std::length_error&) {
        m_editing = false;
        QApplication::beep();
        moveCaret(pos, false);
        return false;
    }
    m_editing = false;
    moveCaret(end, false);
    ensureCaretVisible();
    return true;
}

void TEditor::SetSelText(std::string_view bytes) {
    replaceSelection(bytes, EditKind::Other);
}

void TEditor::typeText(const QString& text) {
    if (m_readOnly)
        return;
    const Cp932Codec::Encoded encoded = Cp932Codec::encode(utf16Of(text));
    // Nothing goes in when any character lacks a code-page form.
    if (encoded.unmappable > 0) {
        // A typed character must go in as itself or not at all.
        QApplication::beep();
        return;
    }
    replaceSelection(encoded.bytes, EditKind::Typing);
}

void TEditor::insertConverted(const QString& text, std::ptrdiff_t at, bool replace) {
    if (m_readOnly)
        return;
    const Cp932Codec::Encoded encoded = Cp932Codec::encode(utf16Of(text));
    // A drop moves the caret to the drop point, dropping any selection; a paste replaces the
    // selection.
    if (!replace)
        moveCaret(at, false);
    // Sealed first, so the paste or drop is not grouped with typing before it.
    m_buffer.sealUndo();
    replaceSelection(encoded.bytes, EditKind::Other);
    // The characters that had no form are still inserted as the codec encoded them; the signal
    // gives their count.
    if (encoded.unmappable > 0)
        emit UnmappablePasted(static_cast<int>(encoded.unmappable));
}

void TEditor::deleteBackward() {
    if (m_readOnly)
        return;
    if (m_anchor != m_caret) {
        replaceSelection({}, EditKind::Other);
        return;
    }
    if (m_extra > 0) {
        // In the free area Backspace only walks back towards the text.
        const bool wrapEnd = m_atWrapEnd;
        moveCaret(m_caret, false, m_extra - 1, wrapEnd);
        return;
    }
    // At the text's start there is nothing to delete.
    if (m_caret == 0)
        return;
    // prevCharStart() takes both bytes of a double-byte character or a CR LF.
    const std::ptrdiff_t from = prevCharStart(m_caret);
    m_editing = true;
    m_buffer.erase(from, m_caret, EditKind::Typing);
    m_editing = false;
    moveCaret(from, false);
    ensureCaretVisible();
}

void TEditor::deleteForward() {
    if (m_readOnly)
        return;
    if (m_anchor != m_caret) {
        replaceSelection({}, EditKind::Other);
        return;
    }
    std::ptrdiff_t pos = m_caret;
    // At the text's end nothing happens, even in the free area.
    if (pos >= m_buffer.length())
        return;
    m_editing = true;
    TextBuffer::UndoGroup group(m_buffer);
    // In the free area the row is first padded to the caret's column, so the next character, e.g.
    // the line break, joins the row there.
    if (m_extra > 0)
        pos = m_buffer.insert(pos, freeCaretFill(), EditKind::Typing);
    m_buffer.erase(pos, nextCharEnd(pos), EditKind::Typing);
    m_editing = false;
    moveCaret(pos, false);
    ensureCaretVisible();
}

void TEditor::Undo() {
    if (m_readOnly || !m_buffer.canUndo())
        return;
    m_editing = true;
    const TextBuffer::Range r = m_buffer.undo();
    m_editing = false;
    // The caret goes to the end of the range the undo touched.
    moveCaret(r.to, false);
    ensureCaretVisible();
}

void TEditor::Redo() {
    if (m_readOnly || !m_buffer.canRedo())
        return;
    m_editing = true;
    const TextBuffer::Range r = m_buffer.redo();
    m_editing = false;
    moveCaret(r.to, false);
    ensureCaretVisible();
}

void TEditor::MoveSelection(std::ptrdiff_t offset, bool copy) {
    const std::ptrdiff_t from = selFrom();
    const std::ptrdiff_t to = selTo();
    if (m_readOnly || from == to)
        return;
    offset = m_layout.clampOffset(offset);
    // A target strictly inside the selection does nothing.
    if (offset > from && offset < to)
        return;
    // Moving onto either edge changes nothing, but copying there still inserts.
    if (!copy && (offset == from || offset == to))
        return;
    const std::string bytes = m_buffer.text(from, to);
    m_editing = true;
    m_buffer.sealUndo();
    TextBuffer::UndoGroup group(m_buffer);
    if (!copy) {
        m_buffer.erase(from, to);
        // After erasing, a target past the selection shifts back. Example: from 10, to 15 and
        // target 20 insert at 15.
        if (offset >= to)
            offset -= to - from;
    }
    const std::ptrdiff_t end = m_buffer.insert(offset, bytes);
    m_editing = false;
    // The moved or copied text ends up selected.
    m_anchor = offset;
    moveCaret(end, true);
    ensureCaretVisible();
}

// ---------------------------------------------------------------------------
// The buffer's changes

void TEditor::textReset() {
    // A new text puts caret and view at the start and forgets every caret state.
    m_caret = m_anchor = 0;
    m_extra = 0;
    m_atWrapEnd = false;
    m_hit = false;
    m_goalColumn = -1;
    updateScrollRanges();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    // The caret is placed anew on a new text: report it even where it stood before.
    m_lastReportedOffset = -1;
    caretChanged();
    emit OnChange();
}

void TEditor::rowsRebuilt() {
    // The top row's offset before adopting; only a non-negative offset is kept at the top
    // afterwards.
    const std::ptrdiff_t top = m_layout.rowOffset(TopRow());
    // When nothing new is adopted, nothing changes.
    if (!m_layout.adoptRebuiltRows())
        return;
    updateScrollRanges();
    if (top >= 0) {
        // The same text stays at the top and every row on screen was exact
        // already: only the row numbers change, and nothing needs painting again.
        QScrollBar* v = verticalScrollBar();
        // Blocking the bar's signals keeps scrollContentsBy() from running, so nothing is painted
        // again.
        const QSignalBlocker quiet(v);
        v->setValue(static_cast<int>(m_layout.positionOf(top).row));
    }
    // The caret's row numbers may have changed while its offset stayed.
    reportCaret();
}

void TEditor::SettleRows() {
    // Finishes the re-wrap first, so rowsRebuilt() adopts it at once.
    m_layout.finishRebuild();
    rowsRebuilt();
}

void TEditor::textChanged(const TextChange& change) {
    // Offsets at or before the change stay; inside the removed range they go to its start; after
    // it they shift. Example: at 10, 4 removed and 1 inserted: 12 becomes 10 and 20 becomes 17.
    const auto adjust = [&](std::ptrdiff_t& o) {
        if (o <= change.position)
            return;
        if (o < change.position + change.removed)
            o = change.position;
        else
            o += change.inserted - change.removed;
    };
    adjust(m_caret);
    adjust(m_anchor);
    const std::ptrdiff_t length = m_buffer.length();
    m_caret = std::clamp<std::ptrdiff_t>(m_caret, 0, length);
    m_anchor = std::clamp<std::ptrdiff_t>(m_anchor, 0, length);
    // The free columns and the wrap-end flag no longer match the changed text.
    m_extra = 0;
    m_atWrapEnd = false;
    m_hit = false;
    // A change not made by this editor's own edits, undo or redo: the caret is placed and reported
    // here.
    if (!m_editing) {
        m_caret = m_layout.clampOffset(m_caret);
        m_anchor = m_layout.clampOffset(m_anchor);
        caretChanged();
    } else {
        updateScrollRanges();
        viewport()->update();
    }
    emit OnChange();
}

// ---------------------------------------------------------------------------
// Clipboard, search, tokens

QString TEditor::bytesToClipboardText(std::string_view bytes) const {
    // The bytes are decoded to UTF-16 and CR LF becomes LF.
    QString text = QString::fromStdU16String(Cp932Codec::decode(bytes));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

void TEditor::CopyToClipboard() {
    if (m_anchor == m_caret)
        return;
    CopyBytesToClipboard(SelText());
}

void TEditor::CopyBytesToClipboard(std::string_view bytes) const {
    QApplication::clipboard()->setText(bytesToClipboardText(bytes));
}

void TEditor::CutToClipboard() {
    if (m_anchor == m_caret)
        return;
    CopyToClipboard();
    // Sealed so that the cut is an undo step of its own.
    m_buffer.sealUndo();
    replaceSelection({}, EditKind::Other);
}

void TEditor::PasteFromClipboard() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // Only text is pasted; other clipboard content is ignored.
    if (mime == nullptr || !mime->hasText())
        return;
    insertConverted(mime->text(), m_caret, true);
}

bool TEditor::Find(std::string_view text, std::uint16_t options) {
    if (text.empty())
        return false;
    const bool hasSel = m_anchor != m_caret;
    std::ptrdiff_t start = m_caret;
    // With a selection the search starts past it downward, or at its start otherwise, so a
    // repeated search moves on from the last hit.
    if (hasSel)
        start = (options & FindDown) ? selTo() : selFrom();
    const auto hit =
        findText(m_buffer.wholeTextView(), text, options, static_cast<std::size_t>(start));
    if (!hit)
        return false;
    m_anchor = static_cast<std::ptrdiff_t>(hit->start);
    m_caret = static_cast<std::ptrdiff_t>(hit->end);
    m_extra = 0;
    m_atWrapEnd = true; // a hit that ends a wrapped row keeps the caret on that row
    m_goalColumn = -1;
    // Hit colours replace the selection colours until the caret next moves.
    m_hit = true;
    caretChanged();
    ScrollCaretIntoView();
    return true;
}

TEditor::LineWindow TEditor::lineWindow(std::ptrdiff_t slot, std::ptrdiff_t from,
                                        std::ptrdiff_t to) const {
    const std::ptrdiff_t lineStart = m_buffer.lineStart(slot);
    const std::ptrdiff_t lineEnd = m_buffer.lineEnd(slot);
    // A line of up to 16384 bytes is handed over whole.
    if (lineEnd - lineStart <= kWholeLineLimit)
        return {m_buffer.rangeView(lineStart, lineEnd), lineStart};
    // Longer lines get the part around from..to plus the highlighter's look-back and look-ahead
    // and 64 bytes, cut to the line.
    std::ptrdiff_t winFrom =
        std::max(lineStart, from - static_cast<std::ptrdiff_t>(Highlighter::kLookBack) - 64);
    const std::ptrdiff_t winTo =
        std::min(lineEnd, to + static_cast<std::ptrdiff_t>(Highlighter::kLookAhead) + 64);
    // Start the window on a character: right after a byte outside the lead range.
    while (winFrom > lineStart && winFrom < from && sjis::isLeadByte(m_buffer.byteAt(winFrom - 1)))
        ++winFrom;
    return {m_buffer.rangeView(winFrom, winTo), winFrom};
}

Token TEditor::tokenAtOffset(std::ptrdiff_t offset, std::ptrdiff_t* origin) const {
    const std::ptrdiff_t slot = m_buffer.lineOfOffset(offset);
    const LineWindow w = lineWindow(slot, offset, offset);
    *origin = w.origin;
    return m_highlighter.tokenAt(w.text, static_cast<std::size_t>(offset - w.origin));
}

TTokenKind TEditor::TokenKindAtCaret() const {
    std::ptrdiff_t origin = 0;
    return publicKind(tokenAtOffset(m_caret, &origin).kind);
}

std::string TEditor::TokenAtCaret() const {
    std::ptrdiff_t origin = 0;
    const Token t = tokenAtOffset(m_caret, &origin);
    // The token's window-relative start becomes a buffer offset.
    const std::ptrdiff_t from = origin + static_cast<std::ptrdiff_t>(t.start);
    return m_buffer.text(from, from + static_cast<std::ptrdiff_t>(t.length));
}

// ---------------------------------------------------------------------------
// Configuration

void TEditor::SetWordWrap(bool on) {
    // Nothing to do when the switch is already in that position.
    if (on == WordWrap())
        return;
    m_layout.setWordWrap(on);
    // Both are caret states of one layout, meaningless in the other.
    m_atWrapEnd = false;
    m_extra = 0;
    updateScrollRanges();
    caretChanged();
}

void TEditor::SetWrapByte(int width) {
    // A new width breaks rows elsewhere, so the wrap-end flag no longer holds.
    m_layout.setWrapByte(width);
    m_atWrapEnd = false;
    updateScrollRanges();
    caretChanged();
}

void TEditor::SetReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    // The input method is told whether it may still send text.
    if (QGuiApplication::inputMethod())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void TEditor::SetScrollBars(TScrollStyle style) {
    m_scrollBars = style;
    const bool h = style == TScrollStyle::ssHorizontal || style == TScrollStyle::ssBoth;
    const bool v = style == TScrollStyle::ssVertical || style == TScrollStyle::ssBoth;
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Visible rows and columns depend on which bars show.
    updateScrollRanges();
}

void TEditor::SetColor(TColor color) {
    m_color = color;
    viewport()->update();
}

void TEditor::SetEditorFont(const QFont& font) {
    m_font = font;
    // The glyph cells follow at the next paint, where the new look drops them.
    updateMetrics();
    updateScrollRanges();
    viewport()->update();
    if (QGuiApplication::inputMethod())
        QGuiApplication::inputMethod()->update(Qt::ImFont | Qt::ImCursorRectangle);
}

void TEditor::SetFontColor(TColor color) {
    m_fontColor = color;
    viewport()->update();
}

void TEditor::ApplySettings() {
    // Settings may hold any margins; they are clamped to 0 through kMaxSpacing before the metrics
    // use them.
    m_margin.Line = std::clamp(m_margin.Line, 0, kMaxSpacing);
    m_margin.Character = std::clamp(m_margin.Character, 0, kMaxSpacing);
    updateMetrics();
    updateScrollRanges();
    viewport()->update();
}

void TEditor::SetPopupMenu(QMenu* menu) {
    m_popupMenu = menu;
}

// ---------------------------------------------------------------------------
// Painting

QColor TEditor::resolve(TColor c) const {
    return qColorOf(c, palette());
}

TEditor::ResolvedColor TEditor::classColor(TokenKind kind) const {
    const TEditorColor* cls = nullptr;
    switch (kind) {
    case TokenKind::Reserve:
        cls = &m_viewColors.Reserve;
        break;
    case TokenKind::Dbcs:
        cls = &m_viewColors.DBCS;
        break;
    case TokenKind::Mail:
        cls = &m_viewColors.Mail;
        break;
    case TokenKind::Url:
        cls = &m_viewColors.Url;
        break;
    case TokenKind::Other:
        break;
    }
    // Ordinary text, or a class without a colour, uses the font colour over no background of its
    // own, so the pane shows.
    if (cls == nullptr || cls->Color == settings::kClNone)
        return {resolve(m_fontColor), {}};
    return {resolve(cls->Color), resolve(cls->BkColor)};
}

void TEditor::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    const QColor background = resolve(m_color);
    // An unpainted colour (clNone) falls back to the palette's base colour.
    const QColor paneColor = background.isValid() ? background : palette().color(QPalette::Base);
    p.fillRect(e->rect(), paneColor);
    const int width = viewport()->width();
    const int height = viewport()->height();
    // Text starts 2 pixels left of the text area, so the caret at column 0, drawn one pixel left
    // of its cell, is not clipped away.
    const QRect textClip(std::max(0, textLeft() - 2), rulerHeight(), width, height);
    PaintBatch batch;
    batch.canvas = GlyphCellCache::canvasOf(p, textClip);
    const GlyphCellCache::Look look = cellLook(batch.canvas);
    // Any change of the look drops the cells made for the old one.
    m_cells.setLook(look);

    batch.paneColor = paneColor;
    batch.fontColor = resolve(m_fontColor);
    for (const TokenKind kind : {TokenKind::Other, TokenKind::Reserve, TokenKind::Dbcs,
                                 TokenKind::Mail, TokenKind::Url})
        batch.kindColors[static_cast<std::size_t>(kind)] = classColor(kind);
    // After a search the hit colours replace the selection's.
    const TEditorColor& selClass = m_hit ? m_viewColors.Hit : m_viewColors.Select;
    batch.selection = {resolve(selClass.Color), resolve(selClass.BkColor)};
    batch.firstColumn = LeftColumn();
    // Columns beyond the viewport's width are not painted.
    batch.lastColumn = batch.firstColumn + (width - textLeft()) / m_colWidth + 2;
    const int top = textTop();
    p.save();
    p.setClipRect(textClip);
    const std::ptrdiff_t rows = caretRowCount();
    std::ptrdiff_t row = TopRow();
    for (int y = top; y < height && row < rows; y += m_rowHeight, ++row) {
        // Rows wholly outside the dirty rectangle are skipped.
        if (y + m_rowHeight <= e->rect().top() || y > e->rect().bottom())
            continue;
        paintRow(p, row, y, batch);
    }
    // Glyphs of every row are drawn after all backgrounds, one run per colour.
    for (const auto& b : batch.buckets) {
        QGlyphRun run;
        run.setRawFont(m_rawFont);
        run.setGlyphIndexes(b.glyphs);
        run.setPositions(b.positions);
        run.setUnderline(m_font.underline());
        run.setStrikeOut(m_font.strikeOut());
        p.setPen(QColor::fromRgb(b.color));
        GlyphCellCache::drawRun(p, run, look.embolden);
    }
    if (!batch.fallbacks.empty()) {
        p.setFont(m_font);
        for (const auto& f : batch.fallbacks) {
            p.setPen(f.color);
            p.drawText(f.position, QString(f.character));
        }
    }
    // Line-break and wrap marks, each kind with one pen.
    drawMarks(p, batch);
    // While dragging over the text, a dotted caret shows where the drop would go.
    if (m_dropOffset >= 0) {
        const WrapLayout::Position dp = m_layout.positionOf(m_dropOffset);
        const QPoint o = CellOrigin(dp.row, dp.column);
        p.fillRect(QRect(o.x() - 1, o.y(), 2, m_rowHeight - m_margin.Line),
                   QBrush(resolve(m_fontColor), Qt::Dense4Pattern));
    }
    if (hasFocus() && m_caretOn) {
        // During composition the caret is the one inside the pre-edit text, when shown.
        if (m_preedit.isEmpty())
            p.fillRect(caretRect(), resolve(m_fontColor));
        else if (!batch.preeditCaret.isNull())
            p.fillRect(batch.preeditCaret, resolve(m_fontColor));
    }
    // Restored before the ruler, which lies outside the text clip.
    p.restore();
    if (m_ruler.Visible)
        paintRuler(p, width);
    // The glyphs drawn for want of a cell get their cells once the frame is out.
    if (m_cells.hasPending())
        m_cellTimer.start();
}

GlyphCellCache::Look TEditor::cellLook(const GlyphCellCache::Canvas& canvas) const {
    GlyphCellCache::Look look;
    look.font = m_rawFont;
    look.cellHeight = m_rowHeight;
    look.baseline = m_ascent;
    // Bold asked of a font whose raw weight is below DemiBold is imitated by drawing twice.
    look.embolden = m_font.bold() && m_rawFont.weight() < QFont::DemiBold; // no bold face
    // Ready cells are only copied where they give the very pixels of a drawn glyph:
    // onto an image at whole device pixels, without the font's lines, which run
    // across cells.
    if (!canvas.image || m_font.underline() || m_font.strikeOut())
        return look;
    look.format = canvas.image->format();
    look.pixelRatio = canvas.ratio;
    return look;
}

void TEditor::paintRow(QPainter& p, std::ptrdiff_t row, int y, PaintBatch& batch) const {
    // The caret may stand in one row past the last, at the text's end; that row has no bytes.
    const bool realRow = row < RowCount();
    const std::ptrdiff_t start = realRow ? m_layout.rowStart(row) : m_buffer.length();
    const std::ptrdiff_t end = realRow ? m_layout.rowEnd(row) : start;
    const WrapLayout::RowEnding ending =
        realRow ? m_layout.rowEnding(row) : WrapLayout::RowEnding::EndOfText;
    const int left = batch.firstColumn;
    const int lastColumn = batch.lastColumn;
    // Every character is at least one column wide (tabs aside), so nothing past
    // this byte can show.
    const std::ptrdiff_t viewEnd =
        std::min<std::ptrdiff_t>(end, start + static_cast<std::ptrdiff_t>(lastColumn) * 2 + 16);

    std::ptrdiff_t origin = start;
    std::string_view window;
    // The token list is reused from row to row.
    m_tokens.clear();
    if (realRow && viewEnd > start) {
        const LineWindow w = lineWindow(m_layout.rowToLine(row), start, viewEnd);
        window = w.text;
        origin = w.origin;
        // Only the painted bytes are tokenized, though the window gives the highlighter context on
        // both sides.
        m_highlighter.tokenizeRange(window, static_cast<std::size_t>(start - origin),
                                    static_cast<std::size_t>(viewEnd - origin), m_tokens);
    }
    const std::string_view bytes = window.substr(static_cast<std::size_t>(start - origin),
                                                 static_cast<std::size_t>(viewEnd - start));

    const std::ptrdiff_t sf = selFrom();
    const std::ptrdiff_t st = selTo();
    const bool hasSel = sf < st;
    const int tabs = TabSpaceCount();
    // Zero means tabs are not capped.
    const int rowLimit = WordWrap() ? WrapByte() : 0;
    const int baseline = y + m_ascent;
    batch.inks.clear();

    // Background runs are merged while they keep one colour.
    QRect pendingRect;
    QColor pendingColor;
    const auto flushRect = [&] {
        if (!pendingRect.isEmpty())
            p.fillRect(pendingRect, pendingColor);
        pendingRect = QRect();
    };

    // The input method's pre-edit text stands in the caret's row, pushing the rest
    // of the row to the right, underlined.
    bool preeditPending = !m_preedit.isEmpty() && row == caretPos().row;
    const auto placePreedit = [&](int at) {
        preeditPending = false;
        const QColor color = resolve(m_fontColor);
        int c = at;
        // Walks one step past the end, so a cursor at the end of the pre-edit text also gets its
        // rectangle.
        for (qsizetype k = 0; k <= m_preedit.size(); ++k) {
            const int x = textLeft() + (c - left) * m_colWidth;
            if (k == m_preeditCursor)
                batch.preeditCaret = QRect(x - 1, y, 2, m_rowHeight - m_margin.Line);
            if (k == m_preedit.size())
                break;
            batch.fallbacks.push_back({QPointF(x, baseline), m_preedit[k], color});
            c += preeditColumns(m_preedit[k]);
        }
        const int x0 = textLeft() + (at - left) * m_colWidth;
        const int x1 = textLeft() + (c - left) * m_colWidth;
        const int underline = y + m_rowHeight - m_margin.Line - 2;
        p.fillRect(QRect(x0, underline, x1 - x0, 1), color);
        // The pre-edit columns, added to the row's columns so the rest of the row moves right.
        // Example: two full-width characters at 5 take columns 5 to 8 and return 4.
        return c - at;
    };

    std::size_t ti = 0;
    int col = 0;
    std::size_t i = 0;
    while (i < bytes.size() && col < lastColumn) {
        const std::size_t len = sjis::charLength(bytes, i);
        const std::ptrdiff_t offset = start + static_cast<std::ptrdiff_t>(i);
        // The pre-edit text goes before the first byte at or after the caret.
        if (preeditPending && offset >= m_caret)
            col += placePreedit(col);
        const bool tab = bytes[i] == '\t';
        // One- and two-byte characters take one column per byte.
        const int w = tab ? tabWidthAt(col, tabs, rowLimit) : static_cast<int>(len);
        // Characters wholly left of the first visible column are counted but not drawn.
        if (col + w > left && w > 0) {
            const std::size_t inWindow = static_cast<std::size_t>(offset - origin);
            // Tokens and offsets both increase along the row, so the index only moves forward.
            while (ti < m_tokens.size() && m_tokens[ti].end() <= inWindow)
                ++ti;
            const TokenKind kind = ti < m_tokens.size() && m_tokens[ti].start <= inWindow
                                       ? m_tokens[ti].kind
                                       : TokenKind::Other;
            // The selection's colours override the token's.
            const ResolvedColor& rc = hasSel && offset >= sf && offset < st
                                          ? batch.selection
                                          : batch.kindColors[static_cast<std::size_t>(kind)];
            const QColor& fg = rc.fg.isValid() ? rc.fg : batch.fontColor;
            const QColor& bk = rc.bk.isValid() ? rc.bk : batch.paneColor;
            const int x = textLeft() + (col - left) * m_colWidth;
            const QRect cell(x, y, w * m_colWidth, m_rowHeight);
            // Cells on the pane's own colour need no fill; they end any pending run.
            if (bk != batch.paneColor) {
                // A cell joins the pending run only when it has the same colour and starts right
                // after it.
                if (!pendingRect.isEmpty() && pendingColor == bk && pendingRect.right() + 1 == x) {
                    pendingRect.setRight(cell.right());
                } else {
                    flushRect();
                    pendingRect = cell;
                    pendingColor = bk;
                }
            } else {
                flushRect();
            }
            if (!tab) {
                const char16_t u = Cp932Codec::decodeChar(bytes.substr(i, len));
                // Spaces, control characters and DEL are not drawn.
                if (u > 0x20 && u != 0x7F)
                    placeGlyph(batch, u, QPoint(x, y), w * m_colWidth, fg.rgb(), bk.rgba());
            }
        }
        col += std::max(0, w);
        i += len;
    }
    // At a caret past every byte the pre-edit text comes after the row's text and the caret's free
    // columns.
    if (preeditPending && viewEnd == end)
        col += placePreedit(col + m_extra) + m_extra;
    // The line break itself shows as selected when the selection crosses it.
    const int endX = textLeft() + (col - left) * m_colWidth;
    // Only when the row ends in a line break, all its bytes were walked, and the selection starts
    // at or before the break and ends after it.
    if (hasSel && ending == WrapLayout::RowEnding::LineBreak && viewEnd == end && sf <= end &&
        st > end) {
        flushRect();
        p.fillRect(QRect(endX, y, m_colWidth, m_rowHeight), batch.selection.bk);
    }
    flushRect();

    for (const PaintBatch::Ink& ink : batch.inks)
        if (!GlyphCellCache::copyInto(batch.canvas, ink.at, ink.ink))
            p.drawImage(ink.at, *ink.ink.image);

    // No end mark for a row cut short at the right edge.
    if (viewEnd != end || col - left > lastColumn)
        return;
    if (ending == WrapLayout::RowEnding::EndOfText) {
        if (m_marks.EofMark.Visible)
            paintEofMark(p, endX, y);
    } else {
        addMark(batch, ending, endX, y);
    }
}

void TEditor::placeGlyph(PaintBatch& batch, char16_t u, QPoint cellOrigin, int cellWidth,
                         QRgb fg, QRgb bg) const {
    const QPointF baseline(cellOrigin.x(), cellOrigin.y() + m_ascent);
    const GlyphCellCache::Placed placed = m_cells.place(u, cellWidth, fg, bg);
    // A character without a glyph is drawn through the QFont.
    if (placed.glyph == 0) {
        batch.fallbacks.push_back({baseline, QChar(u), QColor::fromRgb(fg)});
        return;
    }
    if (placed.ink) {
        // A ready cell with no image is blank: its background is already filled.
        if (placed.ink->image)
            batch.inks.push_back({cellOrigin + placed.ink->offset, *placed.ink});
        return;
    }
    // A cell not made yet or whose ink leaves its cell is drawn as a glyph, at the cell's centring
    // offset.
    PaintBatch::Bucket& b = batch.bucket(fg);
    b.glyphs.push_back(placed.glyph);
    b.positions.push_back(baseline + QPointF(placed.dx, 0));
}

void TEditor::addMark(PaintBatch& batch, WrapLayout::RowEnding ending, int x, int y) const {
    const bool ret = ending == WrapLayout::RowEnding::LineBreak;
    // Each mark kind has its own visibility switch.
    if (!(ret ? m_marks.RetMark : m_marks.WrapMark).Visible)
        return;
    QList<QLine>& lines = ret ? batch.retLines : batch.wrapLines;
    const int h = m_rowHeight - m_margin.Line;
    // At least 6 pixels wide, so the arrow stays legible with narrow columns.
    const int w = std::max(6, m_colWidth);
    const int l = x + 1;
    const int r = x + w - 2;
    const int a = std::max(2, w / 3); // arrow head size
    if (ret) {
        // A down-and-left arrow: the line ends here.
        const int top = y + h / 4;
        const int bottom = y + h * 3 / 4;
        lines << QLine(r, top, r, bottom) << QLine(r, bottom, l, bottom)
              << QLine(l, bottom, l + a, bottom - a) << QLine(l, bottom, l + a, bottom + a);
    } else {
        // A right arrow against a bar: the line goes on in the next row.
        const int mid = y + h / 2;
        lines << QLine(l, mid, r - 1, mid) << QLine(r - 1, mid, r - 1 - a, mid - a)
              << QLine(r - 1, mid, r - 1 - a, mid + a) << QLine(r, mid - a - 1, r, mid + a + 1);
    }
}

void TEditor::drawMarks(QPainter& p, const PaintBatch& batch) const {
    const auto draw = [&](const QList<QLine>& lines, TColor color) {
        const QColor c = resolve(color);
        // A mark with no colour is not drawn.
        if (lines.isEmpty() || !c.isValid())
            return;
        p.setPen(QPen(c, 1));
        p.drawLines(lines);
    };
    draw(batch.retLines, m_marks.RetMark.Color);
    draw(batch.wrapLines, m_marks.WrapMark.Color);
}

void TEditor::paintEofMark(QPainter& p, int x, int y) const {
    const QColor color = resolve(m_marks.EofMark.Color);
    if (!color.isValid())
        return;
    p.save();
    p.setFont(m_smallFont);
    p.setPen(color);
    const QFontMetrics fm(m_smallFont);
    const int h = m_rowHeight - m_margin.Line;
    // The baseline is chosen so the text's ascent and descent sit centred in the row's height
    // without its line margin.
    p.drawText(QPointF(x + 2, y + (h + fm.ascent() - fm.descent()) / 2.0), QStringLiteral("[EOF]"));
    p.restore();
}

void TEditor::paintRuler(QPainter& p, int width) const {
    const int h = m_rulerHeight;
    const int left = LeftColumn();
    // The gauge changes only with scrolling, size and settings: it is drawn once
    // into an image and the caret's marker is put on it.
    const RulerKey key{left,
                       width,
                       h,
                       m_colWidth,
                       textLeft(),
                       m_ruler.GaugeRange,
                       m_ruler.Edge,
                       resolve(m_ruler.BkColor).rgba(),
                       resolve(m_ruler.Color).rgba(),
                       m_smallFont.key()};
    // The image is made again whenever any of the key's fields differ.
    if (!(key == m_rulerKey) || m_rulerImage.isNull()) {
        m_rulerKey = key;
        m_rulerImage = QImage(std::max(1, width), h, QImage::Format_RGB32);
        QPainter rp(&m_rulerImage);
        const QColor bk = resolve(m_ruler.BkColor);
        rp.fillRect(m_rulerImage.rect(), bk.isValid() ? bk : palette().color(QPalette::Button));
        rp.setPen(resolve(m_ruler.Color));
        rp.setFont(m_smallFont);
        const QFontMetrics fm(m_smallFont);
        const int gauge = std::max(1, m_ruler.GaugeRange);
        // Half ticks only for an even gauge. Example: gauge 10 gives full ticks and labels at 10,
        // 20, and 5-pixel ticks at 5, 15.
        const int half = gauge % 2 == 0 ? gauge / 2 : 0;
        QList<QLine> ticks;
        for (int col = left;; ++col) {
            const int x = textLeft() + (col - left) * m_colWidth;
            if (x > width)
                break;
            int tick = 2;
            if (col % gauge == 0)
                tick = h - 2;
            else if (half > 0 && col % half == 0)
                tick = 5;
            ticks << QLine(x, h - 1 - tick, x, h - 1);
            // Column 0 gets a tick but no label.
            if (col % gauge == 0 && col > 0)
                rp.drawText(QPointF(x + 2, 1 + fm.ascent()), QString::number(col));
        }
        rp.drawLines(ticks);
        if (m_ruler.Edge)
            rp.drawLine(0, h - 1, width, h - 1);
    }
    p.drawImage(0, 0, m_rulerImage);
    const QColor mark = resolve(m_ruler.MarkColor);
    if (mark.isValid()) {
        // The caret's marker follows the caret's column, over the cached image.
        const int cx = textLeft() + (caretPos().column - left) * m_colWidth;
        p.fillRect(QRect(cx + 1, h - 5, std::max(2, m_colWidth - 1), 4), mark);
    }
}

// ---------------------------------------------------------------------------
// Keys

bool TEditor::event(QEvent* e) {
    // Accepting a ShortcutOverride makes Qt deliver the key as a key press instead of firing a
    // shortcut.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = ke->modifiers() & ~Qt::KeypadModifier;
        const bool withCtrl = mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        bool ours = false;
        // Ctrl, Alt or Meta with a key goes to the window's shortcuts, with one exception.
        if (withCtrl) {
            // Everything with Ctrl belongs to the window's menus, except a lone
            // control's own jumps.
            ours = m_handleCtrlHomeEnd && mods == Qt::ControlModifier &&
                   (ke->key() == Qt::Key_Home || ke->key() == Qt::Key_End);
        } else {
            switch (ke->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Backspace:
            case Qt::Key_Delete:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Insert:
                ours = true;
                break;
            default:
                // Any other key is claimed only when it types a printable character.
                ours = isPrintable(ke->text());
                break;
            }
        }
        if (ours) {
            e->accept();
            return true;
        }
        e->ignore();
        return false;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = ke->modifiers() & ~Qt::KeypadModifier;
        // Tab goes into the text, not to the next widget.
        if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) &&
            !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            keyPressEvent(ke);
            return true;
        }
    }
    // Everything else takes the usual path.
    return QAbstractScrollArea::event(e);
}

void TEditor::keyPressEvent(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & (Qt::ControlModifier | Qt::MetaModifier);
    const bool alt = mods & Qt::AltModifier;
    const int key = e->key();

    if (ctrl || alt) {
        // Ctrl+Insert copies.
        if (ctrl && !alt && key == Qt::Key_Insert) {
            CopyToClipboard();
            return;
        }
        // Ctrl+Home and Ctrl+End jump to the text's ends only where m_handleCtrlHomeEnd is set.
        if (m_handleCtrlHomeEnd && ctrl && !alt && (key == Qt::Key_Home || key == Qt::Key_End)) {
            m_buffer.sealUndo();
            moveCaret(key == Qt::Key_Home ? 0 : m_buffer.length(), shift);
            ensureCaretVisible();
            return;
        }
        e->ignore(); // the window's shortcuts
        return;
    }

    const bool hasSel = m_anchor != m_caret;
    const auto navigate = [&](auto&& move) {
        // Any caret move seals the undo step, so typing afterwards starts a new one.
        m_buffer.sealUndo();
        const int goal = m_goalColumn;
        move();
        (void)goal;
        ensureCaretVisible();
    };
    switch (key) {
    case Qt::Key_Left:
        navigate([&] {
            // Left with a selection and no Shift collapses it to its start.
            if (hasSel && !shift)
                moveCaret(selFrom(), false);
            else if (m_extra > 0)
                moveCaret(m_caret, shift, m_extra - 1, m_atWrapEnd);
            else
                moveCaret(prevCharStart(m_caret), shift);
        });
        return;
    case Qt::Key_Right:
        navigate([&] {
            if (hasSel && !shift) {
                // Right with a selection and no Shift collapses it to its end, on the wrapped
                // row's end when one ends there.
                moveCaret(selTo(), false, 0, true);
                return;
            }
            const CaretPos cp = caretPos();
            const std::ptrdiff_t rowEnd = m_layout.rowEnd(cp.row);
            // At a row's end with a free caret, Right steps into the free area up to the column
            // limit.
            if (m_caret >= rowEnd && m_freeCaret) {
                if (cp.column < kMaxCaretColumn)
                    moveCaret(m_caret, shift, m_extra + 1, m_atWrapEnd);
                return;
            }
            moveCaret(nextCharEnd(m_caret), shift);
        });
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        m_buffer.sealUndo();
        const CaretPos cp = caretPos();
        // The column from before a series of vertical moves is kept. Example: from column 20 down
        // onto a row of 5, the caret stops at 5 (or in the free area), and the next Down aims for
        // 20 again.
        const int goal = m_goalColumn >= 0 ? m_goalColumn : cp.column;
        std::ptrdiff_t step = 1;
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            step = VisibleRows();
            // Page keys scroll the view a page first, and the caret moves by the same number of
            // rows.
            setTopRow(TopRow() + (key == Qt::Key_PageUp ? -step : step));
        }
        const bool up = key == Qt::Key_Up || key == Qt::Key_PageUp;
        const std::ptrdiff_t target =
            std::clamp<std::ptrdiff_t>(cp.row + (up ? -step : step), 0, caretRowCount() - 1);
        if (target != cp.row || key == Qt::Key_PageUp || key == Qt::Key_PageDown)
            moveToRowColumn(target, goal, shift);
        // Set after the move, since moveCaret() clears it.
        m_goalColumn = goal;
        ensureCaretVisible();
        return;
    }
    case Qt::Key_Home:
        navigate([&] { moveCaret(m_layout.rowStart(caretPos().row), shift); });
        return;
    case Qt::Key_End:
        navigate([&] {
            const std::ptrdiff_t row = caretPos().row;
            const bool wrapped =
                row < RowCount() && m_layout.rowEnding(row) == WrapLayout::RowEnding::Wrap;
            // The end of a wrapped row stays on that row, not at the next row's start.
            moveCaret(m_layout.rowEnd(row), shift, 0, wrapped);
        });
        return;
    case Qt::Key_Backspace:
        deleteBackward();
        return;
    case Qt::Key_Delete:
        // Shift+Delete cuts.
        if (shift)
            CutToClipboard();
        else
            deleteForward();
        return;
    case Qt::Key_Insert:
        // Shift+Insert pastes.
        if (shift)
            PasteFromClipboard();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_readOnly)
            return;
        // A new line is an undo step of its own.
        m_buffer.sealUndo();
        replaceSelection("\r\n", EditKind::Other);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Inserted as typing; replaceSelection() refuses it when read-only.
        replaceSelection("\t", EditKind::Typing);
        return;
    default:
        break;
    }
    if (isPrintable(e->text())) {
        typeText(e->text());
        return;
    }
    e->ignore();
}

// ---------------------------------------------------------------------------
// Input method

void TEditor::inputMethodEvent(QInputMethodEvent* e) {
    if (m_readOnly) {
        // Read-only discards composition and takes nothing.
        m_preedit.clear();
        e->accept();
        viewport()->update();
        return;
    }
    const QString commit = e->commitString();
    if (!commit.isEmpty()) {
        // The unconvertible characters are refused; the rest goes in as one change.
        const Cp932Codec::Encoded encoded = Cp932Codec::encode(utf16Of(commit), {});
        // A beep for characters without a form; the remaining bytes still go in.
        if (encoded.unmappable > 0)
            QApplication::beep();
        if (!encoded.bytes.empty()) {
            // Sealed on both sides, so the committed text is one undo step.
            m_buffer.sealUndo();
            replaceSelection(encoded.bytes, EditKind::Other);
            m_buffer.sealUndo();
        }
    }
    m_preedit = e->preeditString();
    // The pre-edit cursor is at its end unless the input method gives a Cursor attribute.
    m_preeditCursor = static_cast<int>(m_preedit.size());
    for (const QInputMethodEvent::Attribute& a : e->attributes())
        if (a.type == QInputMethodEvent::Cursor)
            m_preeditCursor = a.start;
    e->accept();
    viewport()->update();
    if (QGuiApplication::inputMethod())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

QVariant TEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
    const std::ptrdiff_t slot = m_buffer.lineOfOffset(m_caret);
    // Around the caret, within its line and a few hundred bytes.
    const auto surrounding = [&](std::ptrdiff_t& from, std::ptrdiff_t& to) {
        const std::ptrdiff_t ls = m_buffer.lineStart(slot);
        const std::ptrdiff_t le = m_buffer.lineEnd(slot);
        from = ls;
        to = le;
        // Far from the line's start or end, the caret's row bounds the stretch instead, so at most
        // a row's text is decoded.
        if (m_caret - from > 512)
            from = m_layout.rowStart(caretPos().row);
        if (to - m_caret > 512)
            to = std::min(le, m_layout.rowEnd(caretPos().row));
    };
    switch (query) {
    case Qt::ImEnabled:
        return !m_readOnly;
    case Qt::ImCursorRectangle: {
        QRect r = caretRect();
        if (!m_preedit.isEmpty()) {
            int columns = 0;
            for (qsizetype k = 0; k < m_preeditCursor && k < m_preedit.size(); ++k)
                columns += preeditColumns(m_preedit[k]);
            // During composition the rectangle moves to the pre-edit cursor, by the Shift-JIS
            // columns before it.
            r.translate(columns * m_colWidth, 0);
        }
        // Viewport coordinates become the widget's.
        return r.translated(viewport()->pos());
    }
    case Qt::ImFont:
        return m_font;
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImAbsolutePosition:
        return static_cast<qlonglong>(m_caret);
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor: {
        std::ptrdiff_t from = 0;
        std::ptrdiff_t to = 0;
        surrounding(from, to);
        const QString before =
            QString::fromStdU16String(Cp932Codec::decode(m_buffer.text(from, m_caret)));
        // Positions count UTF-16 units of the decoded stretch, not bytes.
        if (query == Qt::ImCursorPosition)
            return static_cast<int>(before.size());
        if (query == Qt::ImTextBeforeCursor)
            return before;
        const QString after =
            QString::fromStdU16String(Cp932Codec::decode(m_buffer.text(m_caret, to)));
        if (query == Qt::ImTextAfterCursor)
            return after;
        if (query == Qt::ImSurroundingText)
            return before + after;
        // The anchor, when it lies in the same stretch.
        if (m_anchor < from || m_anchor > to)
            return static_cast<int>(before.size());
        return static_cast<int>(
            QString::fromStdU16String(Cp932Codec::decode(m_buffer.text(from, m_anchor))).size());
    }
    case Qt::ImCurrentSelection:
        // Selections over 4096 bytes are not handed to the input method.
        if (SelLength() > 4096)
            return QString();
        return bytesToClipboardText(SelText());
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---------------------------------------------------------------------------
// Mouse

void TEditor::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    m_lastMousePos = pos;
    // A pending composition is committed before the click moves the caret.
    if (!m_preedit.isEmpty() && QGuiApplication::inputMethod())
        QGuiApplication::inputMethod()->commit();
    if (e->button() == Qt::RightButton) {
        const HitTest h = hitTest(pos, false);
        // A right click inside the selection keeps it for the context menu; elsewhere it moves the
        // caret.
        if (h.offset < selFrom() || h.offset > selTo() || m_anchor == m_caret) {
            m_buffer.sealUndo();
            moveCaret(h.offset, false, 0, h.atWrapEnd);
        }
        return;
    }
    // Only the left button places the caret, and never on the ruler.
    if (e->button() != Qt::LeftButton || pos.y() < rulerHeight())
        return;
    m_buffer.sealUndo();
    const HitTest h = hitTest(pos, true);
    m_pressPos = pos;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    // A click without Shift inside the selection may begin a drag; the caret moves only on release
    // without one.
    if (!shift && m_anchor != m_caret && h.extra == 0 && h.offset >= selFrom() &&
        h.offset < selTo()) {
        m_mouseMode = MouseMode::MaybeDrag; // Caret.SelDragMode dmAutomatic
        return;
    }
    moveCaret(h.offset, shift, h.extra, h.atWrapEnd);
    m_mouseMode = MouseMode::Selecting;
}

void TEditor::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    m_lastMousePos = pos;
    if (!(e->buttons() & Qt::LeftButton)) {
        // Over the selection the pointer shows that it can be dragged.
        const HitTest h = hitTest(pos, false);
        // The arrow shows over the selection, the I-beam everywhere else.
        const bool overSelection = m_anchor != m_caret && h.offset >= selFrom() &&
                                   h.offset < selTo() && pos.y() >= textTop();
        viewport()->setCursor(overSelection ? Qt::ArrowCursor : Qt::IBeamCursor);
        return;
    }
    if (m_mouseMode == MouseMode::MaybeDrag) {
        // A drag starts only after the pointer has moved the platform's drag distance.
        if ((pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            m_mouseMode = MouseMode::None;
            startDrag();
        }
        return;
    }
    if (m_mouseMode != MouseMode::Selecting)
        return;
    const HitTest h = hitTest(pos, true);
    moveCaret(h.offset, true, h.extra, h.atWrapEnd);
    ensureCaretVisible();
    const bool outside = pos.y() < textTop() || pos.y() >= viewport()->height() ||
                         pos.x() < textLeft() || pos.x() >= viewport()->width();
    // Outside the text the selection keeps growing every 50 ms through the auto-scroll timer.
    if (outside && !m_autoScrollTimer.isActive())
        m_autoScrollTimer.start(50, this);
    else if (!outside)
        m_autoScrollTimer.stop();
}

void TEditor::mouseReleaseEvent(QMouseEvent* e) {
    // A click in the selection that never became a drag places the caret there.
    if (e->button() == Qt::LeftButton && m_mouseMode == MouseMode::MaybeDrag) {
        const HitTest h = hitTest(e->position().toPoint(), true);
        moveCaret(h.offset, false, h.extra, h.atWrapEnd);
    }
    m_mouseMode = MouseMode::None;
    m_autoScrollTimer.stop();
}

void TEditor::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    m_buffer.sealUndo();
    // The caret goes before the character clicked, so the token under it is that one.
    const HitTest h = hitTest(e->position().toPoint(), true, true);
    moveCaret(h.offset, false, h.extra, h.atWrapEnd);
    m_mouseMode = MouseMode::None;
    emit OnDblClick();
}

void TEditor::wheelEvent(QWheelEvent* e) {
    // The window scrolls one row per wheel event (ScrollRows).
    e->ignore();
}

void TEditor::contextMenuEvent(QContextMenuEvent* e) {
    // Without a menu set, the event goes to the parent.
    if (m_popupMenu) {
        m_popupMenu->exec(e->globalPos());
        e->accept();
        return;
    }
    e->ignore();
}

void TEditor::timerEvent(QTimerEvent* e) {
    if (e->timerId() == m_blinkTimer.timerId()) {
        m_caretOn = !m_caretOn;
        // Only the caret's area, one pixel wider on each side, is painted again.
        viewport()->update(caretRect().adjusted(-1, 0, 1, 0));
        return;
    }
    if (e->timerId() == m_autoScrollTimer.timerId()) {
        // The timer stops once the button is released.
        if (m_mouseMode != MouseMode::Selecting) {
            m_autoScrollTimer.stop();
            return;
        }
        const QPoint pos = m_lastMousePos;
        if (pos.y() < textTop())
            ScrollRows(1);
        else if (pos.y() >= viewport()->height())
            ScrollRows(-1);
        if (pos.x() < textLeft())
            setLeftColumn(LeftColumn() - 1);
        else if (pos.x() >= viewport()->width())
            setLeftColumn(LeftColumn() + 1);
        const HitTest h = hitTest(pos, true);
        // The selection follows the last pointer position as the view scrolls under it.
        moveCaret(h.offset, true, h.extra, h.atWrapEnd);
        return;
    }
    QAbstractScrollArea::timerEvent(e);
}

void TEditor::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    m_caretOn = true;
    // Blinking restarts with the caret shown.
    const int flash = QApplication::cursorFlashTime();
    if (flash > 0)
        m_blinkTimer.start(flash / 2, this);
    viewport()->update();
}

void TEditor::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    m_blinkTimer.stop();
    viewport()->update();
}

void TEditor::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::PaletteChange)
        viewport()->update(); // system colours follow the palette
}

// ---------------------------------------------------------------------------
// Drag and drop

void TEditor::startDrag() {
    auto* mime = new QMimeData;
    mime->setText(bytesToClipboardText(SelText()));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    m_droppedInside = false;
    // exec() returns once the drop is done; a drop onto this editor has already moved the text
    // through MoveSelection().
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // A drop into another program that took the text as moved removes it here.
    if (action == Qt::MoveAction && !m_droppedInside && !m_readOnly)
        replaceSelection({}, EditKind::Other);
    // Reset for the next drag; the drop caret is hidden.
    m_droppedInside = false;
    m_dropOffset = -1;
    viewport()->update();
}

void TEditor::dragEnterEvent(QDragEnterEvent* e) {
    // Only text, and only into a writable editor.
    if (m_readOnly || !e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
}

void TEditor::dragMoveEvent(QDragMoveEvent* e) {
    if (m_readOnly || !e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    const HitTest h = hitTest(e->position().toPoint(), false);
    m_dropOffset = h.offset;
    // Inside this editor Ctrl copies and anything else moves.
    if (e->source() == this) {
        const bool copy = e->modifiers() & Qt::ControlModifier;
        e->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
        e->accept();
    } else {
        e->acceptProposedAction();
    }
    // Repaints to move the dotted drop caret.
    viewport()->update();
}

void TEditor::dragLeaveEvent(QDragLeaveEvent* e) {
    m_dropOffset = -1;
    viewport()->update();
    e->accept();
}

void TEditor::dropEvent(QDropEvent* e) {
    // The drop caret disappears whatever the outcome.
    m_dropOffset = -1;
    if (m_readOnly || !e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    const HitTest h = hitTest(e->position().toPoint(), false);
    if (e->source() == this) {
        const bool copy = e->modifiers() & Qt::ControlModifier;
        // Tells startDrag() that the move already took place here.
        m_droppedInside = true;
        MoveSelection(h.offset, copy);
        e->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
        e->accept();
        return;
    }
    // Text from elsewhere is encoded and inserted at the drop point.
    insertConverted(e->mimeData()->text(), h.offset, false);
    e->acceptProposedAction();
    viewport()->update();
}

} // namespace sorvin
