#pragma once

#include "app/FormEnvironment.h"
#include "app/MEdit.h"
#include "app/ScriptedUserDialogs.h"
#include "editor/widget/TEditor.h"

#include <QApplication>
#include <QFile>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace sorvin::test {

// One application object for the whole test program, on the headless platform
// unless the caller chose another.
inline QApplication& application() {
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = {name, nullptr};
        // Deliberately never destroyed: windows of failed tests may outlive it.
        return new QApplication(argc, argv);
    }();
    return *app;
}

inline std::string readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll().toStdString();
}

inline void writeBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()))
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Brings the editing pane to `columns` visible columns by moving the splitter,
// with the headline pane shown beside it; false when no width gives that many.
inline bool bringPaneToColumns(TForm1& form, int columns) {
    TEditor& e = *form.Editor1;
    form.Outline1->show();
    for (int attempt = 0; attempt < 8 && e.VisibleColumns() != columns; ++attempt) {
        const int paneWidth = e.width() + (columns - e.VisibleColumns()) * e.ColumnWidth();
        const int needed = paneWidth + 150 + form.Splitter1->handleWidth();
        if (form.Splitter1->width() < needed)
            form.resize(form.width() + needed - form.Splitter1->width(), form.height());
        form.Splitter1->setSizes(
            {form.Splitter1->width() - form.Splitter1->handleWidth() - paneWidth, paneWidth});
    }
    return e.VisibleColumns() == columns;
}

// A program folder of its own (the executable "Sorvin" need not exist there),
// a fixed clock and a chosen work area.
class ProgramFolder {
public:
    ProgramFolder() {
        application();
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
    }

    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString executable() const { return folder() + QStringLiteral("Sorvin"); }
    QString settingsFile() const { return folder() + QStringLiteral("Sorvin.ini"); }

    FormEnvironment environment(QRect workArea = QRect(0, 0, 1024, 760)) const {
        FormEnvironment env;
        env.executablePath = executable();
        env.files = programFilesBeside(executable());
        env.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7)); };
        env.workArea = [workArea] { return workArea; };
        return env;
    }

    std::unique_ptr<TForm1> makeForm(ScriptedUserDialogs& dialogs,
                                     QRect workArea = QRect(0, 0, 1024, 760)) const {
        return std::make_unique<TForm1>(dialogs, environment(workArea));
    }

private:
    QTemporaryDir m_dir;
};

} // namespace sorvin::test
