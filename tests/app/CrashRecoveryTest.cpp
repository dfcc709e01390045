// Recovery after a crash: a run killed with SIGKILL leaves its marker, and the
// next start offers the backups written during that run; a clean exit does not.
#include "AppTestSupport.h"

#include "../support/ChildProcess.h"
#include "crypto/EncryptedFile.h"
#include "editor/widget/TEditor.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sorvin {
namespace {

const QString kQuestion =
    QStringLiteral("前回正常に終了しなかったため、自動バックアップが残っています。開きますか？");

bool asked(const ScriptedUserDialogs& dialogs) {
    for (const auto& shown : dialogs.shown())
        if (shown.kind == ScriptedUserDialogs::Kind::Question && shown.text == kQuestion)
            return true;
    return false;
}

// A backup as the ten-minute tick writes it, under the default backup password.
void writeBackup(const QString& path, const std::string& text, const std::string& password) {
    writeEncryptedFile(QFile::encodeName(path).toStdString(), text, password, 0, 0600);
}

int markers(const QString& backupFolder) {
    return static_cast<int>(
        QDir(backupFolder + QStringLiteral(".runs")).entryList(QDir::Files).size());
}

TEST(CrashRecoveryTest, aKilledRunsBackupIsOfferedAndOpened) {
    test::ProgramFolder program;
    // The real program, in a program folder of its own so that its files land there.
    ASSERT_TRUE(QFile::copy(QStringLiteral(SORVIN_EXECUTABLE), program.executable()));
    const QString backups = program.folder() + QStringLiteral("backup/");
    std::string password;
    {
        ScriptedUserDialogs dialogs;
        password = program.makeForm(dialogs)->backupPassword();
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    test::ChildProcess run({program.executable().toStdString()});
    ASSERT_TRUE(run.started());
    for (int i = 0; i < 300 && markers(backups) == 0; ++i)
        QThread::msleep(50);
    ASSERT_EQ(markers(backups), 1) << "the program never marked its run";
    writeBackup(backups + QStringLiteral("plan.sv"), "draft written before the crash\r\n",
                password);
    run.kill();
    run.wait();

    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    dialogs.answer(DialogAnswer::Yes);
    form->offerCrashRecovery();
    EXPECT_TRUE(asked(dialogs));
    EXPECT_EQ(form->Editor1->Lines().wholeText(), "draft written before the crash\r\n");
    EXPECT_EQ(form->windowTitle(), backups + QStringLiteral("plan.sv"));
    // The killed run's marker is gone; this run has its own.
    EXPECT_EQ(markers(backups), 1);
    form->FormDestroy();
    EXPECT_EQ(markers(backups), 0);
}

TEST(CrashRecoveryTest, aCleanExitOrARunningInstanceOffersNothing) {
    test::ProgramFolder program;
    const QString backups = program.folder() + QStringLiteral("backup/");
    {
        ScriptedUserDialogs dialogs;
        auto first = program.makeForm(dialogs);
        first->offerCrashRecovery();
        writeBackup(backups + QStringLiteral("a.sv"), "x", first->backupPassword());
        // A second instance while the first still runs: nothing to recover.
        ScriptedUserDialogs secondDialogs;
        auto second = program.makeForm(secondDialogs);
        second->offerCrashRecovery();
        EXPECT_FALSE(asked(secondDialogs));
        second->FormDestroy();
        first->FormDestroy();
    }
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    form->offerCrashRecovery();
    EXPECT_FALSE(asked(dialogs));
    EXPECT_EQ(form->Editor1->Lines().wholeText(), "");
}

TEST(CrashRecoveryTest, aStaleMarkerWithoutNewerBackupsOffersNothing) {
    test::ProgramFolder program;
    const QString backups = program.folder() + QStringLiteral("backup/");
    QDir().mkpath(backups + QStringLiteral(".runs"));
    // An old backup, then a run that died (a process id that cannot be running).
    writeBackup(backups + QStringLiteral("old.sv"), "old", "pw");
    QFile old(backups + QStringLiteral("old.sv"));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    old.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    old.close();
    QFile marker(backups + QStringLiteral(".runs/999999999"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("12345");
    marker.close();

    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    form->offerCrashRecovery();
    EXPECT_FALSE(asked(dialogs));
    EXPECT_EQ(markers(backups), 1); // the stale one went, this run's came
}

} // namespace
} // namespace sorvin
