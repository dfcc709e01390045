#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <sys/types.h>

namespace sorvin {

// The file-system calls through which files are read and replaced. The
// defaults are the plain POSIX calls; a test derives from it to make one call fail
// and checks that the file under its own name survives. Results and errno follow
// the POSIX calls of the same names.
class FileOps {
public:
    virtual ~FileOps() = default;

    virtual int open(const std::string& path, int flags, mode_t mode = 0);
    virtual ssize_t read(int fd, void* buffer, std::size_t count);
    virtual ssize_t write(int fd, const void* buffer, std::size_t count);
    virtual int fsync(int fd);
    virtual int link(const std::string& from, const std::string& to);
    // Gives the open file `fd` (an unnamed O_TMPFILE) the name `to`.
    virtual int linkOpenFile(int fd, const std::string& to);
    virtual int rename(const std::string& from, const std::string& to);
    virtual int unlink(const std::string& path);
    virtual int fchmod(int fd, mode_t mode);

    // Reads until `count` bytes are in or the file ends, retrying interrupted
    // reads: the number read, or nothing on a read error.
    std::optional<std::size_t> readFull(int fd, char* buffer, std::size_t count);

    // The shared instance with the plain calls.
    static FileOps& system();
};

} // namespace sorvin
