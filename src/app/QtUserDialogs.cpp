/*
 * Shows the program's boxes and its file, password, font, colour and print dialogs as modal Qt
 * dialogs over the owner window set with setOwner. Each returns the user's choice in the
 * UserDialogs form, and gives no value or Cancel when the dialog is dismissed. The owner and the
 * password dialog are held through QPointer, so a deleted window reads as null.
 */
#include "app/QtUserDialogs.h"

#include "dialogs/PasswordDialog.h"
#include "dialogs/PrintSettingsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>

namespace sorvin {

QString QtUserDialogs::applicationTitle() const {
    // Empty when no owner is set or it has been deleted; window() climbs to the top-level window,
    // which holds the title.
    return m_owner ? m_owner->window()->windowIconText() : QString();
}

void QtUserDialogs::setPasswordDialog(TPasswordDlg* dialog) {
    m_passwordDialog = dialog;
}

void QtUserDialogs::messageBox(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok, m_owner);
    box.exec();
}

void QtUserDialogs::errorBox(const QString& text) {
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, m_owner);
    box.exec();
}

DialogAnswer QtUserDialogs::askYesNoCancel(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, m_owner);
    // Own Japanese labels instead of standard buttons; the answer comes from comparing the clicked
    // button, not from the roles.
    QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return DialogAnswer::Yes;
    if (box.clickedButton() == no)
        return DialogAnswer::No;
    // Cancel, Escape and any other way of leaving the box end here.
    return DialogAnswer::Cancel;
}

QStringList QtUserDialogs::nameFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts come in description|patterns pairs; a lone trailing part is dropped, and an empty
    // filter yields no filters. Example: "Text|*.c;*.h|All|*.*" gives "Text (*.c *.h)" and "All
    // (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'));
#ifndef _WIN32
        // "*.*" means every file only on Windows; here it hides names without a dot.
        for (QString& pattern : patterns)
            if (pattern == QStringLiteral("*.*"))
                pattern = QStringLiteral("*");
#endif
        result.append(parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                      QLatin1Char(')'));
    }
    return result;
}

std::optional<QString> QtUserDialogs::runFileDialog(const FileDialogRequest& request, bool save) {
    QFileDialog dialog(m_owner, request.title, request.folder);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening always sets the mode, ExistingFile or AnyFile; saving changes Qt's default mode only
    // when the file must exist.
    if (!save || (request.options & ofFileMustExist))
        dialog.setFileMode((request.options & ofFileMustExist) ? QFileDialog::ExistingFile
                                                               : QFileDialog::AnyFile);
    // Qt confirms overwrites by default, so the confirmation is switched off unless the request
    // asks for it.
    if (save && !(request.options & ofOverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setSizeGripEnabled((request.options & ofEnableSizing) != 0);
    const QStringList filters = nameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1; 0 or an index past the end falls back to the first filter.
        dialog.selectNameFilter(filters.value(request.filterIndex - 1, filters.constFirst()));
    }
    dialog.setDefaultSuffix(request.defaultExt);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // Cancel and an empty selection both give no file; otherwise the first selected path is
    // returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtUserDialogs::openFileName(const FileDialogRequest& request) {
    return runFileDialog(request, false);
}

std::optional<QString> QtUserDialogs::saveFileName(const FileDialogRequest& request) {
    return runFileDialog(request, true);
}

PasswordAnswer QtUserDialogs::askPassword() {
    // Null when no password dialog was set or it has been deleted; the answer is then the default
    // PasswordAnswer.
    auto* dialog = qobject_cast<TPasswordDlg*>(m_passwordDialog.data());
    if (!dialog)
        return {};
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // The password is returned together with whether the dialog was accepted, also when it was
    // cancelled.
    return {accepted, dialog->takePassword()};
}

std::optional<QFont> QtUserDialogs::chooseFont(const QFont& initial) {
    // The dialog lists real faces only: it is preset with the face a classic name
    // such as "ＭＳ ゴシック" stands for, and that face keeps the classic name when
    // it is confirmed, so OK without a change changes nothing.
    const QString face = QFontInfo(initial).family();
    QFont preset = initial;
    preset.setFamily(face);
    QFontDialog dialog(preset, m_owner);
    // Face, style and size only: Qt's own dialog, whose effects box (strike-out,
    // underline) is hidden, so those keep what the initial font has.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    for (QGroupBox* box : dialog.findChildren<QGroupBox*>()) {
        if (!box->findChildren<QCheckBox*>().isEmpty())
            box->hide();
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QFont chosen = dialog.selectedFont();
    // Example: if "ＭＳ ゴシック" resolves to some face F and F is still chosen, the family goes back to
    // "ＭＳ ゴシック"; any other face is kept as chosen.
    if (chosen.family() == face)
        chosen.setFamily(initial.family());
    return chosen;
}

std::optional<QColor> QtUserDialogs::chooseColor(const QColor& initial) {
    // QColorDialog returns an invalid colour on cancel, which becomes no value.
    const QColor color = QColorDialog::getColor(initial, m_owner);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

// Defined here, where PrinterChoice is complete, because the unique_ptr member needs its full type
// to be destroyed.
QtUserDialogs::QtUserDialogs() = default;
QtUserDialogs::~QtUserDialogs() = default;

bool QtUserDialogs::printDialog(printing::TStringsPrinter& printer, const PrintDocument& document) {
    // Made on the first print dialog and reused, so each later dialog starts from the printer and
    // paper chosen before.
    if (!m_printerChoice)
        m_printerChoice = std::make_unique<PrinterChoice>(PrinterChoice::initial());
    TFormStringsPrint dialog(printer, document, *m_printerChoice, m_owner);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace sorvin
