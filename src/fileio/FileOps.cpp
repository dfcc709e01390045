/*
 * Wraps each POSIX file call that the temporary-file code uses in a virtual member that only
 * forwards to the system call, so a derived test class can make one call fail; readFull is the
 * only method with logic of its own, and system() hands out a single shared default instance.
 */
#include "fileio/FileOps.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvin {

std::optional<std::size_t> FileOps::readFull(int fd, char* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        // Unqualified read here finds the virtual member, so an override also sees these reads; a
        // short read only advances done and loops again.
        const ssize_t n = read(fd, buffer + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        // Zero means end of file: the count read so far is returned, which is fewer than count.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

int FileOps::open(const std::string& path, int flags, mode_t mode) {
    return ::open(path.c_str(), flags, mode);
}

ssize_t FileOps::read(int fd, void* buffer, std::size_t count) {
    return ::read(fd, buffer, count);
}

ssize_t FileOps::write(int fd, const void* buffer, std::size_t count) {
    return ::write(fd, buffer, count);
}

int FileOps::fsync(int fd) {
    return ::fsync(fd);
}

int FileOps::link(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str());
}

int FileOps::linkOpenFile(int fd, const std::string& to) {
    // Through /proc rather than AT_EMPTY_PATH, which needs a capability.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW);
}

int FileOps::rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str());
}

int FileOps::unlink(const std::string& path) {
    return ::unlink(path.c_str());
}

int FileOps::fchmod(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}

FileOps& FileOps::system() {
    // Built once on first call; initialising a function-local static is thread-safe.
    static FileOps instance;
    return instance;
}

} // namespace sorvin
