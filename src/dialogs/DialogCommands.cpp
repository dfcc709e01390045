// The main window's commands that show the settings dialog, the about and help
// dialog and the print dialog.
#include "app/MEdit.h"

#include "dialogs/HelpDialog.h"
#include "dialogs/SettingsDialog.h"

#include <QTimer>

namespace sorvin {

namespace {

// Shows a modeless dialog, or brings it forward when it is already shown.
void showModeless(QDialog& dialog) {
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

} // namespace

void TForm1::SettingClick() {
    showModeless(*m_form2);
}

void TForm1::HelpClick() {
    showModeless(*m_form3);
}

void TForm1::Print1Click() {}

void TForm1::setBackupEnabled(bool on) {
    if (on)
        Timer1->start(); // restarts: a fresh interval
    else
        Timer1->stop();
}

} // namespace sorvin
