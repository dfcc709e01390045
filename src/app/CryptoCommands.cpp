// Encrypted save and open, and the automatic backup, of the main window. The
// plain text of an encrypted document lives in the editing control only: it is
// encrypted on its way to the disk and decrypted on its way back.
#include "app/MEdit.h"

#include "app/SjisText.h"
#include "app/UserDialogs.h"
#include "crypto/DosDateTime.h"
#include "crypto/EncryptedFile.h"
#include "crypto/SecretBytes.h"
#include "documents/DocumentPaths.h"
#include "editor/widget/TEditor.h"
#include "text/Cp932Codec.h"
#include "text/PathParts.h"

#include <QAction>
#include <QFileInfo>
#include <QTimer>

#include <optional>
#include <sys/stat.h>

namespace sorvin {
namespace {

const QString kEncryptedFilter = QStringLiteral("暗号化ファイル(.sv)|*.sv");
const QString kEncryptedExtension = QStringLiteral("sv");
const QString kSaveFailed = QStringLiteral("暗号化保存失敗!");
const QString kCannotOpen = QStringLiteral("ファイルが開けません!");
const QString kBackupFailed = QStringLiteral("自動ﾊﾞｯｸｱｯﾌﾟ失敗");

// Encrypted files and backups are for their owner's eyes only.
constexpr mode_t kPrivateFileMode = 0600;

// The password dialog's answer as Shift-JIS bytes; nothing when the dialog was
// cancelled or the password holds a character that Shift-JIS cannot write (a
// stand-in character would make a password the user never typed).
std::optional<SecretBytes> askPasswordBytes(UserDialogs& dialogs) {
    PasswordAnswer answer = dialogs.askPassword();
    std::optional<SecretBytes> password;
    if (answer.accepted) {
        Cp932Codec::Encoded encoded = Cp932Codec::encode(utf16View(answer.password));
        if (encoded.unmappable == 0)
            password.emplace(std::move(encoded.bytes));
        else
            wipeMemory(encoded.bytes.data(), encoded.bytes.size());
    }
    wipeMemory(answer.password.data(), static_cast<std::size_t>(answer.password.size()) * 2);
    if (answer.accepted && !password)
        dialogs.messageBox(QStringLiteral(
            "パスワードにShift-JISで表せない文字が含まれています。別の文字で入力して下さい"));
    return password;
}

// The backup of a document: its file name with the extension replaced by ".sv".
QString backupFileName(const QString& caption) {
    const std::u16string_view name = path::fileName(utf16View(caption));
    const std::u16string_view extension = path::extension(name);
    return QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size() - extension.size())) +
           QStringLiteral(".sv");
}

} // namespace

void TForm1::setAutoBackup(bool on) {
    if (on)
        Timer1->start(); // a fresh interval, also when it was running
    else
        Timer1->stop();
}

bool TForm1::autoBackup() const {
    return Timer1->isActive();
}

void TForm1::SecretSaveClick() {
    FileDialogRequest request;
    request.title = QStringLiteral("暗号化保存");
    request.folder = lastFolder();
    request.filter = kEncryptedFilter;
    request.defaultExt = kEncryptedExtension;
    request.options = ofHideReadOnly | ofOverwritePrompt | ofPathMustExist | ofEnableSizing;
    const std::optional<QString> name = m_dialogs.saveFileName(request);
    if (!name)
        return;
    if (!hasEncryptedExtension(*name)) {
        m_dialogs.messageBox(QStringLiteral("拡張子は「.sv」として下さい"));
        return;
    }
    const std::optional<SecretBytes> password = askPasswordBytes(m_dialogs);
    if (!password || password->empty())
        return;
    try {
        const std::uint32_t stamp = dosStampFromTime(now().toSecsSinceEpoch());
        writeEncryptedFile(nativePath(*name), Editor1->Lines().wholeTextView(), password->view(),
                           stamp, kPrivateFileMode, *m_environment.fileOps);
    } catch (const std::exception&) {
        // Nothing was written: the text stays unsaved and the file as it was.
        m_dialogs.messageBox(kSaveFailed);
        return;
    }
    Save1->setEnabled(true);
    Editor1->SetModified(false);
    // The application title first: the window system's caption shows both.
    setApplicationTitle(fileNameOf(*name));
    setWindowTitle(*name);
    DisposeOutlinedata();
}

void TForm1::SecretOpenClick() {
    const bool changed = Editor1->Modified();
    if (!mayReplaceDocument())
        return;
    FileDialogRequest request;
    request.title = changed ? QStringLiteral("暗号化ﾌｧｲﾙ開く") : QStringLiteral("暗号化ﾌｧｲﾙを開く");
    request.folder = lastFolder();
    request.filter = kEncryptedFilter;
    request.defaultExt = kEncryptedExtension;
    request.options = ofHideReadOnly | ofFileMustExist | ofEnableSizing;
    const std::optional<QString> name = m_dialogs.openFileName(request);
    if (!name) {
        ColReform();
        return;
    }
    openEncryptedFile(*name);
}

void TForm1::openEncryptedFile(const QString& path, std::optional<std::string_view> knownPassword) {
    std::optional<SecretBytes> asked;
    if (!knownPassword) {
        asked = askPasswordBytes(m_dialogs);
        if (!asked)
            return;
    }
    const std::string_view password = knownPassword ? *knownPassword : asked->view();

    EncryptedFileReader reader(*m_environment.fileOps);
    int result = reader.open(nativePath(path));
    if (result == kDecryptDone) {
        const auto size = reader.bodySize();
        if (size > static_cast<std::uint64_t>(TextBuffer::kMaxLength))
            result = kDecryptFailed;
        else
            // Decrypted straight into the control's new store; the text shown so
            // far stays unless the whole body was read under the right password.
            Editor1->Lines().loadFilled(static_cast<std::ptrdiff_t>(size), [&](char* dest) {
                result = reader.decryptBody(password, dest);
                return result == kDecryptDone;
            });
    }
    if (result == kDecryptRefused) {
        m_dialogs.messageBox(QStringLiteral("パスワードが誤っています!"));
        return;
    }
    if (result != kDecryptDone) {
        m_dialogs.messageBox(kCannotOpen);
        return;
    }
    Editor1Change(); // the scroll-bar rule
    setApplicationTitle(fileNameOf(path));
    setWindowTitle(path);
    Save1->setEnabled(true);
    Editor1->SetModified(false);
    DisposeOutlinedata();
    // The file keeps its encrypted bytes and so its header's time; a header of the
    // earlier form is replaced once by one with a verifier.
    if (reader.isEarlierForm()) {
        try {
            reader.rewriteInCurrentForm(password);
        } catch (const std::exception&) {
            m_dialogs.messageBox(kSaveFailed);
        }
    }
    ColReform();
}

void TForm1::offerCrashRecovery() {
    const QStringList backups = m_runMarker.backupsOfUncleanRuns(backupFolder());
    m_runMarker.begin();
    if (backups.isEmpty())
        return;
    if (m_dialogs.askYesNoCancel(
            QStringLiteral("確認"),
            QStringLiteral(
                "前回正常に終了しなかったため、自動バックアップが残っています。開きますか？")) !=
        DialogAnswer::Yes)
        return;
    QString chosen = backups.front();
    if (backups.size() > 1) {
        FileDialogRequest request;
        request.title = QStringLiteral("自動バックアップを開く");
        request.folder = backupFolder();
        request.filter = kEncryptedFilter;
        request.defaultExt = kEncryptedExtension;
        request.options = ofHideReadOnly | ofFileMustExist | ofEnableSizing;
        request.fileName = QFileInfo(chosen).fileName(); // the newest
        const std::optional<QString> name = m_dialogs.openFileName(request);
        if (!name)
            return;
        chosen = *name;
    }
    if (mayReplaceDocument())
        openEncryptedFile(chosen, m_backupPassword);
}

void TForm1::Timer1Timer() {
    if (!Editor1->Modified())
        return;
    const QString folder = backupFolder();
    try {
        // A folder that cannot be made shows up as the write's failure below.
        createPrivateFolder(folder);
        const std::uint32_t stamp = dosStampFromTime(now().toSecsSinceEpoch());
        writeEncryptedFile(nativePath(folder + backupFileName(windowTitle())),
                           Editor1->Lines().wholeTextView(), m_backupPassword, stamp,
                           kPrivateFileMode, *m_environment.fileOps);
    } catch (const std::exception&) {
        // The previous backup stays as it was; the next tick tries again.
        m_dialogs.messageBox(kBackupFailed);
    }
}

} // namespace sorvin
