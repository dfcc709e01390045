// Encrypted save and open, and the automatic backup, of the main window.
#include "app/MEdit.h"

#include "app/SjisText.h"
#include "app/UserDialogs.h"
#include "crypto/FileCipher.h"
#include "editor/widget/TEditor.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>

namespace sorvin {

void TForm1::SecretOpenClick() {}

void TForm1::SecretSaveClick() {}

void TForm1::Timer1Timer() {}

void TForm1::openEncryptedFile(const QString& path) {
    const PasswordAnswer answer = m_dialogs.askPassword();
    if (!answer.accepted)
        return;
    const std::string password = toSjis(answer.password);
    const std::string file = QFile::encodeName(path).toStdString();
    const int result = DecryptFileInPlace(file, password, false);
    if (result == kDecryptRefused) {
        m_dialogs.messageBox(QStringLiteral("パスワードが誤っています!"));
        return;
    }
    if (result != kDecryptDone) {
        m_dialogs.messageBox(QStringLiteral("ファイルが開けません!"));
        return;
    }
    try {
        loadDocument(path);
    } catch (...) {
        // Never leave the plain text on disk because the load failed.
        EncryptFileInPlace(file, password, false);
        throw;
    }
    // The last folder stays: it belongs to the plain commands.
    setWindowTitle(path);
    setApplicationTitle(QFileInfo(path).fileName());
    Save1->setEnabled(true);
    Editor1->SetModified(false);
    DisposeOutlinedata();
    if (!EncryptFileInPlace(file, password, false))
        m_dialogs.messageBox(QStringLiteral("暗号化保存失敗!"));
    ColReform();
}

} // namespace sorvin
