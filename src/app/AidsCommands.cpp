// Search, the small editing commands and the launching of programs, of the
// main window.
#include "app/MEdit.h"

#include "dialogs/HelpDialog.h"
#include "editor/widget/TEditor.h"

#include <QPlainTextEdit>

namespace sorvin {

void TForm1::Find1Click() {}

void TForm1::FindDialog1Find() {}

bool TForm1::Search() {
    return false;
}

void TForm1::mnuUndoClick() {
    Editor1->Undo();
}

void TForm1::mnuRedoClick() {
    Editor1->Redo();
}

void TForm1::mnuCutClick() {
    Editor1->CutToClipboard();
}

void TForm1::mnuCopyClick() {
    Editor1->CopyToClipboard();
}

void TForm1::mnuPasteClick() {
    Editor1->PasteFromClipboard();
}

void TForm1::mnuDeleteClick() {
    Editor1->SetSelText({});
}

// A second select-all takes the selection away again.
void TForm1::mnuSelectAll1Click() {
    if (Editor1->SelLength() == Editor1->TextLength())
        Editor1->SetSelLength(0);
    else
        Editor1->SelectAll();
}

void TForm1::mnuGetDayClick() {}

void TForm1::mnuGetDateTimeClick() {}

// The signature goes through the clipboard, where it stays afterwards. An
// empty memo pastes nothing rather than whatever the clipboard held.
void TForm1::SighClick() {
    QPlainTextEdit& memo = *m_form3->MemoSign;
    if (memo.document()->isEmpty())
        return;
    memo.selectAll();
    memo.copy();
    Editor1->PasteFromClipboard();
}

void TForm1::CountCharClick() {}

void TForm1::SelCountCharClick() {}

void TForm1::jumpHClick() {}

void TForm1::jumpCClick() {}

void TForm1::jumpEClick() {}

void TForm1::FontChange1Click() {}

void TForm1::SMailClick() {}

void TForm1::SBrowserClick() {}

void TForm1::Editor1DblClick() {}

} // namespace sorvin
