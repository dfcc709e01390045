// The main window's commands that show the settings dialog, the about and help
// dialog and the print dialog.
#include "app/MEdit.h"

#include "app/UserDialogs.h"
#include "editor/widget/TEditor.h"
#include "settings/AppSettings.h"

#include <QFile>

namespace sorvin {

void TForm1::SettingClick() {}

void TForm1::HelpClick() {}

void TForm1::Print1Click() {
    const PrintDocument document{Editor1->Lines(), documentPath(), now()};
    if (!m_dialogs.printDialog(StringsPrinter1, document))
        return;
    // Stored at once, not at exit: the dialog was confirmed or has printed.
    IniFile ini(QFile::encodeName(settingsFilePath()).toStdString());
    storePrintSettings(ini, StringsPrinter1.toStream());
}

} // namespace sorvin
