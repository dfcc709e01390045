#pragma once

#include "fileio/FileOps.h"

#include <cerrno>

namespace sorvin::test {

// The plain file-system calls, except that every call of one kind fails the way
// a full disk, a failing device or a refused folder makes it fail.
class FailingFileOps : public FileOps {
public:
    enum class Call { None, Read, Write, Fsync, Rename };

    explicit FailingFileOps(Call failing = Call::None) : m_failing(failing) {}
    void fail(Call call) { m_failing = call; }

    ssize_t read(int fd, void* buffer, std::size_t count) override {
        if (m_failing == Call::Read)
            return refuse(EIO);
        return FileOps::read(fd, buffer, count);
    }
    ssize_t write(int fd, const void* buffer, std::size_t count) override {
        if (m_failing == Call::Write)
            return refuse(ENOSPC);
        return FileOps::write(fd, buffer, count);
    }
    int fsync(int fd) override {
        if (m_failing == Call::Fsync)
            return refuse(EIO);
        return FileOps::fsync(fd);
    }
    int rename(const std::string& from, const std::string& to) override {
        if (m_failing == Call::Rename)
            return refuse(EACCES);
        return FileOps::rename(from, to);
    }

private:
    static int refuse(int error) {
        errno = error;
        return -1;
    }

    Call m_failing;
};

} // namespace sorvin::test
