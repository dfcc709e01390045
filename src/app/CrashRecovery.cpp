#include "app/CrashRecovery.h"

#include "app/ProgramFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>

namespace sorvin {
namespace {

// The start time of a process as the kernel counts it (field 22 of its stat
// file): with the process id it names one run, even after the id is reused.
QByteArray processStartTime(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    // The command name in parentheses may hold blanks; the fields after it do not.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? fields[19] : QByteArray();
}

bool runStillGoing(qint64 pid, const QByteArray& startTime) {
    if (pid <= 0)
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    return processStartTime(pid) == startTime;
}

} // namespace

QStringList RunMarker::backupsOfUncleanRuns(const QString& backupFolder) const {
    QDateTime earliestCrashedStart;
    const QDir markers(m_folder);
    for (const QFileInfo& marker : markers.entryInfoList(QDir::Files)) {
        QFile file(marker.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray startTime = file.readAll().trimmed();
        file.close();
        if (runStillGoing(marker.fileName().toLongLong(), startTime))
            continue;
        const QDateTime started = marker.lastModified();
        if (!earliestCrashedStart.isValid() || started < earliestCrashedStart)
            earliestCrashedStart = started;
        QFile::remove(marker.filePath());
    }
    QStringList backups;
    if (!earliestCrashedStart.isValid())
        return backups;
    // File times may be coarser than the clock: a second of leeway.
    const QDateTime since = earliestCrashedStart.addSecs(-1);
    const QDir folder(backupFolder);
    for (const QFileInfo& backup :
         folder.entryInfoList({QStringLiteral("*.sv")}, QDir::Files, QDir::Time))
        if (backup.lastModified() >= since)
            backups << backup.filePath();
    return backups;
}

void RunMarker::begin() {
    if (!createPrivateFolder(m_folder))
        return; // without a marker the next start simply offers nothing
    const qint64 pid = QCoreApplication::applicationPid();
    QFile file(m_folder + QString::number(pid));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        file.write(processStartTime(pid)) >= 0)
        m_own = file.fileName();
}

void RunMarker::endCleanly() {
    if (!m_own.isEmpty())
        QFile::remove(m_own);
    m_own.clear();
}

} // namespace sorvin
