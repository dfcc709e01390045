#include "app/ScriptedUserDialogs.h"

#include <algorithm>

namespace sorvin {

// The answer at the front of the queue, or T's cancelling default.
template <typename T> T ScriptedUserDialogs::take(Kind kind) {
    // An empty queue is not a mismatch: the box simply gets T's default.
    if (m_answers.empty())
        return T{};
    // Only an answer of exactly this type is consumed; a mismatched one stays at the front for the
    // next box of its kind.
    if (const T* answer = std::get_if<T>(&m_answers.front())) {
        T result = *answer;
        m_answers.pop_front();
        return result;
    }
    m_mismatches.push_back(kind);
    return T{};
}

std::vector<QString> ScriptedUserDialogs::texts(Kind kind) const {
    std::vector<QString> result;
    for (const Shown& s : m_shown)
        if (s.kind == kind)
            result.push_back(s.text);
    return result;
}

std::size_t ScriptedUserDialogs::count(Kind kind) const {
    return static_cast<std::size_t>(std::count_if(
        m_shown.begin(), m_shown.end(), [kind](const Shown& s) { return s.kind == kind; }));
}

void ScriptedUserDialogs::messageBox(const QString& text) {
    m_shown.push_back({Kind::Message, {}, text, {}});
}

void ScriptedUserDialogs::errorBox(const QString& text) {
    m_shown.push_back({Kind::Error, {}, text, {}});
}

DialogAnswer ScriptedUserDialogs::askYesNoCancel(const QString& title, const QString& text) {
    m_shown.push_back({Kind::Question, title, text, {}});
    // Checked here rather than left to take, so an empty or mismatched queue answers Cancel
    // explicitly instead of a value-initialized DialogAnswer. Only a wrong-kind answer that is
    // actually present counts as a mismatch.
    if (m_answers.empty() || !std::holds_alternative<DialogAnswer>(m_answers.front())) {
        if (!m_answers.empty())
            m_mismatches.push_back(Kind::Question);
        return DialogAnswer::Cancel;
    }
    return take<DialogAnswer>(Kind::Question);
}

std::optional<QString> ScriptedUserDialogs::openFileName(const FileDialogRequest& request) {
    m_shown.push_back({Kind::OpenFile, request.title, {}, request});
    const FileAnswer answer = take<FileAnswer>(Kind::OpenFile);
    // A FileAnswer whose chosen is false, take's default included, stands for a cancelled dialog.
    return answer.chosen ? std::optional<QString>(answer.path) : std::nullopt;
}

std::optional<QString> ScriptedUserDialogs::saveFileName(const FileDialogRequest& request) {
    m_shown.push_back({Kind::SaveFile, request.title, {}, request});
    const FileAnswer answer = take<FileAnswer>(Kind::SaveFile);
    return answer.chosen ? std::optional<QString>(answer.path) : std::nullopt;
}

PasswordAnswer ScriptedUserDialogs::askPassword() {
    m_shown.push_back({Kind::Password, {}, {}, {}});
    return take<PasswordAnswer>(Kind::Password);
}

std::optional<QFont> ScriptedUserDialogs::chooseFont(const QFont& initial) {
    m_shown.push_back({Kind::Font, {}, {}, {}, initial, {}});
    const FontAnswer answer = take<FontAnswer>(Kind::Font);
    return answer.chosen ? std::optional<QFont>(answer.font) : std::nullopt;
}

std::optional<QColor> ScriptedUserDialogs::chooseColor(const QColor& initial) {
    m_shown.push_back({Kind::Color, {}, {}, {}, {}, initial});
    const ColorAnswer answer = take<ColorAnswer>(Kind::Color);
    return answer.chosen ? std::optional<QColor>(answer.color) : std::nullopt;
}

bool ScriptedUserDialogs::printDialog(printing::TStringsPrinter& printer,
                                      const PrintDocument& document) {
    m_shown.push_back({Kind::Print, {}, document.path, {}});
    // Recorded before the answer is applied, so tests see the settings the dialog opened with.
    m_printDialogSettings.push_back(printer);
    const PrintAnswer answer = take<PrintAnswer>(Kind::Print);
    // Like the real dialog, the user works on a copy.
    printing::TStringsPrinter chosen = printer;
    if (answer.edit)
        answer.edit(chosen);
    // The edit runs even when the dialog is cancelled, but only a confirmed answer copies it back
    // into the caller's printer.
    if (answer.confirmed)
        printer = chosen;
    return answer.confirmed;
}

} // namespace sorvin
