#pragma once

#include <string>

#include <sys/mount.h>

namespace sorvin::test {

// A folder made read-only by bind-mounting it read-only on itself, until release()
// or the end of the object. Unlike permission bits, a read-only mount refuses even
// the superuser.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string path) : m_path(std::move(path)) {
        if (::mount(m_path.c_str(), m_path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            m_failure = "cannot bind-mount here";
            return;
        }
        if (::mount(nullptr, m_path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) !=
            0) {
            ::umount(m_path.c_str());
            m_failure = "cannot remount read-only here";
            return;
        }
        m_mounted = true;
    }
    ~ReadOnlyFolder() { release(); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Empty when the folder is read-only; otherwise why it could not be made so.
    const std::string& failure() const { return m_failure; }
    void release() {
        if (m_mounted)
            ::umount(m_path.c_str());
        m_mounted = false;
    }

private:
    std::string m_path;
    std::string m_failure;
    bool m_mounted = false;
};

} // namespace sorvin::test
