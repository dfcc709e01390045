#include "dialogs/Unit2.h"

#include "app/MEdit.h"

namespace sorvin {

TForm2::TForm2(TForm1& form1)
    : QDialog(&form1, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_form1(form1) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("各種設定"));
    setModal(false);
    // Fixed dialog border: the client area keeps its design size.
    setFixedSize(391, 412);
    move(408, 141);
}

} // namespace sorvin
