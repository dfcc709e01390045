/*
 * Writes and reads password-encrypted files: a fixed-size header holding the password verifier and
 * stamp, then the body combined with CipherBodyKey. CipherEncoder builds the header once, then
 * encodes body pieces at a running offset. writeEncryptedFile streams the header and 1 MiB pieces
 * into replaceFileWith. EncryptedFileReader must be opened first. decryptBody then checks the
 * password beside the read and keeps the stamp. rewriteInCurrentForm uses that stamp and the open
 * descriptor to write a fresh header over the unchanged body.
 */
#include "crypto/EncryptedFile.h"

#include "crypto/BesideTask.h"
#include "fileio/ReplaceFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvin {
namespace {

// The unit in which bodies are combined and handed on: large enough that the
// calls cost nothing, small enough to stay in the cache between read and write.
constexpr std::size_t kChunkSize = std::size_t{1} << 20;

// Reads one further byte: a count of 0 means end of file, and a failed read counts as not at the
// end.
bool atEnd(FileOps& ops, int fd) {
    char extra;
    const auto got = ops.readFull(fd, &extra, 1);
    return got && *got == 0;
}

} // namespace

// The header is built here, so an encoder that exists always carries a verifier.
CipherEncoder::CipherEncoder(std::string_view password, std::uint32_t stamp) : m_key(password) {
    if (!BuildCipherHeader(m_header, password, stamp))
        throw std::runtime_error("no random bytes for the password verifier");
}

// `out` must hold plain.size() bytes. m_bodyOffset carries the key position across calls, so a
// body encoded in pieces matches one encoded whole.
void CipherEncoder::encode(std::string_view plain, char* out) {
    std::copy(plain.begin(), plain.end(), out);
    m_key.apply(out, plain.size(), m_bodyOffset);
    m_bodyOffset += plain.size();
}

void writeEncryptedFile(const std::string& path, std::string_view plain, std::string_view password,
                        std::uint32_t stamp, mode_t newFileMode, FileOps& ops) {
    if (password.empty())
        throw std::invalid_argument("empty password");
    // The verifier is made before any file exists: a failure leaves nothing behind.
    CipherEncoder encoder(password, stamp);
    replaceFileWith(
        path,
        [&](ReplaceSink& sink) {
            sink.write(encoder.header());
            const std::unique_ptr<char[]> chunk(new char[kChunkSize]);
            // substr clamps the last piece, so a body of 2.5 MiB gives pieces of 1, 1 and 0.5 MiB,
            // and an empty body writes only the header.
            for (std::size_t at = 0; at < plain.size(); at += kChunkSize) {
                const std::string_view piece = plain.substr(at, kChunkSize);
                encoder.encode(piece, chunk.get());
                sink.write({chunk.get(), piece.size()});
            }
        },
        newFileMode, ops);
}

EncryptedFileReader::EncryptedFileReader(FileOps& ops) : m_ops(ops) {}

EncryptedFileReader::~EncryptedFileReader() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// Any failure returns kDecryptFailed with whatever descriptor was opened left for the destructor
// to close; the read offset ends just past the header.
int EncryptedFileReader::open(const std::string& path) {
    m_path = path;
    m_fd = m_ops.open(path, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) < kCipherHeaderSize)
        return kDecryptFailed;
    const auto got = m_ops.readFull(m_fd, m_header, kCipherHeaderSize);
    if (!got || *got != kCipherHeaderSize)
        return kDecryptFailed;
    // The body size is fixed from the file's size at open; decryptBody reads exactly this many
    // bytes into its destination.
    m_bodySize = static_cast<std::uint64_t>(st.st_size) - kCipherHeaderSize;
    return kDecryptDone;
}

// `dest` must hold the body size reported from open; on refusal or failure its contents are partly
// decrypted.
int EncryptedFileReader::decryptBody(std::string_view password, char* dest) {
    if (password.empty() || m_fd < 0)
        return kDecryptFailed;
    // The slow password test runs while the body is read; a refusal stops the
    // reading at the next chunk.
    auto checking = beside([this, password] { return CheckCipherHeader(m_header, password); });
    std::optional<CipherHeaderCheck> check;
    // Waits for the check result at most once and keeps it.
    const auto accepted = [&] {
        if (!check)
            check = checking.get();
        return check->accepted;
    };
    // True only when the verdict is already there without waiting and is a refusal, so the read
    // loop never blocks on the check.
    const auto refused = [&] { return (check || isReady(checking)) && !accepted(); };

    const CipherBodyKey key(password);
    bool complete = true;
    for (std::uint64_t done = 0; done < m_bodySize && !refused();) {
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(kChunkSize, m_bodySize - done));
        const auto got = m_ops.readFull(m_fd, dest + done, want);
        if (!got || *got != want) {
            complete = false;
            break;
        }
        key.apply(dest + done, want, done);
        done += want;
    }
    // Waits here for the check, so a wrong password is reported as refused even when the read also
    // failed.
    if (!accepted())
        return kDecryptRefused;
    // Stamp and form are taken only from an accepted check, for rewriteInCurrentForm.
    m_stamp = check->stamp;
    m_earlierForm = check->earlierForm;
    // A file that grew meanwhile was not read whole.
    return complete && atEnd(m_ops, m_fd) ? kDecryptDone : kDecryptFailed;
}

// Needs the open descriptor and the stamp from an accepted decryptBody. A new header with a fresh
// verifier replaces the old one, and the body bytes are copied unchanged.
void EncryptedFileReader::rewriteInCurrentForm(std::string_view password) {
    char header[kCipherHeaderSize];
    if (!BuildCipherHeader(header, password, m_stamp))
        throw std::runtime_error("no random bytes for the password verifier");
    replaceFileWith(m_path, [&](ReplaceSink& sink) {
        sink.write({header, kCipherHeaderSize});
        // Both forms combine the body under the same rule: its bytes stay as they are.
        if (::lseek(m_fd, static_cast<off_t>(kCipherHeaderSize), SEEK_SET) < 0)
            throw std::runtime_error("cannot read " + m_path);
        const std::unique_ptr<char[]> chunk(new char[kChunkSize]);
        for (std::uint64_t done = 0; done < m_bodySize;) {
            const auto want =
                static_cast<std::size_t>(std::min<std::uint64_t>(kChunkSize, m_bodySize - done));
            const auto got = m_ops.readFull(m_fd, chunk.get(), want);
            if (!got || *got != want)
                throw std::runtime_error("cannot read " + m_path);
            sink.write({chunk.get(), want});
            done += want;
        }
        // The copy must end exactly at the body size found at open.
        if (!atEnd(m_ops, m_fd))
            throw std::runtime_error("cannot read " + m_path);
    });
}

} // namespace sorvin
