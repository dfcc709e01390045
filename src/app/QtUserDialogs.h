#pragma once

#include "app/UserDialogs.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace sorvin {

class TPasswordDlg;
struct PrinterChoice;

// The program's boxes and dialogs, as the platform shows them.
class QtUserDialogs : public UserDialogs {
public:
    QtUserDialogs();
    ~QtUserDialogs() override;

    // The window the boxes belong to (the main window once it exists).
    void setOwner(QWidget* owner) { m_owner = owner; }
    void setPasswordDialog(TPasswordDlg* dialog);

    void messageBox(const QString& text) override;
    void errorBox(const QString& text) override;
    DialogAnswer askYesNoCancel(const QString& title, const QString& text) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;
    PasswordAnswer askPassword() override;
    std::optional<QFont> chooseFont(const QFont& initial) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    bool printDialog(printing::TStringsPrinter& printer, const PrintDocument& document) override;

    // "テキストファイル(.txt)|*.txt|全てのファイル|*.*" as a file dialog's name filters.
    static QStringList nameFilters(const QString& filter);

private:
    std::optional<QString> runFileDialog(const FileDialogRequest& request, bool save);

    // The box titles: the application title that the main window holds.
    QString applicationTitle() const;

    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_passwordDialog;
    // The printer and paper chosen in the print dialog, kept while the program runs.
    std::unique_ptr<PrinterChoice> m_printerChoice;
};

} // namespace sorvin
