/*
 * Builds the program's windows in a fixed order: the main window comes first, because each of the
 * other three is given it when it is constructed.
 */
#include "app/ProgramWindows.h"

#include "app/MEdit.h"
#include "dialogs/HelpDialog.h"
#include "dialogs/PasswordDialog.h"
#include "dialogs/SettingsDialog.h"

namespace sorvin {

ProgramWindows createProgramWindows(UserDialogs& dialogs, FormEnvironment environment) {
    ProgramWindows windows;
    windows.form1 = std::make_unique<TForm1>(dialogs, std::move(environment));
    windows.form2 = new TForm2(*windows.form1);
    windows.form3 = new TForm3(*windows.form1);
    windows.passwordDlg = new TPasswordDlg(windows.form1.get());
    // The main window gets the pointers only once all three exist; the returned struct holds the
    // same pointers.
    windows.form1->attachWindows(windows.form2, windows.form3, windows.passwordDlg);
    return windows;
}

} // namespace sorvin
