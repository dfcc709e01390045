#pragma once

#include "aids/TextFinder.h"
#include "editor/Highlighter.h"
#include "editor/TextBuffer.h"
#include "editor/WrapLayout.h"
#include "editor/widget/GlyphCellCache.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRawFont>
#include <QTimer>

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvin {

// A colour as the settings keep it: $00BBGGRR, $80000000 + index for a system
// colour, $1FFFFFFF (clNone) for "not highlighted".
using TColor = std::uint32_t;

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Find options, combinable as a 16-bit set: FindDown, FindMatchCase, FindWholeWord and
// FindFoldWidth, shared with the finder (aids/TextFinder.h).
using TFindOption = FindOptions;

enum class TTokenKind { TokenOther, TokenReserve, TokenDBCS, TokenMail, TokenUrl };

struct TEditorColor {
    TColor Color;
    TColor BkColor;
};

// The colour classes of the highlighter (`View.Colors`).
struct TEditorViewColors {
    TEditorColor DBCS{0x000000FF, 0x00004000};
    TEditorColor Reserve{0x000000FF, 0x00004000};
    TEditorColor Mail{0x008080FF, 0x00004000};
    TEditorColor Url{0x00FFFF80, 0x00004000};
    TEditorColor Hit{0x00004000, 0x0000FFFF};
    TEditorColor Select{0x00004000, 0x00C0C0C0};
};

// The pane's background doubles as the background of the highlighted classes
// and as the letter colour of the search hit and the selection, which thus
// show in the background colour on their own background.
inline void takeBackground(TEditorViewColors& colors, TColor background) {
    colors.DBCS.BkColor = background;
    colors.Hit.Color = background;
    colors.Mail.BkColor = background;
    colors.Reserve.BkColor = background;
    colors.Select.Color = background;
    colors.Url.BkColor = background;
}

struct TEditorMark {
    bool Visible;
    TColor Color;
};

struct TEditorMarks {
    TEditorMark EofMark{true, 0x00808080};
    TEditorMark RetMark{true, 0x00C08000};
    TEditorMark WrapMark{true, 0x00C08000};
};

struct TEditorMargin {
    int Left = 15;
    int Top = 2;
    int Line = 1;
    int Character = 0;
};

struct TEditorRuler {
    bool Visible = true;
    TColor Color = 0x00000000;
    TColor BkColor = 0x00C0C0C0;
    TColor MarkColor = 0x00000000;
    bool Edge = true;
    int GaugeRange = 10;
};

// The editing control: paints the Shift-JIS model and takes all input. The text
// lives in Lines() as bytes; nothing is converted except at the edges
// (painting, clipboard, input method).
//
// Key combinations with Ctrl are left to the window (its menus bind them), and so
// is the mouse wheel: the window scrolls through ScrollRows().
class TEditor : public QAbstractScrollArea, private TextListener {
    Q_OBJECT
public:
    explicit TEditor(QWidget* parent = nullptr);
    ~TEditor() override;

    // --- the text (`Lines`, `Modified`, `TextLength`)
    // Edits made straight on the buffer are followed too (caret, rows, OnChange).
    TextBuffer& Lines() { return m_buffer; }
    const TextBuffer& Lines() const { return m_buffer; }
    bool Modified() const { return m_buffer.modified(); }
    void SetModified(bool modified) { m_buffer.setModified(modified); }
    std::ptrdiff_t TextLength() const { return m_buffer.length(); }

    // --- rows and caret
    std::ptrdiff_t RowCount() const { return m_layout.rowCount(); }
    const WrapLayout& Layout() const { return m_layout; }
    int VisibleRows() const;
    int VisibleColumns() const;
    std::ptrdiff_t CaretRow() const;
    int CaretColumn() const;
    std::ptrdiff_t LineToRow(std::ptrdiff_t line) const { return m_layout.lineToRow(line); }
    std::ptrdiff_t RowToLine(std::ptrdiff_t row) const { return m_layout.rowToLine(row); }
    std::ptrdiff_t RowOffset(std::ptrdiff_t row) const { return m_layout.rowOffset(row); }
    // Row numbers far from the screen are estimates for a moment after a new width
    // or a new large text; this waits for the exact ones.
    void SettleRows();
    void SetSelStart(std::ptrdiff_t offset);
    std::ptrdiff_t SelStart() const;
    // The caret's text offset (the end of the selection that moves).
    std::ptrdiff_t CaretOffset() const { return m_caret; }
    void ScrollCaretIntoView();
    // One-row vertical scroll: up for a positive `rows`.
    void ScrollRows(int rows);
    // The first shown row and column.
    std::ptrdiff_t TopRow() const;
    int LeftColumn() const;

    // --- selection and clipboard
    std::string SelText() const;
    void SetSelText(std::string_view bytes);
    std::ptrdiff_t SelLength() const;
    // 0 removes the selection, the caret going to where it was begun (after
    // SelectAll: the start); another length selects that much from SelStart.
    void SetSelLength(std::ptrdiff_t length);
    void SelectAll();
    void Undo();
    void Redo();
    bool CanUndo() const { return m_buffer.canUndo(); }
    bool CanRedo() const { return m_buffer.canRedo(); }
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    // Puts Shift-JIS bytes on the clipboard as text, the way a copy does.
    void CopyBytesToClipboard(std::string_view bytes) const;

    // --- search and tokens
    // `text` is Shift-JIS; `options` a set of FindDown, FindMatchCase, FindWholeWord,
    // FindFoldWidth. A hit is selected, painted in the Hit colours and scrolled into view.
    bool Find(std::string_view text, std::uint16_t options);
    // Whether the selection is the current search hit.
    bool HasHit() const { return m_hit && m_anchor != m_caret; }
    TTokenKind TokenKindAtCaret() const;
    std::string TokenAtCaret() const;

    // --- configuration
    bool WordWrap() const { return m_layout.wordWrap(); }
    void SetWordWrap(bool on);
    int WrapByte() const { return m_layout.wrapByte(); }
    void SetWrapByte(int width);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle style);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    // `Font`: name, size and style; the font colour is FontColor.
    QFont EditorFont() const { return m_font; }
    void SetEditorFont(const QFont& font);
    TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor color);
    TEditorViewColors& ViewColors() { return m_viewColors; }
    TEditorMarks& Marks() { return m_marks; }
    TEditorMargin& Margin() { return m_margin; }
    TEditorRuler& Ruler() { return m_ruler; }
    // Call after changing ViewColors(), Marks(), Margin() or Ruler() in place.
    // The line and character spacing are held within 0 ... 100.
    void ApplySettings();
    int TabSpaceCount() const { return m_layout.rules().tabSpaceCount; }
    // `Caret.FreeCaret`: the caret may stand past the end of a row.
    bool FreeCaret() const { return m_freeCaret; }
    void SetFreeCaret(bool on);
    // Ctrl+Home and Ctrl+End belong to the window's jump commands; a control that
    // stands alone may take them itself.
    bool HandlesCtrlHomeEnd() const { return m_handleCtrlHomeEnd; }
    void SetHandlesCtrlHomeEnd(bool on) { m_handleCtrlHomeEnd = on; }
    // The context menu (`PopupMenu2`); shown on a right click, not owned.
    void SetPopupMenu(class QMenu* menu);

    // Drags the selection to `offset`: moved, or copied with `copy`. A drop inside the
    // selection changes nothing. The moved text ends up selected.
    void MoveSelection(std::ptrdiff_t offset, bool copy);

    // Pixel geometry of the grid, for the window and for tests.
    int ColumnWidth() const { return m_colWidth; }
    int RowHeight() const { return m_rowHeight; }
    // Top-left pixel (viewport coordinates) of a row and column as now scrolled.
    QPoint CellOrigin(std::ptrdiff_t row, int column) const;

signals:
    void OnChange();     // after every change of the text
    void OnCaretMoved(); // after every caret move
    // RowCount, WrapByte or WordWrap differs from when it was last sent.
    void RowsChanged();
    void OnDblClick(); // after a double click has moved the caret
    // A paste or drop replaced `count` characters that have no Shift-JIS form by "〓".
    void UnmappablePasted(int count);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* e) override;

private:
    // TextListener: every change of the buffer, ours or the window's.
    void textReset() override;
    // Takes the rows re-wrapped in the background, keeping the screen's text in place.
    void rowsRebuilt();
    // Tells the caret's row, column or offset when one of them changed.
    void reportCaret();
    void textChanged(const TextChange& change) override;

    struct CaretPos {
        std::ptrdiff_t row = 0;
        int column = 0;
    };
    struct ResolvedColor {
        QColor fg;
        QColor bk; // invalid: the background
    };
    struct PaintBatch;

    // geometry
    void updateMetrics();
    void updateScrollRanges();
    int textTop() const;
    int textLeft() const { return m_margin.Left; }
    int rulerHeight() const { return m_ruler.Visible ? m_rulerHeight : 0; }
    std::ptrdiff_t caretRowCount() const { return m_layout.caretRowCount(); }
    void setTopRow(std::ptrdiff_t row);
    void setLeftColumn(int column);
    QRect caretRect() const;
    // Row, offset and extra columns under a viewport point.
    struct HitTest {
        std::ptrdiff_t row = 0;
        std::ptrdiff_t offset = 0;
        int extra = 0;
        bool atWrapEnd = false;
    };
    // `onCharacter`: the start of the character under the point, not the nearest boundary.
    HitTest hitTest(QPoint p, bool allowFree, bool onCharacter = false) const;

    // caret and selection
    CaretPos caretPos() const;
    void moveCaret(std::ptrdiff_t offset, bool select, int extra = 0, bool atWrapEnd = false);
    void moveToRowColumn(std::ptrdiff_t row, int column, bool select);
    void caretChanged();
    void ensureCaretVisible();
    std::ptrdiff_t prevCharStart(std::ptrdiff_t offset) const;
    std::ptrdiff_t nextCharEnd(std::ptrdiff_t offset) const;
    std::ptrdiff_t selFrom() const { return std::min(m_anchor, m_caret); }
    std::ptrdiff_t selTo() const { return std::max(m_anchor, m_caret); }

    // editing
    bool replaceSelection(std::string_view bytes, EditKind kind);
    void typeText(const QString& text);
    void insertConverted(const QString& text, std::ptrdiff_t at, bool replace);
    void deleteBackward();
    void deleteForward();
    std::string freeCaretFill() const;

    // tokens and painting
    struct LineWindow {
        std::string_view text;
        std::ptrdiff_t origin = 0; // text offset of text[0]
    };
    LineWindow lineWindow(std::ptrdiff_t slot, std::ptrdiff_t from, std::ptrdiff_t to) const;
    Token tokenAtOffset(std::ptrdiff_t offset, std::ptrdiff_t* origin) const;
    ResolvedColor classColor(TokenKind kind) const;
    QColor resolve(TColor c) const;
    void paintRuler(class QPainter& p, int width) const;
    GlyphCellCache::Look cellLook(const GlyphCellCache::Canvas& canvas) const;
    void paintRow(class QPainter& p, std::ptrdiff_t row, int y, PaintBatch& batch) const;
    // Puts a character's glyph where the frame will draw it: a ready text cell, a
    // glyph run of its colour, or a character the font has no glyph for.
    void placeGlyph(PaintBatch& batch, char16_t u, QPoint cellOrigin, int cellWidth, QRgb fg,
                    QRgb bg) const;
    void addMark(PaintBatch& batch, WrapLayout::RowEnding ending, int x, int y) const;
    void drawMarks(class QPainter& p, const PaintBatch& batch) const;
    void paintEofMark(class QPainter& p, int x, int y) const;

    // clipboard and dragging
    QString bytesToClipboardText(std::string_view bytes) const;
    void startDrag();

    TextBuffer m_buffer;
    WrapLayout m_layout{m_buffer};
    QTimer m_rebuildTimer;
    QTimer m_cellTimer;
    Highlighter m_highlighter;
    bool m_readOnly = false;
    TScrollStyle m_scrollBars = TScrollStyle::ssNone;
    TColor m_color = 0x00004000;
    QFont m_font;
    TColor m_fontColor = 0x00C0C0C0;
    TEditorViewColors m_viewColors;
    TEditorMarks m_marks;
    TEditorMargin m_margin;
    TEditorRuler m_ruler;
    bool m_freeCaret = true;
    bool m_handleCtrlHomeEnd = false;
    QPointer<class QMenu> m_popupMenu;

    // caret and selection: text offsets; the selection runs between anchor and caret
    std::ptrdiff_t m_caret = 0;
    std::ptrdiff_t m_anchor = 0;
    int m_extra = 0; // free-caret columns past the row's end
    bool m_atWrapEnd =
        false;             // the caret stands at the end of a wrapped row, not the next row's start
    int m_goalColumn = -1; // column kept by vertical moves
    bool m_hit = false;    // the selection is a search hit
    bool m_editing = false; // inside one of our own edits: the caret is set afterwards
    CaretPos m_lastReported{-1, -1};
    struct RowsState {
        std::ptrdiff_t rows = -1;
        int wrapByte = 0;
        bool wordWrap = false;
        bool operator==(const RowsState&) const = default;
    };
    RowsState m_reportedRows;
    std::ptrdiff_t m_lastReportedOffset = -1;

    // input method
    QString m_preedit;
    int m_preeditCursor = 0;

    // mouse
    enum class MouseMode { None, Selecting, MaybeDrag };
    MouseMode m_mouseMode = MouseMode::None;
    QPoint m_pressPos;
    QPoint m_lastMousePos;
    std::ptrdiff_t m_dropOffset = -1;
    bool m_droppedInside = false;

    // painting
    int m_colWidth = 10;
    int m_rowHeight = 20;
    int m_ascent = 16;
    int m_rulerHeight = 16;
    QRawFont m_rawFont;
    QFont m_smallFont;
    bool m_caretOn = true;
    QBasicTimer m_blinkTimer;
    QBasicTimer m_autoScrollTimer;
    mutable std::vector<Token> m_tokens;
    mutable GlyphCellCache m_cells;
    struct RulerKey {
        int left = -1;
        int width = 0;
        int height = 0;
        int colWidth = 0;
        int textLeft = 0;
        int gauge = 0;
        bool edge = false;
        QRgb bk = 0;
        QRgb fg = 0;
        QString font;
        bool operator==(const RulerKey&) const = default;
    };
    mutable RulerKey m_rulerKey;
    mutable QImage m_rulerImage;
};

} // namespace sorvin
