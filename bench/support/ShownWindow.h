#pragma once

// For the benchmarks that link the program's library (sorvin_app).
#include "app/FormEnvironment.h"
#include "app/MEdit.h"
#include "app/ScriptedUserDialogs.h"
#include "editor/widget/TEditor.h"

#include <QApplication>
#include <QDateTime>
#include <QRect>
#include <QTemporaryDir>

#include <memory>

namespace sorvin::bench {

// The main window as the program shows it on a full-HD screen, with its settings
// in a folder of its own.
struct ShownWindow {
    QTemporaryDir folder;
    FormEnvironment environment;
    ScriptedUserDialogs dialogs;
    std::unique_ptr<TForm1> form;

    ShownWindow() {
        environment.executablePath = folder.path() + QStringLiteral("/Sorvin");
        environment.clock = [] { return QDateTime::currentDateTime(); };
        environment.workArea = [] { return QRect(0, 0, 1920, 1080); };
        form = std::make_unique<TForm1>(dialogs, environment);
        form->show();
        QApplication::processEvents();
    }
    // The benchmarks leave their text changed: nothing is to be asked on closing.
    ~ShownWindow() { form->Editor1->SetModified(false); }
};

} // namespace sorvin::bench
