/*
 * Checks where the program puts its settings, signature and backup files. chooseProgramFiles works
 * only from the ProgramFolderFacts it is given, so the table cases feed it made-up paths and
 * environment values. ProgramFolderFacts::current gathers the real facts, and createPrivateFolder
 * makes the folders with owner-only modes. When the executable's folder is writable, everything
 * sits beside the program. Otherwise absolute XDG config and state folders are used, or their
 * defaults under home.
 */
#include "app/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sorvin {
namespace {

// One table row: the facts given to chooseProgramFiles, then the paths it is expected to choose.
struct FolderCase {
    const char* name;
    const char* executable;
    bool writable;
    const char* xdgConfigHome;
    const char* xdgStateHome;
    // Expected: the settings and signature folder, the settings file's name, the backup folder.
    const char* folder;
    const char* settingsName;
    const char* backupFolder;
};

const FolderCase kFolderCases[] = {
    {"writable folder keeps everything beside the program", "/home/u/sorvin/Sorvin", true,
     "/home/u/cfg", "/home/u/st", "/home/u/sorvin/", "Sorvin.ini", "/home/u/sorvin/backup/"},
    {"an extension of the executable is replaced", "/opt/v1.2/Sorvin.exe", true, "", "",
     "/opt/v1.2/", "Sorvin.ini", "/opt/v1.2/backup/"},
    {"a dot in a folder name is no extension", "/opt/v1.2/Sorvin", true, "", "", "/opt/v1.2/",
     "Sorvin.ini", "/opt/v1.2/backup/"},
    {"read-only folder, XDG variables set", "/usr/bin/Sorvin", false, "/home/u/cfg",
     "/home/u/st", "/home/u/cfg/sorvin/", "Sorvin.ini", "/home/u/st/sorvin/backup/"},
    {"read-only folder, XDG variables unset", "/usr/bin/Sorvin", false, "", "",
     "/home/u/.config/sorvin/", "Sorvin.ini", "/home/u/.local/state/sorvin/backup/"},
    {"read-only folder, only the state variable set", "/usr/bin/Sorvin", false, "",
     "/var/tmp/st/", "/home/u/.config/sorvin/", "Sorvin.ini", "/var/tmp/st/sorvin/backup/"},
    {"relative XDG variables are ignored", "/usr/bin/Sorvin", false, "cfg", "./st",
     "/home/u/.config/sorvin/", "Sorvin.ini", "/home/u/.local/state/sorvin/backup/"},
    {"an installed copy under another name keeps its name", "/usr/local/bin/Sorvin2", false,
     "/c", "/s", "/c/sorvin/", "Sorvin2.ini", "/s/sorvin/backup/"},
};

// Every case uses /home/u as home, so the default folders in the expectations are built on it.
TEST(ProgramFolderTest, choosesTheFolderOfEachFile) {
    for (const FolderCase& c : kFolderCases) {
        SCOPED_TRACE(c.name);
        ProgramFolderFacts facts;
        facts.executablePath = QString::fromUtf8(c.executable);
        facts.executableFolderWritable = c.writable;
        facts.xdgConfigHome = QString::fromUtf8(c.xdgConfigHome);
        facts.xdgStateHome = QString::fromUtf8(c.xdgStateHome);
        facts.home = QStringLiteral("/home/u");
        const ProgramFiles files = chooseProgramFiles(facts);
        const QString folder = QString::fromUtf8(c.folder);
        EXPECT_EQ(files.folder, folder);
        EXPECT_EQ(files.settingsFile, folder + QString::fromUtf8(c.settingsName));
        // In every case the signature file sits in the settings folder under a fixed name,
        // whatever the executable is called.
        EXPECT_EQ(files.signatureFile, folder + QStringLiteral("SorvSigh.txt"));
        EXPECT_EQ(files.backupFolder, QString::fromUtf8(c.backupFolder));
    }
}

TEST(ProgramFolderTest, theFactsComeFromTheFolderAndTheEnvironment) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Changes the process environment; XDG_CONFIG_HOME is unset again below, and XDG_STATE_HOME is
    // left unset.
    qputenv("XDG_CONFIG_HOME", "/x/config");
    qunsetenv("XDG_STATE_HOME");
    const ProgramFolderFacts facts =
        ProgramFolderFacts::current(dir.path() + QStringLiteral("/Sorvin"));
    EXPECT_TRUE(facts.executableFolderWritable);
    EXPECT_EQ(facts.xdgConfigHome, QStringLiteral("/x/config"));
    EXPECT_TRUE(facts.xdgStateHome.isEmpty());
    EXPECT_EQ(facts.home, QDir::homePath());
    qunsetenv("XDG_CONFIG_HOME");
    // A folder that does not exist counts as not writable.
    EXPECT_FALSE(ProgramFolderFacts::current(dir.path() + QStringLiteral("/missing/Sorvin"))
                     .executableFolderWritable);
}

TEST(ProgramFolderTest, newFoldersAreOpenToTheUserAloneAndOldOnesKeepTheirMode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shared = dir.path() + QStringLiteral("/shared");
    ASSERT_TRUE(QDir().mkdir(shared));
    // Gives the existing folder a mode of 0755, which the folders created inside it must not copy.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0755), 0);
    // The trailing slash is accepted, and all three missing levels are created.
    ASSERT_TRUE(createPrivateFolder(shared + QStringLiteral("/state/sorvin/backup/")));
    auto mode = [](const QString& path) {
        struct stat st {};
        // Masking with 07777 keeps only the permission and special bits; a failed stat gives 0.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    EXPECT_EQ(mode(shared), 0755u);
    for (const char* made : {"/state", "/state/sorvin", "/state/sorvin/backup"})
        EXPECT_EQ(mode(shared + QString::fromUtf8(made)), 0700u) << made;
    // Calling again on folders that exist, without the trailing slash, still succeeds.
    EXPECT_TRUE(createPrivateFolder(shared + QStringLiteral("/state/sorvin/backup")));

    // A file where a folder should be.
    QFile blocker(dir.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(createPrivateFolder(blocker.fileName()));
    // A path below a plain file cannot be created either.
    EXPECT_FALSE(createPrivateFolder(blocker.fileName() + QStringLiteral("/sorvin")));
}

} // namespace
} // namespace sorvin
