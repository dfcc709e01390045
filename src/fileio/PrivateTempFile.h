#pragma once

#include "fileio/FileOps.h"

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace sorvin {

// A new file in the folder of a target that no other process can find, open or
// remove while it is written: an unnamed O_TMPFILE where the file system offers
// one, otherwise a unique name created 0600. moveOver() puts it in the target's
// place in one rename. Until then, and after any failure, the destructor removes
// what this object made, and never a file it did not make.
class PrivateTempFile {
public:
    explicit PrivateTempFile(FileOps& ops = FileOps::system());
    ~PrivateTempFile();
    PrivateTempFile(const PrivateTempFile&) = delete;
    PrivateTempFile& operator=(const PrivateTempFile&) = delete;

    // Creates the file in the folder of `target` (split at the last "/").
    // False, with errno set, when it cannot.
    bool create(const std::string& target);
    int fd() const { return m_fd; }

    // Writes every byte at the current position; false on an error or on a
    // write that makes no progress (a full disk).
    bool write(std::string_view bytes);
    // Gives the file the owner (where allowed) and the permission bits of `original`.
    bool takeOwnerAndMode(const struct stat& original);
    bool setMode(mode_t mode);
    // Flushes the content to disk; it must be there before it takes the name.
    bool sync();
    // Names the file `target`, replacing whatever was there in one step, once the
    // name it passes through still leads to the file written (device and inode).
    // False when the target was not replaced.
    bool moveOver(const std::string& target);

private:
    bool giveUniqueName();
    bool nameStillLeadsHere() const;
    void close();

    FileOps& m_ops;
    std::string m_folder;
    std::string m_name; // empty while the file has no name
    int m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_unnamed = false;
    bool m_committed = false;
};

// The permission bits a newly created file gets from `mode` under the
// process's umask.
mode_t modeUnderUmask(mode_t mode);

} // namespace sorvin
