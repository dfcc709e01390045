#pragma once

#include "crypto/CipherBody.h"
#include "crypto/FileCipher.h"
#include "fileio/FileOps.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

// Encrypted files written from and read into memory, so that the plain text never
// reaches the disk. Same layout and same bytes as the in-place cipher.
namespace sorvin {

// Turns plain bytes into the encrypted layout chunk by chunk: the header first,
// then the body, each chunk continuing where the previous one ended.
class CipherEncoder {
public:
    // Builds the header at once (the slow password work). Throws
    // std::runtime_error when no verifier could be made (no random salt).
    CipherEncoder(std::string_view password, std::uint32_t stamp);

    std::string_view header() const { return {m_header, kCipherHeaderSize}; }
    // Writes the next plain.size() body bytes, encrypted, to `out`.
    void encode(std::string_view plain, char* out);

private:
    CipherBodyKey m_key;
    char m_header[kCipherHeaderSize];
    std::uint64_t m_bodyOffset = 0;
};

// Replaces (or creates) the file at `path` with `plain` encrypted under
// `password`, its header stamped with `stamp`, through the one file-replacement
// routine: the encrypted bytes go to a temporary file beside it, which takes the
// name only when complete and on disk. A new file gets `newFileMode`, an existing
// one keeps its mode. Throws ReplaceFileError (or std::runtime_error when no
// verifier could be made); the old file is then untouched and nothing is left
// beside it. `password` must not be empty.
void writeEncryptedFile(const std::string& path, std::string_view plain, std::string_view password,
                        std::uint32_t stamp, mode_t newFileMode = 0600,
                        FileOps& ops = FileOps::system());

// Reads an encrypted file and decrypts its body into memory; the file itself is
// only read.
class EncryptedFileReader {
public:
    explicit EncryptedFileReader(FileOps& ops = FileOps::system());
    EncryptedFileReader(const EncryptedFileReader&) = delete;
    EncryptedFileReader& operator=(const EncryptedFileReader&) = delete;
    ~EncryptedFileReader();

    // Opens the file and reads its header: kDecryptDone, or kDecryptFailed for a
    // file that cannot be read or is shorter than the header.
    int open(const std::string& path);
    std::uint64_t bodySize() const { return m_bodySize; }

    // Decrypts the whole body into `dest` (bodySize() bytes) while the password is
    // tested beside the reading: kDecryptDone, kDecryptRefused (not the layout, or
    // the password does not pass) or kDecryptFailed (empty password, a read error,
    // a file that changed its size).
    int decryptBody(std::string_view password, char* dest);

    // After a decryption: the header's stamp, and whether it is of the earlier form.
    std::uint32_t stamp() const { return m_stamp; }
    bool isEarlierForm() const { return m_earlierForm; }

    // Writes the file anew with a header of the current form, the same stamp and
    // the same body bytes, through the file-replacement routine. Throws as
    // writeEncryptedFile does; the old file then stays.
    void rewriteInCurrentForm(std::string_view password);

private:
    FileOps& m_ops;
    std::string m_path;
    int m_fd = -1;
    char m_header[kCipherHeaderSize] = {};
    std::uint64_t m_bodySize = 0;
    std::uint32_t m_stamp = 0;
    bool m_earlierForm = false;
};

} // namespace sorvin
