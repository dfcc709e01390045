// The caret status in the status bar and the wrap control of the main window.
#include "app/MEdit.h"
#include "app/PaneWrapWidth.h"

#include "editor/widget/TEditor.h"

#include <QAction>

namespace sorvin {

namespace {

const QString kWrapOnCaption = QStringLiteral("自動桁折り返しON");
const QString kWrapOffCaption = QStringLiteral("自動桁折り返しOFF");

QString number(qint64 n) {
    return QString::number(n);
}

} // namespace

// Panels: 0 row and row count, 1 column and wrap width, 3 the rows-times-width
// estimate of the text up to the caret, 2 the wrap width. The labels differ in
// a blank between column 0 and the other columns, and the count in panel 0 is
// one higher at column 0: both are kept exactly as users know them. Also run
// after every change of the text, the wrap width or the wrap switch, since the
// row count and the width change under a caret that stays put.
void TForm1::Editor1CaretMoved() {
    const qint64 r = Editor1->CaretRow();
    const qint64 c = Editor1->CaretColumn();
    const qint64 n = Editor1->RowCount();
    const qint64 w = Editor1->WrapByte();
    const bool atRowStart = c == 0;

    setStatusPanelText(0, QStringLiteral(" 行： ") + number(r + 1) + QLatin1Char('/') +
                              number(atRowStart ? n + 1 : n));
    if (Editor1->WordWrap()) {
        setStatusPanelText(1, (atRowStart ? QStringLiteral(" 桁： ") : QStringLiteral(" 桁：")) +
                                  number(c) + QLatin1Char('/') + number(w));
        setStatusPanelText(3, QStringLiteral(" 行×桁： ") +
                                  number(atRowStart ? w * r : w * (r + 1)) +
                                  QStringLiteral("文字(半角換算)"));
        setStatusPanelText(2, QStringLiteral(" 折返し桁数:") + number(w));
    } else {
        setStatusPanelText(1, QString());
        setStatusPanelText(3, QString());
        setStatusPanelText(2, QString());
    }
}

void TForm1::Editor1Change() {
    const bool overflow = Editor1->RowCount() > Editor1->VisibleRows();
    if (Editor1->WordWrap())
        Editor1->SetScrollBars(overflow ? TScrollStyle::ssVertical : TScrollStyle::ssNone);
    else
        Editor1->SetScrollBars(overflow ? TScrollStyle::ssBoth : TScrollStyle::ssHorizontal);
    Editor1CaretMoved();
}

// The caption names what a click will do: switch wrapping on while it is off.
void TForm1::AutoReturnFClick() {
    if (AutoReturnOff == 1) {
        Editor1->SetWordWrap(true);
        AutoReturnOff = 0;
        AutoReturnF->setText(kWrapOffCaption);
        AutoReturnF2->setText(kWrapOffCaption);
    } else {
        Editor1->SetWordWrap(false);
        AutoReturnOff = 1;
        AutoReturnF->setText(kWrapOnCaption);
        AutoReturnF2->setText(kWrapOnCaption);
        Editor1->SetScrollBars(Editor1->RowCount() > Editor1->VisibleRows()
                                   ? TScrollStyle::ssBoth
                                   : TScrollStyle::ssHorizontal);
    }
    Editor1CaretMoved();
}

void TForm1::AutoReturnF2Click() {
    AutoReturnFClick();
}

int paneWrapWidth(int visibleColumns) {
    if (visibleColumns > 250)
        return 250;
    return visibleColumns >= 23 ? 2 * ((visibleColumns - 2) / 2) : 20;
}

// The wrap width follows the pane; the caret goes to the start of its line.
void TForm1::ColReform() {
    const std::ptrdiff_t line = Editor1->RowToLine(Editor1->CaretRow());
    const int width = paneWrapWidth(Editor1->VisibleColumns());
    Editor1->SetWrapByte(width);

    setStatusPanelText(2, Editor1->WordWrap() ? QStringLiteral(" 折返し桁数:") + number(width)
                                              : QString());

    std::ptrdiff_t offset = Editor1->RowOffset(Editor1->LineToRow(line));
    // The empty line after a final line break has no row of its own: its start
    // is the end of the text, not the start the control would fall back to.
    if (offset < 0)
        offset = Editor1->TextLength();
    Editor1->SetSelStart(offset);
    Editor1->ScrollCaretIntoView();
    Editor1CaretMoved();
}

} // namespace sorvin
