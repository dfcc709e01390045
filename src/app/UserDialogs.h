#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QString>

#include <optional>

namespace sorvin {

class TextBuffer;
namespace printing {
class TStringsPrinter;
}

// What the print dialog prints: the document's lines, and for the header and
// footer keywords the current file's path (empty for a new text) and the moment.
struct PrintDocument {
    const TextBuffer& lines;
    QString path;
    QDateTime now;
};

// The answer to the save-changes question.
enum class DialogAnswer { Yes, No, Cancel };

// Options of the file dialogs, named after the common dialogs' flags.
enum FileDialogOption : unsigned {
    ofHideReadOnly = 1,
    ofFileMustExist = 2,
    ofEnableSizing = 4,
    ofOverwritePrompt = 8,
    ofPathMustExist = 16,
};
using FileDialogOptions = unsigned;

struct FileDialogRequest {
    QString title;
    QString folder; // initial folder; empty for the platform's choice
    QString filter; // "description|patterns|description|patterns", e.g. "全てのファイル|*.*"
    int filterIndex = 1; // the entry of the filter selected at first, counted from 1
    QString defaultExt; // without the dot, added to a name typed without extension
    FileDialogOptions options = 0;
    QString fileName; // preset file name
};

struct PasswordAnswer {
    bool accepted = false; // OK rather than Cancel or the close box
    QString password;      // the field's text, whatever the button
};

// Every modal interaction of the program with its user. The program shows its
// boxes and dialogs only through this, so that the commands can be run headless
// with a scripted user.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // A plain message box with an OK button, titled with the application title.
    virtual void messageBox(const QString& text) = 0;
    // The application's standard error box: an error's message and an OK button.
    virtual void errorBox(const QString& text) = 0;
    // The confirmation box with the question icon and the buttons "はい(&Y)"
    // (default), "いいえ(&N)" and "キャンセル" (Esc and the close box).
    virtual DialogAnswer askYesNoCancel(const QString& title, const QString& text) = 0;

    // The chosen file's full path, or nothing when the dialog was cancelled.
    virtual std::optional<QString> openFileName(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFileName(const FileDialogRequest& request) = 0;

    // The password dialog, shown modally; its field is emptied on every show.
    virtual PasswordAnswer askPassword() = 0;

    // The font dialog without colour and effects: the chosen font, or nothing.
    virtual std::optional<QFont> chooseFont(const QFont& initial) = 0;
    virtual std::optional<QColor> chooseColor(const QColor& initial) = 0;

    // The print dialog " 印刷(白黒)" on the print component and the document: it
    // starts from a copy of the component's settings and copies them back when
    // it closes with OK or after printing, and only then returns true.
    virtual bool printDialog(printing::TStringsPrinter& printer, const PrintDocument& document) = 0;
};

} // namespace sorvin
