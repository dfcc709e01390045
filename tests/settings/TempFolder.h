/*
 * Gives tests a private temporary folder and helpers that work on exact file bytes. TempFolder
 * makes a uniquely named folder with mkdtemp and deletes it with its contents when destroyed.
 * writeBytes, readBytes and permissions work on files by path, so tests can set up and inspect
 * exact contents and mode bits.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

#include <stdlib.h>

namespace sorvin::test {

// A fresh folder under the system's temporary folder, removed with everything in
// it (write permission restored first) when the test ends.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "sorvin-settings-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    // Directories first get owner rights back, since remove_all cannot delete entries from a
    // folder that a test made unwritable; the error_code overloads keep the destructor from
    // throwing.
    ~TempFolder() {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec))
                ::chmod(it->path().c_str(), 0700);
        }
        ::chmod(m_path.c_str(), 0700);
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& folder() const { return m_path; }

    // Counts only the folder's direct entries, not those inside subfolders.
    std::size_t entryCount() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(m_path),
                                                      std::filesystem::directory_iterator()));
    }

private:
    std::filesystem::path m_path;
};

inline void writeBytes(const std::string& path, const std::string& bytes) {
    // Binary mode and truncation make the file hold exactly the given bytes, with no leftover tail
    // from longer earlier content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline unsigned permissions(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw std::runtime_error("cannot stat " + path);
    // Keeps the permission bits together with the setuid, setgid and sticky bits, and drops the
    // file-type bits.
    return st.st_mode & 07777;
}

} // namespace sorvin::test
