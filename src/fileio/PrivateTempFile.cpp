#include "fileio/PrivateTempFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace sorvin {
namespace {

// Native paths are bytes: the folder ends at the last "/" byte.
std::string folderOf(const std::string& target) {
    const auto slash = target.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : target.substr(0, slash);
}

std::string randomSuffix() {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    unsigned char bytes[12];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    std::string suffix;
    for (std::size_t i = 0; i < sizeof bytes; ++i)
        suffix += kDigits[(i < got ? bytes[i] : static_cast<unsigned char>(::getpid() + i)) % 36];
    return suffix;
}

// The short hidden name a temporary file passes through; short whatever the
// target's name, so it never runs past the file system's name limit.
std::string uniqueNameIn(const std::string& folder) {
    return (folder == "/" ? std::string() : folder) + "/.sorvin-" + randomSuffix() + ".tmp";
}

// Unnamed files need the file system's support; these are its ways of saying no.
bool unnamedUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT;
}

} // namespace

mode_t modeUnderUmask(mode_t mode) {
    // Reading the umask through /proc leaves it alone; umask() would change it
    // for a moment under every other thread.
    mode_t mask = 0;
    bool found = false;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &value) == 1;
        std::fclose(status);
        mask = static_cast<mode_t>(value);
    }
    if (!found) {
        mask = ::umask(077);
        ::umask(mask);
    }
    return mode & ~mask & 07777;
}

PrivateTempFile::PrivateTempFile(FileOps& ops) : m_ops(ops) {}

PrivateTempFile::~PrivateTempFile() {
    close();
    if (!m_committed && !m_name.empty() && nameStillLeadsHere())
        m_ops.unlink(m_name);
}

bool PrivateTempFile::create(const std::string& target) {
    m_folder = folderOf(target);
    // The unnamed file is linked through /proc, which unprivileged processes may do.
    if (::access("/proc/self/fd", X_OK) == 0) {
        m_fd = m_ops.open(m_folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (m_fd < 0 && !unnamedUnsupported(errno))
            return false;
        m_unnamed = m_fd >= 0;
    }
    for (int attempt = 0; m_fd < 0 && attempt < 100; ++attempt) {
        const std::string name = uniqueNameIn(m_folder);
        // O_EXCL: never open a file or a link that someone else put under the name.
        m_fd = m_ops.open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            m_name = name;
        else if (errno != EEXIST)
            return false;
    }
    if (m_fd < 0)
        return false;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return false;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    return true;
}

bool PrivateTempFile::write(std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = m_ops.write(m_fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool PrivateTempFile::takeOwnerAndMode(const struct stat& original) {
    if (::fchown(m_fd, original.st_uid, original.st_gid) != 0) {
        // Only the superuser may give a file away; the file then stays ours.
    }
    // After fchown, which clears the set-id bits.
    return setMode(original.st_mode & 07777);
}

bool PrivateTempFile::setMode(mode_t mode) {
    return m_ops.fchmod(m_fd, mode) == 0;
}

bool PrivateTempFile::sync() {
    return m_ops.fsync(m_fd) == 0;
}

bool PrivateTempFile::giveUniqueName() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = uniqueNameIn(m_folder);
        if (m_ops.linkOpenFile(m_fd, name) == 0) {
            m_name = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool PrivateTempFile::nameStillLeadsHere() const {
    struct stat st {};
    return ::lstat(m_name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == m_device &&
           st.st_ino == m_inode;
}

void PrivateTempFile::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool PrivateTempFile::moveOver(const std::string& target) {
    if (m_fd < 0 || (m_unnamed && !giveUniqueName()))
        return false;
    // A delayed write error can surface at close.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 || !nameStillLeadsHere() || m_ops.rename(m_name, target) != 0)
        return false;
    m_committed = true;
    const int folder = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder); // the rename is done; this only makes it durable sooner
        ::close(folder);
    }
    return true;
}

} // namespace sorvin
