#pragma once

#include <QString>
#include <QStringList>

namespace sorvin {

// Marks a run of the program as under way, so that the next start can tell a
// crash from a clean exit: a file in `folder` named after the process, holding
// the process's start time, made when the run begins and removed when it ends
// cleanly. Several instances keep one file each.
class RunMarker {
public:
    explicit RunMarker(QString folder) : m_folder(std::move(folder)) {}

    // The backups (files ending in ".sv" in `backupFolder`) written during runs
    // that did not end cleanly: runs whose marker is left while their process is
    // gone. Those markers are removed; markers of running instances stay.
    QStringList backupsOfUncleanRuns(const QString& backupFolder) const;

    // This run begins (its marker is made) and ends cleanly (its marker goes).
    void begin();
    void endCleanly();
    bool begun() const { return !m_own.isEmpty(); }

private:
    QString m_folder;
    QString m_own;
};

} // namespace sorvin
