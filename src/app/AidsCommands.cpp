// Search, the small editing commands and the launching of programs, of the
// main window.
#include "app/MEdit.h"

#include "aids/CharCount.h"
#include "app/FindDialog.h"
#include "app/SjisText.h"
#include "app/UserDialogs.h"
#include "dialogs/HelpDialog.h"
#include "editor/widget/TEditor.h"
#include "text/Cp932Codec.h"

#include <QLocale>
#include <QProcess>
#include <QUrl>

#include <stdexcept>

#include <QPlainTextEdit>

namespace sorvin {

namespace {

// A character the search text has and Shift-JIS has not cannot be in the
// document. It becomes CR, which no search matches, so such a text is simply
// not found.
constexpr std::string_view kNeverMatches = "\r";

// Starts a program from its stored path: the path is the program itself, with no
// arguments, no shell and no splitting at spaces; it runs on its own, in our
// current folder.
void startProgram(UserDialogs& dialogs, const QString& path, const QString& emptyPathMessage) {
    if (path.isEmpty()) {
        dialogs.messageBox(emptyPathMessage);
        return;
    }
    if (!QProcess::startDetached(path, {}))
        throw std::runtime_error("起動出来ませんでした");
}

void insertNow(TEditor& editor, const QDateTime& now, const QString& pattern) {
    // The separators of Japanese regional settings, and Western digits whatever
    // the desktop's language.
    editor.SetSelText(toSjis(QLocale::c().toString(now, pattern)));
}

} // namespace

// --- search

void TForm1::Find1Click() {
    FindDialog1->showBeside(Editor1);
}

void TForm1::FindDialog1Find() {
    SearchOptions = 0;
    SearchText.clear();
    SearchOptions |= FindFoldWidth;
    const QString text = FindDialog1->findText();
    if (text.isEmpty())
        return;
    SearchText = Cp932Codec::encode(utf16View(text), kNeverMatches).bytes;
    if (FindDialog1->searchDown())
        SearchOptions |= FindDown;
    else
        SearchOptions &= ~FindDown;
    Search();
}

bool TForm1::Search() {
    if (Editor1->Find(SearchText, SearchOptions))
        return true;
    // The text as typed: it may hold characters that Shift-JIS has not.
    m_dialogs.messageBox(QStringLiteral("検索文字　' ") + FindDialog1->findText() +
                         QStringLiteral(" '\r\nは見つかりませんでした。"));
    return false;
}

// --- the clipboard and undo

void TForm1::mnuUndoClick() {
    Editor1->Undo();
}

void TForm1::mnuRedoClick() {
    Editor1->Redo();
}

void TForm1::mnuCutClick() {
    Editor1->CutToClipboard();
}

void TForm1::mnuCopyClick() {
    Editor1->CopyToClipboard();
}

void TForm1::mnuPasteClick() {
    Editor1->PasteFromClipboard();
}

void TForm1::mnuDeleteClick() {
    Editor1->SetSelText({});
}

// A second select-all takes the selection away again.
void TForm1::mnuSelectAll1Click() {
    if (Editor1->SelLength() == Editor1->TextLength())
        Editor1->SetSelLength(0);
    else
        Editor1->SelectAll();
}

// --- insertions

void TForm1::mnuGetDayClick() {
    insertNow(*Editor1, now(), QStringLiteral("yyyy/MM/dd"));
}

void TForm1::mnuGetDateTimeClick() {
    insertNow(*Editor1, now(), QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

// The signature goes through the clipboard, where it stays afterwards. An
// empty memo pastes nothing rather than whatever the clipboard held.
void TForm1::SighClick() {
    QPlainTextEdit& memo = *m_form3->MemoSign;
    if (memo.document()->isEmpty())
        return;
    memo.selectAll();
    memo.copy();
    Editor1->PasteFromClipboard();
}

// --- counts

void TForm1::CountCharClick() {
    const std::size_t count = totalCharCount(Editor1->Lines().wholeTextView());
    m_dialogs.messageBox(QStringLiteral("総文字数は%1文字です。").arg(count));
}

void TForm1::SelCountCharClick() {
    const std::size_t count = selectionCharCount(Editor1->SelText());
    m_dialogs.messageBox(QStringLiteral("選択文字数は%1文字です。").arg(count));
}

// --- jumps: each drops the selection, shows the caret and gives the pane the focus

void TForm1::jumpHClick() {
    Editor1->SetSelStart(Editor1->RowOffset(Editor1->LineToRow(0)));
    Editor1->ScrollCaretIntoView();
    Editor1->setFocus();
}

// To the first row of the middle line, not to the middle row.
void TForm1::jumpCClick() {
    const std::ptrdiff_t middle = Editor1->Lines().lineCount() / 2;
    Editor1->SetSelStart(Editor1->RowOffset(Editor1->LineToRow(middle)));
    Editor1->ScrollCaretIntoView();
    Editor1->setFocus();
}

// To the end of the last line's text, before a final line break.
void TForm1::jumpEClick() {
    const TextBuffer& lines = Editor1->Lines();
    const std::ptrdiff_t count = lines.lineCount();
    if (count > 0) {
        const auto length = static_cast<std::ptrdiff_t>(lines.lineView(count - 1).size());
        Editor1->SetSelStart(Editor1->RowOffset(Editor1->LineToRow(count - 1)) + length);
        Editor1->ScrollCaretIntoView();
    }
    Editor1->setFocus();
}

// --- the editing font: taken as a whole; the wrap width follows at the next
// derivation from the pane's width.

void TForm1::FontChange1Click() {
    if (const std::optional<QFont> font = m_dialogs.chooseFont(Editor1->EditorFont()))
        Editor1->SetEditorFont(*font);
}

// --- launching

void TForm1::SMailClick() {
    startProgram(m_dialogs, m_mailerPath, QStringLiteral("各種設定でﾒｰﾙｿﾌﾄを指定して下さい"));
}

void TForm1::SBrowserClick() {
    startProgram(m_dialogs, m_browserPath,
                 QStringLiteral("各種設定でｲﾝﾀｰﾈｯﾄﾌﾞﾗｳｻﾞを指定して下さい"));
}

// A web address or a mail address under the caret goes to the desktop's handler.
// URL and mail tokens are ASCII only. A "www." address gets a scheme, since the
// handlers open no address without one.
void TForm1::Editor1DblClick() {
    QByteArray target;
    switch (Editor1->TokenKindAtCaret()) {
    case TTokenKind::TokenUrl:
        target = QByteArray::fromStdString(Editor1->TokenAtCaret());
        if (target.startsWith("www."))
            target.prepend("http://");
        break;
    case TTokenKind::TokenMail:
        target = "mailto:" + QByteArray::fromStdString(Editor1->TokenAtCaret());
        break;
    default:
        return;
    }
    if (m_environment.openLink)
        m_environment.openLink(QUrl(QString::fromLatin1(target)));
}

} // namespace sorvin
