#include "app/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvin {
namespace {

const QString kSettingsExtension = QStringLiteral(".ini");
const QString kSignatureName = QStringLiteral("SorvSigh.txt");
const QString kBackupName = QStringLiteral("backup/");
const QString kOwnFolderName = QStringLiteral("sorvin/");

// The settings file is named after the executable: "Sorvin" keeps "Sorvin.ini"
// also when it lives in the user's configuration folder.
QString settingsFileName(const QString& executablePath) {
    const QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot >= 0 ? name.left(dot) : name) + kSettingsExtension;
}

// An XDG base folder: the variable when it holds an absolute path (a relative
// one is invalid and ignored), else the default below the home folder.
QString xdgBase(const QString& variable, const QString& home, const QString& fallback) {
    const QString base = QDir::isAbsolutePath(variable) ? variable : home + fallback;
    return QDir::cleanPath(base) + QLatin1Char('/');
}

} // namespace

QString executableFolder(const QString& executablePath) {
    return executablePath.left(executablePath.lastIndexOf(QLatin1Char('/')) + 1);
}

ProgramFolderFacts ProgramFolderFacts::current(const QString& executablePath) {
    ProgramFolderFacts facts;
    facts.executablePath = executablePath;
    const QByteArray folder = QFile::encodeName(executableFolder(executablePath));
    facts.executableFolderWritable = ::access(folder.constData(), W_OK) == 0;
    facts.xdgConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    facts.xdgStateHome = qEnvironmentVariable("XDG_STATE_HOME");
    facts.home = QDir::homePath();
    return facts;
}

ProgramFiles programFilesBeside(const QString& executablePath) {
    ProgramFiles files;
    files.folder = executableFolder(executablePath);
    files.settingsFile = files.folder + settingsFileName(executablePath);
    files.signatureFile = files.folder + kSignatureName;
    files.backupFolder = files.folder + kBackupName;
    return files;
}

ProgramFiles chooseProgramFiles(const ProgramFolderFacts& facts) {
    if (facts.executableFolderWritable)
        return programFilesBeside(facts.executablePath);
    ProgramFiles files;
    files.folder =
        xdgBase(facts.xdgConfigHome, facts.home, QStringLiteral("/.config")) + kOwnFolderName;
    files.settingsFile = files.folder + settingsFileName(facts.executablePath);
    files.signatureFile = files.folder + kSignatureName;
    files.backupFolder = xdgBase(facts.xdgStateHome, facts.home, QStringLiteral("/.local/state")) +
                         kOwnFolderName + kBackupName;
    return files;
}

bool createPrivateFolder(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    // Parents first, so that each folder made here gets the private mode itself.
    qsizetype next = clean.indexOf(QLatin1Char('/'), 1);
    for (;;) {
        const QString part = next < 0 ? clean : clean.left(next);
        const QByteArray native = QFile::encodeName(part);
        if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST)
            return false;
        if (next < 0)
            break;
        next = clean.indexOf(QLatin1Char('/'), next + 1);
    }
    return QFileInfo(clean).isDir();
}

} // namespace sorvin
