// Plain-text documents and the recent-file history of the main window.
#include "app/MEdit.h"

#include "app/UserDialogs.h"
#include "editor/widget/TEditor.h"

#include <QAction>

namespace sorvin {

void TForm1::New1Click() {
    if (Editor1->Modified()) {
        switch (dialogs().askYesNoCancel(QStringLiteral("確認"),
                                         QStringLiteral("変更されています。保存しますか？"))) {
        case DialogAnswer::Cancel:
            return;
        case DialogAnswer::Yes:
            // The text stays, whether or not it was saved.
            SaveAs1Click();
            return;
        case DialogAnswer::No:
            break;
        }
    }
    setWindowTitle(QStringLiteral("ソルヴィン"));
    setApplicationTitle(QStringLiteral("新規ファイル"));
    Save1->setEnabled(false);
    Editor1->Lines().clear();
    Editor1->SetModified(false);
    DisposeOutlinedata();
}

void TForm1::Open1Click() {}

void TForm1::Save1Click() {}

void TForm1::SaveAs1Click() {}

void TForm1::RecentFile1MenuClick(QObject* Sender) {
    Q_UNUSED(Sender);
}

void TForm1::RegistFileNameToHistory(const QString& path) {
    Q_UNUSED(path);
}

} // namespace sorvin
