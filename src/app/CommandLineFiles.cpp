#include "app/CommandLineFiles.h"

#include "app/MEdit.h"

#include <QDir>
#include <QFileInfo>

namespace sorvin {

void openCommandLineFiles(TForm1& form, const QStringList& files) {
    if (files.isEmpty())
        return;
    // The caption holds the full path, as after the open dialog; another instance
    // is handed the full path too, so it never reads a file name as an option.
    auto fullPath = [](const QString& name) {
        return QDir::cleanPath(QFileInfo(name).absoluteFilePath());
    };
    form.openFromCommandLine(fullPath(files.first()));
    for (qsizetype i = 1; i < files.size(); ++i)
        form.runCommand([&] { form.startAnotherInstance({fullPath(files[i])}); });
}

} // namespace sorvin
