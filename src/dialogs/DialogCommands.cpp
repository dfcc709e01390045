// The main window's commands that show the settings dialog, the about and help
// dialog and the print dialog.
#include "app/MEdit.h"

namespace sorvin {

void TForm1::SettingClick() {}

void TForm1::HelpClick() {}

void TForm1::Print1Click() {}

} // namespace sorvin
