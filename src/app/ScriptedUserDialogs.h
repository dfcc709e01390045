#pragma once

#include "app/UserDialogs.h"
#include "printing/TStringsPrinter.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <variant>
#include <vector>

namespace sorvin {

// A user for tests: every box and dialog is recorded instead of shown, and is
// answered from a queue in order. A box that finds no answer queued gets the
// cancelling one (Cancel, no file, no font ...); an answer of the wrong kind at
// the front of the queue is left there and recorded as a mismatch.
class ScriptedUserDialogs : public UserDialogs {
public:
    enum class Kind { Message, Error, Question, OpenFile, SaveFile, Password, Font, Color, Print };

    struct Shown {
        Kind kind;
        QString title; // the question's title
        QString text;  // the text of a message, error or question
        FileDialogRequest request;
        QFont font = {};   // the font dialog's preset
        QColor color = {}; // the colour dialog's preset
    };

    // Each holds a value only when the dialog was confirmed.
    struct FileAnswer {
        bool chosen = false;
        QString path;
    };
    struct FontAnswer {
        bool chosen = false;
        QFont font;
    };
    struct ColorAnswer {
        bool chosen = false;
        QColor color;
    };
    // The print dialog: what the user changes in it, and whether it ends with
    // OK (or printing) rather than Cancel.
    struct PrintAnswer {
        bool confirmed = false;
        std::function<void(printing::TStringsPrinter&)> edit;
    };
    using Answer = std::variant<DialogAnswer, FileAnswer, PasswordAnswer, FontAnswer, ColorAnswer,
                                PrintAnswer>;

    // Queue the answers of the next boxes, in the order they will be shown.
    void answer(DialogAnswer answer) { m_answers.emplace_back(answer); }
    void answerFile(std::optional<QString> path) {
        m_answers.emplace_back(FileAnswer{path.has_value(), path.value_or(QString())});
    }
    void answerPassword(const QString& password, bool accepted = true) {
        m_answers.emplace_back(PasswordAnswer{accepted, password});
    }
    void answerFont(std::optional<QFont> font) {
        m_answers.emplace_back(FontAnswer{font.has_value(), font.value_or(QFont())});
    }
    void answerColor(std::optional<QColor> color) {
        m_answers.emplace_back(ColorAnswer{color.has_value(), color.value_or(QColor())});
    }
    void answerPrint(bool confirmed, std::function<void(printing::TStringsPrinter&)> edit = {}) {
        m_answers.emplace_back(PrintAnswer{confirmed, std::move(edit)});
    }

    // What was shown, in order.
    const std::vector<Shown>& shown() const { return m_shown; }
    // The texts of the boxes of one kind, in order.
    std::vector<QString> texts(Kind kind) const;
    std::size_t count(Kind kind) const;
    // Answers still waiting, and the boxes that found an answer of another kind.
    std::size_t pendingAnswers() const { return m_answers.size(); }
    const std::vector<Kind>& mismatches() const { return m_mismatches; }
    // The settings each print dialog started from, in order. The print dialog's
    // record holds the document's path as its text.
    const std::vector<printing::TStringsPrinter>& printDialogSettings() const {
        return m_printDialogSettings;
    }
    void clearShown() { m_shown.clear(); }

    void messageBox(const QString& text) override;
    void errorBox(const QString& text) override;
    DialogAnswer askYesNoCancel(const QString& title, const QString& text) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;
    PasswordAnswer askPassword() override;
    std::optional<QFont> chooseFont(const QFont& initial) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    bool printDialog(printing::TStringsPrinter& printer, const PrintDocument& document) override;

private:
    template <typename T> T take(Kind kind);

    std::deque<Answer> m_answers;
    std::vector<Shown> m_shown;
    std::vector<Kind> m_mismatches;
    std::vector<printing::TStringsPrinter> m_printDialogSettings;
};

} // namespace sorvin
