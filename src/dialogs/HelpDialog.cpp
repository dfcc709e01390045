#include "dialogs/Help.h"

#include "app/MEdit.h"

namespace sorvin {

TForm3::TForm3(TForm1& form1)
    : QDialog(&form1, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_form1(form1) {
    setObjectName(QStringLiteral("Form3"));
    // The caption starts with a blank.
    setWindowTitle(QStringLiteral(" ソルヴィンについて"));
    setModal(false);
    setFixedSize(619, 490);
    move(398, 132);
}

} // namespace sorvin
