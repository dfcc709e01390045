#include "app/MEdit.h"
#include "app/ProgramWindows.h"
#include "app/QtUserDialogs.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorvin"));

    sorvin::QtUserDialogs dialogs;
    sorvin::ProgramWindows windows =
        sorvin::createProgramWindows(dialogs, sorvin::FormEnvironment::system());
    dialogs.setOwner(windows.form1.get());
    dialogs.setPasswordDialog(windows.passwordDlg);

    windows.form1->show();
    const int result = QApplication::exec();

    // The settings are written while the main window still stands, so that a
    // failure can be shown over it.
    windows.form1->FormDestroy();
    windows.form1.reset();
    return result;
}
