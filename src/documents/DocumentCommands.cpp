// Plain-text documents and the recent-file history of the main window.
#include "app/MEdit.h"

#include "app/PaneWrapWidth.h"
#include "app/UserDialogs.h"
#include "documents/DocumentPaths.h"
#include "documents/RecentFiles.h"
#include "editor/widget/TEditor.h"
#include "fileio/ReplaceFile.h"

#include <QAction>
#include <QFileInfo>

#include <stdexcept>
#include <system_error>

namespace sorvin {
namespace {

const QString kProgramName = QStringLiteral("ソルヴィン");
const QString kNewFileTitle = QStringLiteral("新規ファイル");
const QString kTextFilter = QStringLiteral("テキストファイル(.txt)|*.txt|全てのファイル|*.*");

} // namespace

TForm1::SavePrompt TForm1::askToSaveChanges() {
    if (!Editor1->Modified())
        return SavePrompt::GoOn;
    switch (m_dialogs.askYesNoCancel(QStringLiteral("確認"),
                                     QStringLiteral("変更されています。保存しますか？"))) {
    case DialogAnswer::Yes:
        SaveAs1Click();
        return SavePrompt::SavedAs;
    case DialogAnswer::No:
        return SavePrompt::GoOn;
    case DialogAnswer::Cancel:
        break;
    }
    return SavePrompt::Stop;
}

bool TForm1::mayReplaceDocument() {
    const SavePrompt answer = askToSaveChanges();
    if (answer == SavePrompt::SavedAs)
        ColReform(); // after Yes, only the wrap width follows
    return answer == SavePrompt::GoOn;
}

void TForm1::loadDocument(const QString& path) {
    // A file too big to fit the pane at any width will get the vertical scroll
    // bar, and ColReform the width that leaves room for it: set both first, so
    // the text is wrapped once, at that width (a row holds at most 255 bytes).
    const QFileInfo file(path);
    if (Editor1->WordWrap() && file.isFile() && file.size() / 255 > Editor1->VisibleRows()) {
        Editor1->SetScrollBars(TScrollStyle::ssVertical);
        Editor1->SetWrapByte(paneWrapWidth(Editor1->VisibleColumns()));
    }
    try {
        // The buffer reads into a new store: on failure the old text stays whole.
        Editor1->Lines().loadFile(nativePath(path));
    } catch (const std::system_error&) {
        throw std::runtime_error(("ファイル " + path + " は開けません").toStdString());
    }
    convertIso2022JpText();
    Editor1Change(); // the scroll-bar rule
}

void TForm1::writeDocument(const QString& path) {
    // Written beside the target and renamed over it only when complete, so a
    // failed save leaves the old file as it was (and the text modified).
    replaceFileWith(nativePath(path), [this](ReplaceSink& sink) {
        Editor1->Lines().forEachPiece([&](const char* data, std::ptrdiff_t n) {
            sink.write({data, static_cast<std::size_t>(n)});
        });
    });
}

void TForm1::showDocumentFile(const QString& path) {
    setWindowTitle(path);
    setApplicationTitle(fileNameOf(path));
    setLastFolder(folderOf(path));
    Save1->setEnabled(true);
}

void TForm1::New1Click() {
    if (askToSaveChanges() != SavePrompt::GoOn)
        return; // after Yes the text stays, saved or not
    setWindowTitle(kProgramName);
    setApplicationTitle(kNewFileTitle);
    Save1->setEnabled(false);
    Editor1->Lines().clear();
    Editor1->SetModified(false);
    DisposeOutlinedata();
}

void TForm1::Open1Click() {
    if (!mayReplaceDocument())
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("ファイルを開く");
    request.folder = lastFolder();
    request.filter = kTextFilter;
    request.defaultExt = QStringLiteral("txt");
    request.options = ofHideReadOnly | ofFileMustExist | ofEnableSizing;
    const std::optional<QString> name = m_dialogs.openFileName(request);
    if (!name) {
        ColReform();
        return;
    }
    openPlainFile(*name);
}

void TForm1::openPlainFile(const QString& path) {
    loadDocument(path);
    showDocumentFile(path);
    Editor1->SetModified(false);
    // An encrypted file opened here is shown as it is and stays out of the list.
    if (!hasEncryptedExtension(path))
        RegistFileNameToHistory(path);
    DisposeOutlinedata();
    ColReform();
}

QString TForm1::documentPath() const {
    const QString caption = windowTitle();
    return caption == kProgramName ? QString() : caption;
}

void TForm1::openFromCommandLine(const QString& path) {
    runCommand([&] {
        // A missing file gets the open command's message, whatever its extension.
        if (hasEncryptedExtension(path) && QFileInfo(path).isFile())
            openEncryptedFile(path);
        else
            openPlainFile(path);
    });
}

void TForm1::Save1Click() {
    const QString path = windowTitle();
    // A new document's caption is the program's name, never a file of its own.
    if (path == kProgramName || !QFileInfo(path).isFile()) {
        SaveAs1Click();
        return;
    }
    if (hasEncryptedExtension(path)) {
        SecretSaveClick();
        return;
    }
    writeDocument(path);
    setLastFolder(folderOf(path));
    Editor1->SetModified(false);
}

void TForm1::SaveAs1Click() {
    FileDialogRequest request;
    request.title = QStringLiteral("名前を付けて保存");
    request.folder = lastFolder();
    request.filter = kTextFilter;
    request.defaultExt = QStringLiteral("txt");
    request.options = ofHideReadOnly | ofOverwritePrompt | ofPathMustExist | ofEnableSizing;
    const std::optional<QString> name = m_dialogs.saveFileName(request);
    if (!name)
        return;
    if (hasEncryptedExtension(*name)) {
        SecretSaveClick();
        return;
    }
    writeDocument(*name);
    showDocumentFile(*name);
    Editor1->SetModified(false);
    RegistFileNameToHistory(*name);
    DisposeOutlinedata();
}

void TForm1::RecentFile1MenuClick(QObject* Sender) {
    auto* item = qobject_cast<QAction*>(Sender);
    if (!item)
        return;
    if (!mayReplaceDocument())
        return;
    // The caption is the list's only copy of the path.
    const QString path = recentFilePath(item->text());
    // A file that is gone is passed over without a word; the entry stays.
    if (QFileInfo::exists(path)) {
        loadDocument(path);
        showDocumentFile(path);
        Editor1->SetModified(false);
        RegistFileNameToHistory(path);
        DisposeOutlinedata();
    }
    ColReform();
}

void TForm1::RegistFileNameToHistory(const QString& path) {
    const QString entry = recentFileKey(path);
    int k = kRecentFileCount;
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString caption = RecentFileMenu[i - 1]->text();
        if (!caption.isEmpty() && recentFilePath(caption) == entry)
            k = i;
    }
    for (int j = k; j >= 2; --j) {
        const QString above = RecentFileMenu[j - 2]->text();
        if (above.isEmpty())
            continue;
        RecentFileMenu[j - 1]->setText(recentFileCaption(j, recentFilePath(above)));
        RecentFileMenu[j - 1]->setVisible(true);
    }
    RecentFileMenu[0]->setText(recentFileCaption(1, entry));
    RecentFileMenu[0]->setVisible(true);
}

} // namespace sorvin
