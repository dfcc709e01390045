// The commands that help a text arrive as written: the pre-send check, copies
// with a line break at every wrap point, and the ISO-2022-JP export.
#include "app/MEdit.h"

#include "app/MailCheckPane.h"
#include "app/NativePath.h"
#include "app/UserDialogs.h"
#include "editor/WrappedText.h"
#include "editor/widget/TEditor.h"
#include "fileio/ReplaceFile.h"
#include "text/Iso2022Jp.h"

#include <QFile>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

namespace sorvin {
namespace {

// How many offending places the refusal of the ISO-2022-JP export names.
constexpr std::size_t kPlacesNamed = 5;

} // namespace

MailCheckPane& TForm1::mailCheckPane() {
    if (!m_mailCheckPane) {
        m_mailCheckPane = new MailCheckPane(Editor1->Lines(), this);
        addDockWidget(Qt::RightDockWidgetArea, m_mailCheckPane);
        m_mailCheckPane->hide();
        connect(Editor1, &TEditor::OnChange, m_mailCheckPane, &MailCheckPane::textEdited);
        // The pane takes room from the editing pane: the wrap width follows, as it
        // does for the headline pane, once the window is laid out again.
        connect(m_mailCheckPane, &QDockWidget::visibilityChanged, this, [this] {
            QTimer::singleShot(0, this, [this] { runCommand([this] { ColReform(); }); });
        });
        connect(m_mailCheckPane, &MailCheckPane::placeChosen, this,
                [this](std::int64_t offset, std::int64_t length) {
                    Editor1->SetSelStart(offset);
                    Editor1->SetSelLength(length);
                    Editor1->ScrollCaretIntoView();
                    Editor1->setFocus();
                });
    }
    return *m_mailCheckPane;
}

void TForm1::PreSendCheckClick() {
    MailCheckPane& pane = mailCheckPane();
    pane.show();
    pane.raise();
    pane.checkNow();
}

void TForm1::CopyWrappedClick() {
    Editor1->SettleRows();
    Editor1->CopyBytesToClipboard(textWithRowBreaks(Editor1->Lines(), Editor1->Layout()));
}

std::optional<QString> TForm1::askExportFile(const QString& title) {
    FileDialogRequest request;
    request.title = title;
    request.folder = lastFolder();
    request.filter = QStringLiteral("テキストファイル(*.txt)|*.txt|全てのファイル(*.*)|*.*");
    request.defaultExt = QStringLiteral("txt");
    request.options = ofHideReadOnly | ofOverwritePrompt | ofPathMustExist;
    return dialogs().saveFileName(request);
}

void TForm1::SaveWrappedClick() {
    const auto path = askExportFile(QStringLiteral("折り返し位置で改行して保存"));
    if (!path)
        return;
    // A copy: the document, its file and its state stay as they are.
    Editor1->SettleRows();
    replaceFile(nativePath(*path), textWithRowBreaks(Editor1->Lines(), Editor1->Layout()));
}

void TForm1::convertIso2022JpText() {
    TextBuffer& text = Editor1->Lines();
    if (!iso2022jp::looksLikeIso2022Jp(text.wholeTextView()))
        return;
    text.load(iso2022jp::toShiftJis(text.wholeTextView()));
    StatusBar1->showMessage(
        QStringLiteral("JIS (ISO-2022-JP) のファイルを Shift-JIS に変換して開きました"), 5000);
}

void TForm1::SaveJisClick() {
    const auto encoded = iso2022jp::fromShiftJis(Editor1->Lines().wholeTextView());
    if (!encoded.offenders.empty()) {
        const TextBuffer& text = Editor1->Lines();
        QString places;
        for (std::size_t i = 0; i < encoded.offenders.size() && i < kPlacesNamed; ++i) {
            const auto offset = static_cast<std::ptrdiff_t>(encoded.offenders[i]);
            const std::ptrdiff_t line = text.lineOfOffset(offset);
            places += QStringLiteral("\r\n  %1 行 %2 バイト目")
                          .arg(line + 1)
                          .arg(offset - text.lineStart(line) + 1);
        }
        if (encoded.offenders.size() > kPlacesNamed)
            places +=
                QStringLiteral("\r\n  ほか %1 箇所").arg(encoded.offenders.size() - kPlacesNamed);
        dialogs().messageBox(
            QStringLiteral("JIS (ISO-2022-JP) で表せない文字があるため保存しませんでした。%1")
                .arg(places));
        PreSendCheckClick();
        return;
    }
    const auto path = askExportFile(QStringLiteral("JIS (ISO-2022-JP) で保存"));
    if (!path)
        return;
    replaceFile(nativePath(*path), encoded.bytes);
}

} // namespace sorvin
