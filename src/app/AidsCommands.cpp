// Search, the small editing commands and the launching of programs, of the
// main window.
#include "app/MEdit.h"

namespace sorvin {

void TForm1::Find1Click() {}

void TForm1::FindDialog1Find() {}

bool TForm1::Search() {
    return false;
}

void TForm1::mnuUndoClick() {}

void TForm1::mnuRedoClick() {}

void TForm1::mnuCutClick() {}

void TForm1::mnuCopyClick() {}

void TForm1::mnuPasteClick() {}

void TForm1::mnuDeleteClick() {}

void TForm1::mnuSelectAll1Click() {}

void TForm1::mnuGetDayClick() {}

void TForm1::mnuGetDateTimeClick() {}

void TForm1::SighClick() {}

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
