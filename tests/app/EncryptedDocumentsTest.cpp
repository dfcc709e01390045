// Encrypted save and open and the automatic backup as the user meets them:
// through the menus and the timer, with a scripted user answering the dialogs.
// After every step no file on disk may hold the plain text.
#include "AppTestSupport.h"

#include "../support/FailingFileOps.h"
#include "crypto/EncryptedFile.h"
#include "editor/widget/TEditor.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sorvin {
namespace {

using test::FailingFileOps;
using test::readBytes;
using test::writeBytes;
using Kind = ScriptedUserDialogs::Kind;

// A text that must never be found on disk in the clear.
const std::string kMarker = "PLAIN-MARKER-\x94\xE9\x96\xA7"; // 秘密
// The marker sits between CRLF-separated lines, so `expectNoPlainCopy` only has to search each
// file for `kMarker`; any copy of the text written in the clear contains it.
const std::string kSecretText = "Dear Tanaka,\r\n" + kMarker + "\r\nregards";

// The tests compare these texts exactly. A wrong password or the 44-byte plain file gets
// `kWrongPassword`. An empty password or the 43-byte plain file gets `kCannotOpen`.
const QString kWrongPassword = QStringLiteral("パスワードが誤っています!");
const QString kCannotOpen = QStringLiteral("ファイルが開けません!");
const QString kSaveFailed = QStringLiteral("暗号化保存失敗!");
const QString kBackupFailed = QStringLiteral("自動ﾊﾞｯｸｱｯﾌﾟ失敗");

// Masking with 07777 keeps the rwx bits plus setuid, setgid and sticky, dropping the file type.
// For example, a regular file with st_mode 0100600 gives 0600. A failed stat gives 0, which never
// equals the 0600 or 0700 the tests expect.
unsigned modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// The decrypted text of an encrypted file, or nothing when it does not open.
std::optional<std::string> decrypted(const QString& path, std::string_view password) {
    // Reading takes two steps, opening the header and then decrypting a body of `bodySize` bytes
    // into a buffer of that size. Both must report `kDecryptDone`. Otherwise the result is
    // `nullopt`, so a comparison against expected text fails instead of matching an empty string.
    EncryptedFileReader reader;
    if (reader.open(QFile::encodeName(path).toStdString()) != kDecryptDone)
        return std::nullopt;
    std::string text(reader.bodySize(), '\0');
    if (reader.decryptBody(password, text.data()) != kDecryptDone)
        return std::nullopt;
    return text;
}

// Each test gets its own program folder, a temporary folder for documents, a `FailingFileOps` the
// form writes through, and scripted dialogs. `SetUp` builds the form from these, and `TearDown`
// checks the disk.
class EncryptedDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        // Creating the temporary folder can fail. An `ASSERT` in `SetUp` stops the test before any
        // path under it is used.
        ASSERT_TRUE(files.isValid());
        FormEnvironment environment = program.environment();
        // Handing the form `ops` lets a test make its write, fsync or rename fail on demand
        // through `ops.fail`.
        environment.fileOps = &ops;
        form = std::make_unique<TForm1>(dialogs, environment);
    }

    // Running the scan after every test makes each test also prove that no plain copy was left
    // behind.
    void TearDown() override { expectNoPlainCopy(); }

    // `backup(QString())` yields the backup folder itself, which the tests use for existence, mode
    // and listing checks.
    QString at(const QString& name) const { return files.path() + QLatin1Char('/') + name; }
    QString backup(const QString& name) const {
        return program.folder() + QStringLiteral("backup/") + name;
    }
    std::string text() const { return form->Editor1->Lines().wholeText(); }
    // Moving the caret to `TextLength` before `SetSelText` appends the bytes at the end. The tests
    // rely on this typing leaving the editor Modified.
    void type(const std::string& bytes) {
        form->Editor1->SetSelStart(form->Editor1->TextLength());
        form->Editor1->SetSelText(bytes);
    }
    // Hidden entries and folders are listed too, so any extra entry at all makes the exact-list
    // comparisons fail.
    QStringList folderEntries(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                      QDir::Hidden);
    }

    // Encrypted save through the menu with the given answers.
    void secretSave(const QString& path, const QString& password) {
        // Answers are queued before the trigger and handed out as the command opens its dialogs:
        // the file dialog first, then the password.
        dialogs.answerFile(path);
        dialogs.answerPassword(password);
        form->SecretSave->trigger();
    }
    void secretOpen(const QString& path, const QString& password) {
        dialogs.answerFile(path);
        dialogs.answerPassword(password);
        form->SecretOpen->trigger();
    }
    // An encrypted file of the given text, written by the encrypted save of a
    // second window.
    QString encryptedFile(const QString& name, const std::string& content,
                          const QString& password) {
        // A second window with its own dialogs keeps the test window's state, shown dialogs and
        // answer queue untouched. It is built from `program.environment()` without `ops`, so
        // failures armed on `ops` do not reach it. It is destroyed on return.
        ScriptedUserDialogs otherDialogs;
        TForm1 other(otherDialogs, program.environment());
        other.Editor1->Lines().load(content);
        otherDialogs.answerFile(at(name));
        otherDialogs.answerPassword(password);
        other.SecretSave->trigger();
        return at(name);
    }

    // No file under the folders involved holds the marker in the clear.
    void expectNoPlainCopy() const {
        // Both the documents folder and the program folder are walked recursively with hidden
        // files, so backups, settings and any stray file are all checked. The streamed path names
        // the file that held the marker.
        for (const QString& folder : {files.path(), program.folder()}) {
            QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                EXPECT_EQ(readBytes(path).find(kMarker), std::string::npos) << path.toStdString();
            }
        }
    }

    test::ProgramFolder program;
    QTemporaryDir files;
    FailingFileOps ops;
    ScriptedUserDialogs dialogs;
    // Members are destroyed in reverse order, so `form` goes first while the dialogs and `ops` it
    // was given still exist.
    std::unique_ptr<TForm1> form;
};

TEST_F(EncryptedDocuments, SaveAsksForAnSvNameAndAPasswordAndWritesOnlyTheEncryptedText) {
    // Setting a known folder shows that the save dialog starts there and that a successful
    // encrypted save leaves it unchanged (checked below).
    form->setLastFolder(QStringLiteral("/last/"));
    type(kSecretText);
    const QString path = at(QStringLiteral("letter.sv"));
    secretSave(path, QStringLiteral("pass"));

    ASSERT_EQ(dialogs.count(Kind::SaveFile), 1u);
    const FileDialogRequest& request = dialogs.shown().front().request;
    EXPECT_EQ(request.title, QStringLiteral("暗号化保存"));
    EXPECT_EQ(request.folder, QStringLiteral("/last/"));
    EXPECT_EQ(request.filter, QStringLiteral("暗号化ファイル(.sv)|*.sv"));
    // The dialog adds "sv" to a name typed without extension: "letter" comes back as letter.sv.
    EXPECT_EQ(request.defaultExt, QStringLiteral("sv"));
    EXPECT_TRUE(request.options & ofOverwritePrompt);
    EXPECT_TRUE(request.options & ofPathMustExist);
    EXPECT_EQ(dialogs.count(Kind::Password), 1u);

    // Success means the file decrypts to the text, has owner-only read and write mode 0600, and is
    // the only entry in the folder.
    EXPECT_EQ(decrypted(path, "pass"), kSecretText);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(folderEntries(files.path()), QStringList{"letter.sv"});
    EXPECT_EQ(form->windowTitle(), path);
    EXPECT_EQ(form->applicationTitle(), QStringLiteral("letter.sv"));
    EXPECT_TRUE(form->Save1->isEnabled());
    EXPECT_FALSE(form->Editor1->Modified());
    EXPECT_EQ(form->lastFolder(), QStringLiteral("/last/"));
    EXPECT_FALSE(form->RecentFile1Menu->isVisible());
    EXPECT_TRUE(dialogs.texts(Kind::Message).empty());
}

// `letter.SV` is refused like `.txt`, so the extension check is case-sensitive. Each refusal comes
// before any password dialog, writes nothing and keeps the default title.
TEST_F(EncryptedDocuments, ANameWithoutTheExactExtensionIsRefusedBeforeThePassword) {
    type(kSecretText);
    for (const QString& name :
         {QStringLiteral("letter.txt"), QStringLiteral("letter.SV"), QStringLiteral("letter")}) {
        // Clearing per round keeps the counts and texts limited to this attempt.
        dialogs.clearShown();
        dialogs.answerFile(at(name));
        form->SecretSave->trigger();
        EXPECT_EQ(dialogs.texts(Kind::Message),
                  std::vector<QString>{QStringLiteral("拡張子は「.sv」として下さい")});
        EXPECT_EQ(dialogs.count(Kind::Password), 0u);
        EXPECT_TRUE(folderEntries(files.path()).isEmpty());
        EXPECT_TRUE(form->Editor1->Modified());
        EXPECT_EQ(form->windowTitle(), QStringLiteral("ソルヴィン"));
    }
}

// Three ways to give no usable password: cancel with text typed, OK on an empty field, and a
// character Shift-JIS cannot write. Only the last shows a message. None writes a file or clears
// Modified.
TEST_F(EncryptedDocuments, NoPasswordMeansNoSave) {
    type(kSecretText);
    struct Case {
        const char* what;
        QString password;
        bool accepted;
        std::size_t messages;
    } cases[] = {
        {"cancelled with a password typed", QStringLiteral("typed"), false, 0},
        {"OK with an empty field", QString(), true, 0},
        {"a character Shift-JIS cannot write", QStringLiteral("pw\U0001F600"), true, 1},
    };
    for (const Case& c : cases) {
        dialogs.clearShown();
        dialogs.answerFile(at(QStringLiteral("letter.sv")));
        // The second argument says whether the dialog was accepted.
        dialogs.answerPassword(c.password, c.accepted);
        form->SecretSave->trigger();
        EXPECT_EQ(dialogs.count(Kind::Message), c.messages) << c.what;
        EXPECT_TRUE(folderEntries(files.path()).isEmpty()) << c.what;
        EXPECT_TRUE(form->Editor1->Modified()) << c.what;
    }
}

// `Lines().load` leaves the editor unmodified, and the encrypted save writes anyway.
TEST_F(EncryptedDocuments, AnUnchangedTextIsStillWrittenAndStaysUnmodified) {
    form->Editor1->Lines().load(kSecretText);
    ASSERT_FALSE(form->Editor1->Modified());
    secretSave(at(QStringLiteral("same.sv")), QStringLiteral("pw"));
    EXPECT_EQ(decrypted(at(QStringLiteral("same.sv")), "pw"), kSecretText);
    EXPECT_FALSE(form->Editor1->Modified());
}

TEST_F(EncryptedDocuments, SaveAndSaveAsHandSvNamesOverToTheEncryptedSave) {
    type(kSecretText);
    // Save As to a ".sv" name: the encrypted save asks for the name again.
    const QString path = at(QStringLiteral("hand.sv"));
    // Two file answers are queued because Save As shows its own dialog first, then hands the ".sv"
    // name to the encrypted save, which asks again. The second dialog carries the encrypted-save
    // title.
    dialogs.answerFile(path);
    dialogs.answerFile(path);
    dialogs.answerPassword(QStringLiteral("pw"));
    form->SaveAs1->trigger();
    ASSERT_EQ(dialogs.count(Kind::SaveFile), 2u);
    EXPECT_EQ(dialogs.shown()[1].request.title, QStringLiteral("暗号化保存"));
    EXPECT_EQ(decrypted(path, "pw"), kSecretText);

    // Save of the ".sv" document: the encrypted save again, with a new password.
    type("\r\nP.S.");
    // Save of a ".sv" document opens only the encrypted-save dialog, so the count goes from 2 to
    // 3.
    dialogs.answerFile(path);
    dialogs.answerPassword(QStringLiteral("other"));
    form->Save1->trigger();
    EXPECT_EQ(dialogs.count(Kind::SaveFile), 3u);
    EXPECT_EQ(decrypted(path, "other"), kSecretText + "\r\nP.S.");
    EXPECT_FALSE(form->Editor1->Modified());
}

TEST_F(EncryptedDocuments, AFailedWriteKeepsTheOldFileTheTextAndTheState) {
    // The old file is written before any failure is armed, and the typed text is added only
    // afterwards.
    const QString path = encryptedFile(QStringLiteral("keep.sv"), "old " + kMarker, "pw");
    const std::string before = readBytes(path);
    type(kSecretText);
    for (const auto call :
         {FailingFileOps::Call::Write, FailingFileOps::Call::Fsync, FailingFileOps::Call::Rename}) {
        dialogs.clearShown();
        // Each round arms one failing call in turn: write, then fsync, then rename.
        ops.fail(call);
        secretSave(path, QStringLiteral("pw"));
        EXPECT_EQ(dialogs.texts(Kind::Message), std::vector<QString>{kSaveFailed});
        // Comparing with `==` inside `EXPECT_TRUE` keeps gtest from printing the encrypted bytes
        // when the check fails.
        EXPECT_TRUE(readBytes(path) == before);
        EXPECT_EQ(folderEntries(files.path()), QStringList{"keep.sv"});
        EXPECT_TRUE(form->Editor1->Modified());
        EXPECT_EQ(form->windowTitle(), QStringLiteral("ソルヴィン"));
        // Save stays disabled because the failed save left the window without a document name.
        EXPECT_FALSE(form->Save1->isEnabled());
        expectNoPlainCopy();
    }
}

// The password is non-ASCII. The second round opens the same file again and must give the same
// results.
TEST_F(EncryptedDocuments, OpenDecryptsIntoThePaneAndLeavesTheFileAsItWas) {
    const QString path = encryptedFile(QStringLiteral("diary.sv"), kSecretText, "日記");
    const std::string before = readBytes(path);
    form->setLastFolder(QStringLiteral("/last/"));
    for (int round = 0; round < 2; ++round) { // open, then open again with the same password
        dialogs.clearShown();
        secretOpen(path, QStringLiteral("日記"));
        ASSERT_EQ(dialogs.count(Kind::OpenFile), 1u);
        const FileDialogRequest& request = dialogs.shown().front().request;
        EXPECT_EQ(request.title, QStringLiteral("暗号化ﾌｧｲﾙを開く"));
        EXPECT_EQ(request.filter, QStringLiteral("暗号化ファイル(.sv)|*.sv"));
        EXPECT_EQ(request.defaultExt, QStringLiteral("sv"));
        EXPECT_TRUE(request.options & ofFileMustExist);
        EXPECT_TRUE(dialogs.texts(Kind::Message).empty());

        EXPECT_EQ(text(), kSecretText);
        EXPECT_EQ(form->windowTitle(), path);
        EXPECT_EQ(form->applicationTitle(), QStringLiteral("diary.sv"));
        EXPECT_TRUE(form->Save1->isEnabled());
        EXPECT_FALSE(form->Editor1->Modified());
        EXPECT_EQ(form->lastFolder(), QStringLiteral("/last/"));
        EXPECT_FALSE(form->RecentFile1Menu->isVisible());
        // The file kept its encrypted bytes, header time included.
        EXPECT_TRUE(readBytes(path) == before);
        EXPECT_EQ(folderEntries(files.path()), QStringList{"diary.sv"});
    }
}

TEST_F(EncryptedDocuments, TheSavePromptComesFirstAndChoosesTheDialogTitle) {
    const QString path = encryptedFile(QStringLiteral("a.sv"), kSecretText, "pw");
    struct Case {
        DialogAnswer answer;
        const char* openTitle; // nullptr: no open dialog
        bool opened;
    } cases[] = {
        {DialogAnswer::Cancel, nullptr, false},
        {DialogAnswer::Yes, nullptr, false},
        {DialogAnswer::No, "暗号化ﾌｧｲﾙ開く", true},
    };
    for (const Case& c : cases) {
        // `load` leaves Modified false, so it is set by hand to make the save prompt appear.
        form->Editor1->Lines().load("draft");
        form->Editor1->SetModified(true);
        dialogs.clearShown();
        dialogs.answer(c.answer);
        if (c.answer == DialogAnswer::Yes) {
            dialogs.answerFile(std::nullopt); // Save As, cancelled
        } else if (c.answer == DialogAnswer::No) {
            dialogs.answerFile(path);
            dialogs.answerPassword(QStringLiteral("pw"));
        }
        form->SecretOpen->trigger();
        // Zero pending answers proves each queued answer was used. A dialog the command skipped
        // would leave one behind.
        EXPECT_EQ(dialogs.pendingAnswers(), 0u);
        ASSERT_EQ(dialogs.count(Kind::Question), 1u);
        EXPECT_EQ(dialogs.shown().front().text, QStringLiteral("変更されています。保存しますか？"));
        EXPECT_EQ(dialogs.count(Kind::OpenFile), c.openTitle ? 1u : 0u);
        if (c.openTitle) {
            // The dialog opened after "No" uses a different title from the direct open checked
            // earlier. `fromUtf8` converts the narrow literal.
            EXPECT_EQ(dialogs.shown()[1].request.title, QString::fromUtf8(c.openTitle));
        }
        if (c.answer == DialogAnswer::Yes) {
            EXPECT_EQ(dialogs.shown()[1].request.title, QStringLiteral("名前を付けて保存"));
        }
        EXPECT_EQ(text() == kSecretText, c.opened);
    }
}

// Two plain files differ by one byte in length, and the expected message differs between them.
// Neither may be changed by the attempt.
TEST_F(EncryptedDocuments, RefusedOpensLeaveTheFileAndThePaneAlone) {
    const QString secret = encryptedFile(QStringLiteral("s.sv"), kSecretText, "right");
    const QString long44 = at(QStringLiteral("plain44.sv"));
    writeBytes(long44, std::string(44, 'p'));
    const QString short43 = at(QStringLiteral("plain43.sv"));
    writeBytes(short43, std::string(43, 'p'));
    struct Case {
        QString path;
        QString password;
        QString message;
    } cases[] = {
        {secret, QStringLiteral("wrong"), kWrongPassword},
        {secret, QString(), kCannotOpen},
        {long44, QStringLiteral("right"), kWrongPassword},
        {short43, QStringLiteral("right"), kCannotOpen},
    };
    // The pane text and title are set before the loop, and every refused open must leave them as
    // they were.
    form->Editor1->Lines().load("untouched");
    const QStringList entries = folderEntries(files.path());
    for (const Case& c : cases) {
        const std::string before = readBytes(c.path);
        dialogs.clearShown();
        secretOpen(c.path, c.password);
        EXPECT_EQ(dialogs.texts(Kind::Message), std::vector<QString>{c.message});
        EXPECT_TRUE(readBytes(c.path) == before);
        EXPECT_EQ(folderEntries(files.path()), entries);
        EXPECT_EQ(text(), "untouched");
        EXPECT_EQ(form->windowTitle(), QStringLiteral("ソルヴィン"));
    }
    // Cancel ends the command whatever was typed.
    dialogs.clearShown();
    // Cancel with the right password typed shows no message and loads nothing.
    dialogs.answerFile(secret);
    dialogs.answerPassword(QStringLiteral("right"), false);
    form->SecretOpen->trigger();
    EXPECT_TRUE(dialogs.texts(Kind::Message).empty());
    EXPECT_EQ(text(), "untouched");
}

TEST_F(EncryptedDocuments, AFileOfTheEarlierFormIsRewrittenOnceWithTheSameTime) {
    // The earlier-format file is built by hand. It starts with a zeroed header of
    // `kCipherHeaderSize` bytes. The first byte is set, a six-byte tag goes at offset 2 and four
    // time bytes at offset 8. The password is masked from offset 12 onward, and the body is
    // encrypted with `CipherBodyKey`.
    std::string file(kCipherHeaderSize, '\0');
    file[0] = 0x17;
    file.replace(2, 6, "LOCKED");
    file.replace(8, 4, "\x23\x4C\xA5\x58"); // 2024-05-05 09:33:06
    const std::string password = "old";
    for (std::size_t i = 0; i < password.size(); ++i)
        file[12 + i] = static_cast<char>(password[i] ^ kLegacyPasswordMask);
    std::string body = kSecretText;
    CipherBodyKey(password).apply(body.data(), body.size());
    file += body;
    const QString path = at(QStringLiteral("old.sv"));
    writeBytes(path, file);

    secretOpen(path, QStringLiteral("old"));
    EXPECT_EQ(text(), kSecretText);
    const std::string rewritten = readBytes(path);
    // After opening, byte 1 reads 0x01. Offsets 2 to 11 (the tag and the time bytes) and the body
    // are unchanged, and no other file appears.
    EXPECT_EQ(rewritten[1], 0x01);
    EXPECT_EQ(rewritten.substr(2, 10), file.substr(2, 10));
    EXPECT_TRUE(rewritten.substr(kCipherHeaderSize) == body);
    EXPECT_EQ(folderEntries(files.path()), QStringList{"old.sv"});
    EXPECT_TRUE(dialogs.texts(Kind::Message).empty());
}

// --- the automatic backup

TEST_F(EncryptedDocuments, TheSwitchStartsAFreshTenMinuteInterval) {
    // Backup starts off. Switching it on starts `Timer1` at 600000 ms, ten minutes. More than
    // 599000 ms remaining shows that the interval has just begun. Switching off shows in
    // `currentSettings` too.
    EXPECT_FALSE(form->autoBackup());
    form->setAutoBackup(true);
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_EQ(form->Timer1->interval(), 600000);
    EXPECT_GT(form->Timer1->remainingTime(), 599000);
    form->setAutoBackup(false);
    EXPECT_FALSE(form->autoBackup());
    EXPECT_FALSE(form->currentSettings().backup);
}

TEST_F(EncryptedDocuments, ATickWithoutChangesWritesNothing) {
    // Loading leaves the text unmodified, so the tick creates nothing, not even the backup folder.
    form->Editor1->Lines().load(kSecretText);
    form->Timer1Timer();
    EXPECT_FALSE(QFileInfo::exists(backup(QString())));
}

TEST_F(EncryptedDocuments, TheBackupOfANewTextIsEncryptedUnderTheBackupPassword) {
    type(kSecretText);
    form->Timer1Timer();
    // An untitled document is backed up under the default title plus ".sv". It is encrypted under
    // "zulp.", the backup password these tests decrypt with.
    const QString path = backup(QStringLiteral("ソルヴィン.sv"));
    EXPECT_EQ(decrypted(path, "zulp."), kSecretText);
    EXPECT_EQ(modeOf(path), 0600u);
    // The backup folder gets mode 0700 and the backup file 0600.
    EXPECT_EQ(modeOf(backup(QString())), 0700u);
    // The document itself is left as it was.
    EXPECT_TRUE(form->Editor1->Modified());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ソルヴィン"));
    EXPECT_FALSE(form->RecentFile1Menu->isVisible());
    EXPECT_TRUE(dialogs.shown().empty());

    // Each tick writes it again while the changes stay unsaved.
    type("\r\nmore");
    form->Timer1Timer();
    EXPECT_EQ(decrypted(path, "zulp."), kSecretText + "\r\nmore");
}

// Only the last extension is replaced, case-insensitively. A missing extension gets ".sv", and
// ".sv" stays as it is. For example, "/notes/a.txt.txt" becomes "a.txt.sv". Removing the folder
// each round leaves exactly one entry to compare.
TEST_F(EncryptedDocuments, TheBackupIsNamedAfterTheDocument) {
    type(kSecretText);
    const struct {
        QString caption;
        QString backupName;
    } cases[] = {
        {QStringLiteral("/mail/letter.txt"), QStringLiteral("letter.sv")},
        {QStringLiteral("ソルヴィン"), QStringLiteral("ソルヴィン.sv")},
        {QStringLiteral("/notes/memo"), QStringLiteral("memo.sv")},
        {QStringLiteral("/notes/plan.sv"), QStringLiteral("plan.sv")},
        {QStringLiteral("/notes/readme.TXT"), QStringLiteral("readme.sv")},
        {QStringLiteral("/notes/a.txt.txt"), QStringLiteral("a.txt.sv")},
    };
    for (const auto& c : cases) {
        QDir(backup(QString())).removeRecursively();
        form->setWindowTitle(c.caption);
        form->Timer1Timer();
        EXPECT_EQ(folderEntries(backup(QString())), QStringList{c.backupName})
            << c.caption.toStdString();
    }
}

TEST_F(EncryptedDocuments, AnEncryptedDocumentIsBackedUpUnderTheBackupPassword) {
    const QString plan = encryptedFile(QStringLiteral("plan.sv"), kSecretText, "doc");
    secretOpen(plan, QStringLiteral("doc"));
    type("\r\nedited");
    form->Timer1Timer();
    const QString path = backup(QStringLiteral("plan.sv"));
    // The backup does not open with the document's own password, only with the backup password.
    EXPECT_FALSE(decrypted(path, "doc").has_value());
    EXPECT_EQ(decrypted(path, "zulp."), kSecretText + "\r\nedited");

    // It opens through the encrypted open with that password.
    dialogs.answer(DialogAnswer::No);
    secretOpen(path, QStringLiteral("zulp."));
    EXPECT_EQ(text(), kSecretText + "\r\nedited");
    EXPECT_EQ(form->windowTitle(), path);
}

TEST_F(EncryptedDocuments, ADeletedBackupFolderIsMadeAgain) {
    type(kSecretText);
    form->Timer1Timer();
    // The next tick must create the folder again before it can write the backup.
    ASSERT_TRUE(QDir(backup(QString())).removeRecursively());
    form->Timer1Timer();
    EXPECT_EQ(decrypted(backup(QStringLiteral("ソルヴィン.sv")), "zulp."), kSecretText);
}

// The first tick leaves a good backup. Each later failing tick must show the message, keep that
// backup byte for byte, and add no entry.
TEST_F(EncryptedDocuments, AFailedBackupKeepsThePreviousOneAndSaysSo) {
    type("first " + kMarker);
    form->Timer1Timer();
    const QString path = backup(QStringLiteral("ソルヴィン.sv"));
    const std::string before = readBytes(path);
    type(" second");
    for (const auto call :
         {FailingFileOps::Call::Write, FailingFileOps::Call::Fsync, FailingFileOps::Call::Rename}) {
        dialogs.clearShown();
        ops.fail(call);
        form->Timer1Timer();
        EXPECT_EQ(dialogs.texts(Kind::Message), std::vector<QString>{kBackupFailed});
        EXPECT_TRUE(readBytes(path) == before);
        EXPECT_EQ(folderEntries(backup(QString())), QStringList{"ソルヴィン.sv"});
        expectNoPlainCopy();
    }
    EXPECT_TRUE(form->Editor1->Modified());
}

// A user whose password dialog stays open across a timer tick.
class TickDuringPassword : public ScriptedUserDialogs {
public:
    TForm1* form = nullptr;
    // A tick runs while the password is being asked, and only then is the queued answer handed
    // out.
    PasswordAnswer askPassword() override {
        form->Timer1Timer();
        return ScriptedUserDialogs::askPassword();
    }
};

TEST_F(EncryptedDocuments, ATickWhileAnotherCommandsDialogIsOpenWritesItsOwnFileOnly) {
    // This window uses its own dialog user instead of the fixture's form, so the tick can reach it
    // through `user.form`.
    TickDuringPassword user;
    TForm1 window(user, program.environment());
    user.form = &window;
    window.Editor1->Lines().load(kSecretText);
    // Modified is set after `load` so the tick has changes to back up.
    window.Editor1->SetModified(true);
    user.answerFile(at(QStringLiteral("doc.sv")));
    user.answerPassword(QStringLiteral("pw"));
    window.SecretSave->trigger();
    // The tick wrote the untitled backup, and the save still wrote `doc.sv` under its own
    // password. The window then shows the saved state.
    EXPECT_EQ(decrypted(backup(QStringLiteral("ソルヴィン.sv")), "zulp."), kSecretText);
    EXPECT_EQ(decrypted(at(QStringLiteral("doc.sv")), "pw"), kSecretText);
    EXPECT_FALSE(window.Editor1->Modified());
    EXPECT_EQ(window.windowTitle(), at(QStringLiteral("doc.sv")));
}

} // namespace
} // namespace sorvin
