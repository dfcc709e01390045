// The plain-text commands as the user meets them: through the menus, with a
// scripted user answering the boxes and dialogs.
#include "AppTestSupport.h"

#include "../support/ChildProcess.h"
#include "../support/ReadOnlyFolder.h"
#include "app/PaneWrapWidth.h"
#include "editor/widget/TEditor.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

namespace sorvin {
namespace {

using test::readBytes;
using test::writeBytes;
using Kind = ScriptedUserDialogs::Kind;

class DocumentCommands : public ::testing::Test {
protected:
    void SetUp() override {
        form = program.makeForm(dialogs);
        ASSERT_TRUE(files.isValid());
    }

    // A file in the test's own folder with the given bytes.
    QString file(const QString& name, const std::string& bytes) {
        const QString path = files.path() + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).path());
        writeBytes(path, bytes);
        return path;
    }
    std::string text() const { return form->Editor1->Lines().wholeText(); }
    void type(const std::string& bytes) {
        form->Editor1->SetSelStart(form->Editor1->TextLength());
        form->Editor1->SetSelText(bytes);
    }
    void open(const QString& path) {
        dialogs.answerFile(path);
        form->Open1->trigger();
    }
    QStringList recent() const {
        QStringList out;
        for (QAction* item : form->RecentFileMenu)
            out << (item->isVisible() ? item->text() : QStringLiteral("-"));
        return out;
    }

    test::ProgramFolder program;
    ScriptedUserDialogs dialogs;
    std::unique_ptr<TForm1> form;
    QTemporaryDir files;
};

TEST_F(DocumentCommands, SavingANewDocumentAsksForANameAndRecordsIt) {
    type("Dear friend\r\n");
    dialogs.answerFile(files.path() + QStringLiteral("/letter.txt"));
    form->ToolButtonSave->click();

    ASSERT_EQ(dialogs.count(Kind::SaveFile), 1u);
    const FileDialogRequest& request = dialogs.shown().back().request;
    EXPECT_EQ(request.title, QStringLiteral("名前を付けて保存"));
    EXPECT_EQ(request.filter, QStringLiteral("テキストファイル(.txt)|*.txt|全てのファイル|*.*"));
    EXPECT_EQ(request.defaultExt, QStringLiteral("txt"));
    EXPECT_TRUE(request.options & ofOverwritePrompt);

    const QString path = files.path() + QStringLiteral("/letter.txt");
    EXPECT_EQ(readBytes(path), "Dear friend\r\n");
    EXPECT_EQ(form->windowTitle(), path);
    EXPECT_EQ(form->applicationTitle(), QStringLiteral("letter.txt"));
    EXPECT_EQ(form->lastFolder(), files.path() + QLatin1Char('/'));
    EXPECT_TRUE(form->Save1->isEnabled());
    EXPECT_FALSE(form->Editor1->Modified());
    EXPECT_EQ(recent().front(), QStringLiteral("&1 ") + path);

    // Save again: no dialog, the same file, the list unchanged.
    type("more");
    form->Save1->trigger();
    EXPECT_EQ(dialogs.count(Kind::SaveFile), 1u);
    EXPECT_EQ(readBytes(path), "Dear friend\r\nmore");
    EXPECT_EQ(recent()[1], QStringLiteral("-"));
}

TEST_F(DocumentCommands, OpenLoadsWithTheLineEndRulesAndSaveWritesCrLf) {
    struct Case {
        std::string file;
        std::string shown;
    } cases[] = {
        {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd"}, // mixed line ends, no final one
        {"top\r\n\x1A"
         "kept\r\n",
         "top\r\n\x1A"
         "kept\r\n"},                                     // a 0x1A inside the text is a character
        {"end\r\n\x1A", "end\r\n"},                       // a last 0x1A is an end-of-file mark
        {"\x95\x5C\x8E\xA6\r\n", "\x95\x5C\x8E\xA6\r\n"}, // a final line end stays
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString path = file(QStringLiteral("in%1.txt").arg(n++), c.file);
        open(path);
        EXPECT_EQ(text(), c.shown);
        EXPECT_EQ(form->windowTitle(), path);
        EXPECT_FALSE(form->Editor1->Modified());
        EXPECT_FALSE(form->Editor1->CanUndo());
        form->Editor1->SetModified(true);
        form->Save1->trigger();
        EXPECT_EQ(readBytes(path), c.shown);
    }
    const FileDialogRequest& request = dialogs.shown().front().request;
    EXPECT_EQ(request.title, QStringLiteral("ファイルを開く"));
    EXPECT_TRUE(request.options & ofFileMustExist);
}

// The unsaved-changes prompt, as each command uses it.
TEST_F(DocumentCommands, EveryCommandAsksBeforeReplacingChangedText) {
    const QString other = file(QStringLiteral("other.txt"), "other");
    form->RegistFileNameToHistory(other);
    struct Case {
        const char* what;
        std::function<void()> command;
        DialogAnswer answer;
        bool replaced; // the text was replaced by other.txt / emptied
    } cases[] = {
        {"New, Cancel", [&] { form->New1->trigger(); }, DialogAnswer::Cancel, false},
        {"New, No", [&] { form->New1->trigger(); }, DialogAnswer::No, true},
        {"Open, Cancel", [&] { form->Open1->trigger(); }, DialogAnswer::Cancel, false},
        {"Open, No",
         [&] {
             dialogs.answerFile(other);
             form->Open1->trigger();
         },
         DialogAnswer::No, true},
        {"recent, Cancel", [&] { form->RecentFile1Menu->trigger(); }, DialogAnswer::Cancel, false},
        {"recent, No", [&] { form->RecentFile1Menu->trigger(); }, DialogAnswer::No, true},
    };
    for (const auto& c : cases) {
        form->Editor1->Lines().load("draft");
        form->Editor1->SetModified(true);
        dialogs.answer(c.answer);
        c.command();
        EXPECT_EQ(text() != "draft", c.replaced) << c.what;
        EXPECT_EQ(form->Editor1->Modified(), !c.replaced) << c.what;
        EXPECT_EQ(dialogs.pendingAnswers(), 0u) << c.what;
    }
}

TEST_F(DocumentCommands, YesSavesAsAndTheCommandStopsThere) {
    const QString other = file(QStringLiteral("other.txt"), "other");
    const QString saved = files.path() + QStringLiteral("/saved.txt");
    form->RegistFileNameToHistory(other);

    // Open, Yes, Save As cancelled: no open dialog follows, the text stays changed.
    type("draft");
    dialogs.answer(DialogAnswer::Yes);
    dialogs.answerFile(std::nullopt);
    form->Open1->trigger();
    EXPECT_EQ(dialogs.count(Kind::OpenFile), 0u);
    EXPECT_EQ(text(), "draft");
    EXPECT_TRUE(form->Editor1->Modified());

    // A recent file, Yes, Save As completed: the entry is not opened, the saved
    // file becomes entry 1.
    dialogs.answer(DialogAnswer::Yes);
    dialogs.answerFile(saved);
    form->RecentFile1Menu->trigger();
    EXPECT_EQ(text(), "draft");
    EXPECT_EQ(readBytes(saved), "draft");
    EXPECT_EQ(form->windowTitle(), saved);
    EXPECT_EQ(recent().mid(0, 2), (QStringList{"&1 " + saved, "&2 " + other}));

    // New, Yes, Save As completed: the text stays under its new name.
    type(" again");
    const QString second = files.path() + QStringLiteral("/second.txt");
    dialogs.answer(DialogAnswer::Yes);
    dialogs.answerFile(second);
    form->New1->trigger();
    EXPECT_EQ(text(), "draft again");
    EXPECT_EQ(form->windowTitle(), second);
    EXPECT_FALSE(form->Editor1->Modified());
}

TEST_F(DocumentCommands, CancellingTheOpenDialogChangesNothing) {
    type("first line\r\nsecond");
    dialogs.answer(DialogAnswer::No);
    dialogs.answerFile(std::nullopt);
    form->Open1->trigger();
    EXPECT_EQ(text(), "first line\r\nsecond");
    EXPECT_TRUE(form->Editor1->Modified());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ソルヴィン"));
    // ColReform put the caret at the start of its line.
    EXPECT_EQ(form->Editor1->SelStart(), 12);
}

TEST_F(DocumentCommands, TheEncryptedExtensionIsExactlyLowerCaseSv) {
    const QString upper = file(QStringLiteral("memo.SV"), "plain");
    open(upper);
    EXPECT_EQ(recent().front(), QStringLiteral("&1 ") + upper);
    type(" text");
    form->Save1->trigger();
    EXPECT_EQ(readBytes(upper), "plain text");

    // A ".sv" file opened here is shown byte for byte, stays out of the list, and
    // Save hands it to the encrypted save instead of writing it as plain text.
    const QString secret = file(QStringLiteral("memo.sv"), "\x17\x01LOCKED....");
    open(secret);
    EXPECT_EQ(text(), "\x17\x01LOCKED....");
    EXPECT_EQ(recent().front(), QStringLiteral("&1 ") + upper);
    type("x");
    form->Save1->trigger();
    EXPECT_EQ(readBytes(secret), "\x17\x01LOCKED....");
    ASSERT_EQ(dialogs.count(Kind::SaveFile), 1u);
    EXPECT_EQ(dialogs.shown().back().request.title, QStringLiteral("暗号化保存"));

    // Save As to a ".sv" name goes to the encrypted save too.
    dialogs.answerFile(files.path() + QStringLiteral("/new.sv"));
    form->SaveAs1->trigger();
    EXPECT_FALSE(QFileInfo::exists(files.path() + QStringLiteral("/new.sv")));
}

TEST_F(DocumentCommands, SaveAfterTheFileWasDeletedAsksForAName) {
    const QString path = file(QStringLiteral("gone.txt"), "text");
    open(path);
    QFile::remove(path);
    type("!");
    dialogs.answerFile(std::nullopt);
    form->Save1->trigger();
    EXPECT_EQ(dialogs.count(Kind::SaveFile), 1u);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(form->Editor1->Modified());
}

// A file that fills more than the pane is wrapped once, at the width that leaves
// room for the scroll bar it brings: never first at the width of the empty pane.
TEST_F(DocumentCommands, OpeningABigFileWrapsItOnceAtThePanesWidth) {
    std::string bytes;
    for (int i = 0; i < 400; ++i)
        bytes += std::string(120, 'a') + "\r\n";
    const QString path = file(QStringLiteral("big.txt"), bytes);
    // A window that stands, so that every layout pass gives the pane its real size.
    form->resize(900, 700);
    form->show();
    QCoreApplication::processEvents();
    form->ColReform();
    ASSERT_EQ(form->Editor1->ScrollBars(), TScrollStyle::ssNone);
    // The scroll bar takes columns: the empty pane's width is another one.
    const int emptyPaneWidth = paneWrapWidth(form->Editor1->VisibleColumns());
    std::vector<int> widthsOfTheNewText;
    QObject::connect(form->Editor1, &TEditor::RowsChanged, [&] {
        if (form->Editor1->TextLength() > 0)
            widthsOfTheNewText.push_back(form->Editor1->WrapByte());
    });
    open(path);
    EXPECT_EQ(form->Editor1->ScrollBars(), TScrollStyle::ssVertical);
    EXPECT_EQ(form->Editor1->WrapByte(), paneWrapWidth(form->Editor1->VisibleColumns()));
    ASSERT_NE(form->Editor1->WrapByte(), emptyPaneWidth);
    EXPECT_EQ(widthsOfTheNewText, std::vector<int>{form->Editor1->WrapByte()});
}

TEST_F(DocumentCommands, AFailedLoadKeepsTheTextAndTheDocumentState) {
    const QString first = file(QStringLiteral("first.txt"), "first");
    open(first);
    type(" edited");
    const QString folder = files.path() + QStringLiteral("/a-folder");
    QDir().mkpath(folder);
    dialogs.answer(DialogAnswer::No);
    open(folder); // exists, but cannot be read as a file
    EXPECT_EQ(dialogs.texts(Kind::Error),
              (std::vector<QString>{"ファイル " + folder + " は開けません"}));
    EXPECT_EQ(text(), "first edited");
    EXPECT_TRUE(form->Editor1->Modified());
    EXPECT_EQ(form->windowTitle(), first);
    EXPECT_EQ(form->lastFolder(), files.path() + QLatin1Char('/'));
    EXPECT_EQ(recent()[1], QStringLiteral("-"));
    // Save still writes what the user sees, to the file the caption names.
    form->Save1->trigger();
    EXPECT_EQ(readBytes(first), "first edited");
}

TEST_F(DocumentCommands, AFailedSaveLeavesTheOldFileAndTheStateAlone) {
    const QString path = file(QStringLiteral("keep.txt"), "old content");
    ::chmod(QFile::encodeName(path).constData(), 0640);
    open(path);
    type(" and new");
    // Save As into a folder that does not exist: nothing changes.
    dialogs.answerFile(files.path() + QStringLiteral("/missing/x.txt"));
    form->SaveAs1->trigger();
    EXPECT_EQ(dialogs.texts(Kind::Error).back(),
              "ファイル " + files.path() + "/missing/x.txt を作成できません");
    EXPECT_EQ(form->windowTitle(), path);
    EXPECT_TRUE(form->Editor1->Modified());
    EXPECT_EQ(recent()[1], QStringLiteral("-"));
    // A good save keeps the file's permissions.
    form->Save1->trigger();
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(DocumentCommands, AFullFileSystemLeavesTheOldFileWhole) {
    const QString mount = files.path() + QStringLiteral("/small");
    QDir().mkpath(mount);
    if (::mount("tmpfs", QFile::encodeName(mount).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    const QString path = mount + QStringLiteral("/mail.txt");
    writeBytes(path, "short mail");
    open(path);
    type(std::string(300000, 'x'));
    form->Save1->trigger();
    EXPECT_EQ(dialogs.texts(Kind::Error).back(), QStringLiteral("ストリームへの書き込みエラー"));
    EXPECT_EQ(readBytes(path), "short mail");
    EXPECT_TRUE(form->Editor1->Modified());
    EXPECT_EQ(QDir(mount).entryList(QDir::Files).size(), 1);
    ::umount(QFile::encodeName(mount).constData());
}

TEST_F(DocumentCommands, SavingIntoAReadOnlyFolderLeavesTheOldFileWhole) {
    // A read-only mount refuses even the superuser, unlike permission bits.
    const QString folder = files.path() + QStringLiteral("/locked");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/mail.txt");
    writeBytes(path, "old mail");
    test::ReadOnlyFolder readOnly(QFile::encodeName(folder).toStdString());
    if (!readOnly.failure().empty())
        GTEST_SKIP() << readOnly.failure();
    open(path);
    type(" changed");
    form->Save1->trigger();
    EXPECT_EQ(dialogs.texts(Kind::Error).back(), "ファイル " + path + " を作成できません");
    EXPECT_EQ(readBytes(path), "old mail");
    EXPECT_TRUE(form->Editor1->Modified());
}

TEST_F(DocumentCommands, ADoubleByteFolderNameSplitsAtTheRealSeparator) {
    const QString path = file(QStringLiteral("表示/memo.txt"), "x");
    open(path);
    EXPECT_EQ(form->lastFolder(), files.path() + QStringLiteral("/表示/"));
    EXPECT_EQ(form->applicationTitle(), QStringLiteral("memo.txt"));
    EXPECT_EQ(dialogs.shown().back().request.folder, QString()); // first dialog: no folder yet
    dialogs.answerFile(std::nullopt);
    form->Open1->trigger();
    EXPECT_EQ(dialogs.shown().back().request.folder, files.path() + QStringLiteral("/表示/"));
}

TEST_F(DocumentCommands, TheHistoryKeepsTheFiveLatestFilesNewestFirst) {
    QStringList paths;
    for (int i = 1; i <= 6; ++i)
        paths << file(QStringLiteral("f%1.txt").arg(i), std::to_string(i));
    for (const QString& p : paths)
        open(p);
    auto caption = [&](int n, int file) { return QStringLiteral("&%1 ").arg(n) + paths[file - 1]; };
    EXPECT_EQ(recent(), (QStringList{caption(1, 6), caption(2, 5), caption(3, 4), caption(4, 3),
                                     caption(5, 2)}));

    // The third entry reopened moves to the top; the fourth and fifth stay.
    form->RecentFile3Menu->trigger();
    EXPECT_EQ(text(), "4");
    EXPECT_EQ(form->windowTitle(), paths[3]);
    EXPECT_EQ(recent(), (QStringList{caption(1, 4), caption(2, 6), caption(3, 5), caption(4, 3),
                                     caption(5, 2)}));

    // The first entry again: nothing moves.
    form->RecentFile1Menu->trigger();
    EXPECT_EQ(recent()[0], caption(1, 4));
    EXPECT_EQ(recent()[1], caption(2, 6));

    // An entry whose file was deleted: no message, the text and the list stay.
    QFile::remove(paths[1]);
    form->RecentFile5Menu->trigger();
    EXPECT_EQ(text(), "4");
    EXPECT_EQ(recent()[4], caption(5, 2));
    EXPECT_EQ(dialogs.count(Kind::Error), 0u);
}

TEST_F(DocumentCommands, HistoryPathsKeepTheirCaseAndAmpersands) {
    const QString path = file(QStringLiteral("Mail & Notes/Memo.TXT"), "m");
    open(path);
    EXPECT_EQ(form->RecentFile1Menu->text(),
              QStringLiteral("&1 ") + files.path() + QStringLiteral("/Mail && Notes/Memo.TXT"));
    form->New1->trigger();
    form->RecentFile1Menu->trigger();
    EXPECT_EQ(form->windowTitle(), path);
    EXPECT_EQ(text(), "m");
    EXPECT_EQ(recent()[1], QStringLiteral("-")); // a single entry
}

} // namespace
} // namespace sorvin

namespace sorvin {
namespace {

// The store's gap sits where the last edit was; saving must write the text on
// both sides of it.
TEST_F(DocumentCommands, ASaveAfterAnEditInTheMiddleOfALargeTextWritesEveryByte) {
    std::string original;
    for (int i = 0; original.size() < (std::size_t{3} << 20); ++i)
        original += "line " + std::to_string(i) + " \x95\x5C\x8E\xA6\r\n";
    const QString path = file(QStringLiteral("large.txt"), original);
    open(path);
    const std::size_t middle = original.find("\r\n", original.size() / 2) + 2;
    form->Editor1->SetSelStart(static_cast<std::ptrdiff_t>(middle));
    form->Editor1->SetSelText("inserted\r\n");
    form->Save1->trigger();
    const std::string expected =
        original.substr(0, middle) + "inserted\r\n" + original.substr(middle);
    EXPECT_TRUE(readBytes(path) == expected);
    EXPECT_FALSE(form->Editor1->Modified());
}

// Root passes every permission check, so the save runs in a child process
// under an ordinary user.
TEST_F(DocumentCommands, AFileWithoutWritePermissionIsNotReplaced) {
    uid_t uid = 0;
    gid_t gid = 0;
    ASSERT_TRUE(test::nobodyIds(uid, gid));
    const QString path = file(QStringLiteral("protected.txt"), "protected");
    const QByteArray folder = QFile::encodeName(files.path());
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::chmod(native.constData(), 0444), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.constData(), uid, gid), 0);
        ASSERT_EQ(::chown(native.constData(), uid, gid), 0);
    }
    open(path);
    type(" changed");
    const QString refusal = "ファイル " + path + " を作成できません";
    for (const bool saveAs : {false, true}) {
        const int outcome = test::runAsNobody([&] {
            if (saveAs) {
                dialogs.answerFile(path);
                form->SaveAs1->trigger();
            } else {
                form->Save1->trigger();
            }
            const auto errors = dialogs.texts(Kind::Error);
            return !errors.empty() && errors.back() == refusal && form->Editor1->Modified() ? 0 : 1;
        });
        EXPECT_EQ(outcome, 0) << (saveAs ? "Save As" : "Save");
        EXPECT_EQ(readBytes(path), "protected");
        EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("protected.txt")});
    }
}

} // namespace
} // namespace sorvin

namespace sorvin {
namespace {

// The window system builds the title it shows from the window's title and the
// application display name, which it appends; the file name belongs in the
// icon text, which the desktop shows for the taskbar entry.
TEST_F(DocumentCommands, TheCaptionIsThePathExactlyAndTheFileNameIsTheIconText) {
    form->show();
    const QString a = file(QStringLiteral("a.txt"), "a");
    const QString b = file(QStringLiteral("b.txt"), "b");
    struct Step {
        std::function<void()> command;
        QString caption;
        QString title;
    } steps[] = {
        {[&] { open(a); }, a, QStringLiteral("a.txt")},
        {[&] { open(b); }, b, QStringLiteral("b.txt")},
        {[&] { form->New1->trigger(); }, QStringLiteral("ソルヴィン"),
         QStringLiteral("新規ファイル")},
    };
    for (const Step& step : steps) {
        step.command();
        ASSERT_NE(form->windowHandle(), nullptr);
        EXPECT_EQ(form->windowHandle()->title(), step.caption);
        EXPECT_EQ(form->windowIconText(), step.title);
        EXPECT_EQ(form->applicationTitle(), step.title);
        for (const QString& name :
             {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("新規ファイル")})
            EXPECT_FALSE(QGuiApplication::applicationDisplayName().contains(name));
    }
}

} // namespace
} // namespace sorvin
