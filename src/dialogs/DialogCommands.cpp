// The main window's commands that show the settings dialog, the about and help
// dialog and the print dialog.
#include "app/MEdit.h"

#include "app/NativePath.h"
#include "app/UserDialogs.h"
#include "dialogs/HelpDialog.h"
#include "dialogs/SettingsDialog.h"
#include "editor/widget/TEditor.h"
#include "settings/AppSettings.h"

#include <QFile>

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

void TForm1::Print1Click() {
    const PrintDocument document{Editor1->Lines(), documentPath(), now()};
    if (!m_dialogs.printDialog(StringsPrinter1, document))
        return;
    // Stored at once, not at exit: the dialog was confirmed or has printed.
    IniFile ini(nativePath(settingsFilePath()));
    storePrintSettings(ini, StringsPrinter1.toStream());
}

} // namespace sorvin
