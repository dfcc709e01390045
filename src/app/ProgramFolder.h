#pragma once

#include <QString>

namespace sorvin {

// Where the program keeps its own files: the settings file, the signature file
// and the backup folder. Folders end in a separator.
struct ProgramFiles {
    QString folder; // holds the settings file and the signature file
    QString settingsFile;
    QString signatureFile;
    QString backupFolder;
};

// What the choice of the program folder depends on.
struct ProgramFolderFacts {
    QString executablePath;
    bool executableFolderWritable = false;
    QString xdgConfigHome; // the variables as set; empty when unset
    QString xdgStateHome;
    QString home;

    // The facts of the running program with the executable `executablePath`.
    static ProgramFolderFacts current(const QString& executablePath);
};

// Beside the executable while its folder is writable, so that a copied program
// folder takes everything along. An installed program (its folder belongs to the
// system) keeps its settings and signature in $XDG_CONFIG_HOME/sorvin/ and its
// backups in $XDG_STATE_HOME/sorvin/backup/, with the XDG defaults under $HOME.
ProgramFiles chooseProgramFiles(const ProgramFolderFacts& facts);

// The files beside the executable, whatever the folder's permissions.
ProgramFiles programFilesBeside(const QString& executablePath);

// The folder of the executable, with a trailing separator.
QString executableFolder(const QString& executablePath);

// Creates `folder` with its missing parents, each new one open to the user alone
// (the settings and the backups hold text and passwords). Folders that exist keep
// their permissions. False when it could not be made; the first write into it
// then reports the failure.
bool createPrivateFolder(const QString& folder);

} // namespace sorvin
