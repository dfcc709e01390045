#pragma once

#include "app/FormEnvironment.h"

#include <memory>

namespace sorvin {

class TForm1;
class TForm2;
class TForm3;
class TPasswordDlg;
class UserDialogs;

// The four windows of the program. Form2, Form3 and PasswordDlg belong to Form1
// and end with it.
struct ProgramWindows {
    std::unique_ptr<TForm1> form1;
    TForm2* form2 = nullptr;
    TForm3* form3 = nullptr;
    TPasswordDlg* passwordDlg = nullptr;
};

// Creates the windows in the start-up order: the main window first (it reads
// the settings, which the settings dialog then takes the backup switch from),
// then the settings dialog, the about and help dialog and the password dialog.
// None is shown.
ProgramWindows createProgramWindows(UserDialogs& dialogs, FormEnvironment environment);

} // namespace sorvin
