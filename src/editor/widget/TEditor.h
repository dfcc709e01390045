#pragma once

#include "editor/Highlighter.h"
#include "editor/TextBuffer.h"
#include "editor/WrapLayout.h"

#include <QAbstractScrollArea>
#include <QFont>

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvin {

// A colour as the settings keep it: $00BBGGRR, $80000000 + index for a system
// colour, $1FFFFFFF (clNone) for "not highlighted".
using TColor = std::uint32_t;

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Find options, combinable as a 16-bit set.
enum TFindOption : std::uint16_t {
    FindDown = 1,
    FindMatchCase = 2,
    FindWholeWord = 4,
    FindFoldWidth = 8,
};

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
// lives in buffer() as bytes; nothing is converted except at the edges
// (painting, clipboard, input method).
class TEditor : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TEditor(QWidget* parent = nullptr);
    ~TEditor() override;

    // --- the text (`Lines`, `Modified`, `TextLength`)
    TextBuffer& Lines() { return m_buffer; }
    const TextBuffer& Lines() const { return m_buffer; }
    bool Modified() const { return m_buffer.modified(); }
    void SetModified(bool modified) { m_buffer.setModified(modified); }
    std::ptrdiff_t TextLength() const { return m_buffer.length(); }

    // --- rows and caret
    std::ptrdiff_t RowCount() const { return m_layout.rowCount(); }
    int VisibleRows() const;
    int VisibleColumns() const;
    std::ptrdiff_t CaretRow() const;
    int CaretColumn() const;
    std::ptrdiff_t LineToRow(std::ptrdiff_t line) const { return m_layout.lineToRow(line); }
    std::ptrdiff_t RowToLine(std::ptrdiff_t row) const { return m_layout.rowToLine(row); }
    std::ptrdiff_t RowOffset(std::ptrdiff_t row) const { return m_layout.rowOffset(row); }
    void SetSelStart(std::ptrdiff_t offset);
    std::ptrdiff_t SelStart() const;
    void ScrollCaretIntoView();
    // One-row vertical scroll: up for a positive `rows`.
    void ScrollRows(int rows);

    // --- selection and clipboard
    std::string SelText() const;
    void SetSelText(std::string_view bytes);
    std::ptrdiff_t SelLength() const;
    void SetSelLength(std::ptrdiff_t zero); // only 0: removes the selection
    void SelectAll();
    void Undo();
    void Redo();
    bool CanUndo() const { return m_buffer.canUndo(); }
    bool CanRedo() const { return m_buffer.canRedo(); }
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();

    // --- search and tokens
    bool Find(std::string_view text, std::uint16_t options);
    TTokenKind TokenKindAtCaret() const;
    std::string TokenAtCaret() const;

    // --- configuration
    bool WordWrap() const { return m_layout.wordWrap(); }
    void SetWordWrap(bool on);
    int WrapByte() const { return m_layout.wrapByte(); }
    void SetWrapByte(int width);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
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
    void ApplySettings();
    int TabSpaceCount() const { return m_layout.rules().tabSpaceCount; }

signals:
    void OnChange();      // after every change of the text
    void OnCaretMoved();  // after every caret move
    void OnDblClick();    // after a double click has moved the caret
    // A paste or drop replaced `count` characters that have no Shift-JIS form by "〓".
    void UnmappablePasted(int count);

protected:
    // Input, painting and scrolling: implemented in TEditor.cpp.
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
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    TextBuffer m_buffer;
    WrapLayout m_layout{m_buffer};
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
    // Caret, selection, hit, scroll position, pre-edit text, caches: the widget's own.
};

} // namespace sorvin
