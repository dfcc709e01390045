#include "crypto/FileCipher.h"

#include "crypto/BesideTask.h"
#include "crypto/CipherBody.h"
#include "crypto/DosDateTime.h"
#include "fileio/FileOps.h"
#include "fileio/PrivateTempFile.h"
#include "crypto/PasswordVerifier.h"
#include "text/PathParts.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <openssl/crypto.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace sorvin {
namespace {

constexpr unsigned char kKindByte = 0x17;
constexpr unsigned char kFormVerifier = 0x01;
constexpr unsigned char kFormMasked = 0x00;
constexpr char kSignature[6] = {'L', 'O', 'C', 'K', 'E', 'D'};
constexpr std::size_t kStampOffset = 8;
constexpr std::size_t kFieldOffset = 12;
constexpr std::size_t kFieldSize = 32;

// One buffer per call, whatever the file size. A whole number of key blocks, so
// every read starts at a block boundary of the body.
constexpr std::size_t kStreamBufferSize = std::size_t{1} << 20;
static_assert(kStreamBufferSize % kCipherBlockSize == 0);
constexpr std::size_t kWritebackStep = std::size_t{8} << 20;

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now and reports the outcome: a delayed write error can surface here.
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd = -1;
};

// Writes all `count` bytes; a write that makes no progress is a failure.
bool writeFull(FileOps& ops, int fd, const char* buffer, std::size_t count) {
    while (count > 0) {
        const ssize_t n = ops.write(fd, buffer, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buffer += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// The file a symbolic link points to: converting the link's own name would put
// the encrypted file in place of the link and leave the plain target as it was.
std::string resolveLink(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string result(real);
    std::free(real);
    return result;
}

// One in-place conversion: the source file, the private temporary file that
// takes the converted content, and the kept copy. Until commit() succeeds,
// everything this conversion created is removed again, so a failure leaves the
// folder as it was; a conversion killed midway leaves no temporary name behind.
class Conversion {
public:
    Conversion(FileOps& ops, const std::string& path)
        : m_ops(ops), m_path(resolveLink(path)), m_buffer(new char[kStreamBufferSize]),
          m_temp(ops) {}

    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    ~Conversion() {
        if (!m_keptPath.empty() && !m_committed)
            m_ops.unlink(m_keptPath);
    }

    bool openSource() {
        // The rename needs only the folder's permission; a file the user protected
        // from writing must not be replaced all the same.
        if (::faccessat(AT_FDCWD, m_path.c_str(), W_OK, AT_EACCESS) != 0)
            return false;
        m_source.reset(m_ops.open(m_path, O_RDONLY | O_CLOEXEC));
        if (!m_source.valid() || ::fstat(m_source.get(), &m_status) != 0)
            return false;
        return S_ISREG(m_status.st_mode);
    }

    const struct stat& status() const { return m_status; }
    std::uint64_t size() const { return static_cast<std::uint64_t>(m_status.st_size); }
    int source() const { return m_source.get(); }

    bool createTemp() { return m_temp.create(m_path); }

    bool write(const char* data, std::size_t count) {
        return writeFull(m_ops, m_temp.fd(), data, count);
    }

    // Writes the header over the placeholder at the start of the temporary file.
    bool writeHeaderAtStart(const char* header) {
        return ::lseek(m_temp.fd(), 0, SEEK_SET) == 0 && write(header, kCipherHeaderSize);
    }

    // Streams `count` bytes of the source from its read position to the temporary
    // file, combining them with the key. The source must hold exactly that many:
    // a file that shrank or grew meanwhile is not converted.
    // `stop` is asked before each buffer and ends the stream early when it says so.
    bool streamBody(std::uint64_t count, const CipherBodyKey& key,
                    const std::function<bool()>& stop = {}) {
        char* buffer = m_buffer.get();
        while (count > 0) {
            if (stop && stop())
                return false;
            const std::size_t want = count < kStreamBufferSize ? count : kStreamBufferSize;
            const auto got = m_ops.readFull(m_source.get(), buffer, want);
            if (!got || *got != want)
                return false;
            key.apply(buffer, want);
            if (!write(buffer, want))
                return false;
            count -= want;
            startWriteback(want);
        }
        const auto rest = m_ops.readFull(m_source.get(), buffer, 1);
        return rest && *rest == 0;
    }

    // Hands the written data to the disk in steps while the stream goes on, so the
    // closing fsync waits for the last step only. Durability still rests on fsync.
    void startWriteback(std::size_t justWritten) {
        m_unsynced += justWritten;
        if (m_unsynced < kWritebackStep)
            return;
        // Whole file: pages already on their way are skipped.
        ::sync_file_range(m_temp.fd(), 0, 0, SYNC_FILE_RANGE_WRITE);
        m_unsynced = 0;
    }

    // Waits until the data written so far is on the disk, while the password work
    // may still run; the closing fsync then has only the header and metadata left.
    void settle() {
        ::sync_file_range(m_temp.fd(), 0, 0,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                              SYNC_FILE_RANGE_WAIT_AFTER);
    }

    // Gives the temporary file the source's owner and permissions and the
    // last-write time when there is one, then flushes it: its content must be on
    // disk before it takes the name.
    bool finishTemp(std::optional<std::time_t> lastWrite) {
        if (!m_temp.takeOwnerAndMode(m_status))
            return false;
        if (lastWrite) {
            const struct timespec times[2] = {{0, UTIME_OMIT}, {*lastWrite, 0}};
            if (::futimens(m_temp.fd(), times) != 0)
                return false;
        }
        return m_temp.sync();
    }

    // Puts the temporary file in the place of the source. The old content is linked
    // (or copied) to the kept name first; rename() then swaps the names in one step,
    // so the content is never only in the temporary file.
    bool commit(std::string_view keptExtension) {
        if (!keptExtension.empty() && !keepOld(path::changeExtension(m_path, keptExtension)))
            return false;
        if (!m_temp.moveOver(m_path))
            return false;
        m_committed = true;
        return true;
    }

private:
    bool keepOld(const std::string& keptPath) {
        // An existing file of the kept name is not overwritten.
        if (m_ops.link(m_path, keptPath) == 0) {
            m_keptPath = keptPath;
            return true;
        }
        // Folders without hard links (FAT, some network shares) get a copy.
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS)
            return false;
        Descriptor kept(m_ops.open(keptPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                   m_status.st_mode & 07777));
        if (!kept.valid())
            return false;
        m_keptPath = keptPath;
        if (::lseek(m_source.get(), 0, SEEK_SET) != 0)
            return false;
        std::uint64_t left = size();
        while (left > 0) {
            const std::size_t want = left < kStreamBufferSize ? left : kStreamBufferSize;
            const auto got = m_ops.readFull(m_source.get(), m_buffer.get(), want);
            if (!got || *got != want || !writeFull(m_ops, kept.get(), m_buffer.get(), want))
                return false;
            left -= want;
        }
        const struct timespec times[2] = {m_status.st_atim, m_status.st_mtim};
        ::futimens(kept.get(), times); // a copy that shows a later time is still a copy
        return m_ops.fsync(kept.get()) == 0 && kept.close();
    }

    FileOps& m_ops;
    std::string m_path;
    std::string m_keptPath; // set once this conversion made the kept copy
    std::unique_ptr<char[]> m_buffer;
    Descriptor m_source;
    PrivateTempFile m_temp;
    struct stat m_status {};
    std::size_t m_unsynced = 0; // bytes written since the last writeback step
    bool m_committed = false;
};

std::uint32_t readStamp(const unsigned char* header) {
    return static_cast<std::uint32_t>(header[kStampOffset]) |
           static_cast<std::uint32_t>(header[kStampOffset + 1]) << 8 |
           static_cast<std::uint32_t>(header[kStampOffset + 2]) << 16 |
           static_cast<std::uint32_t>(header[kStampOffset + 3]) << 24;
}

// The form byte of a recognised header; nothing for any other bytes.
std::optional<unsigned char> headerForm(const unsigned char* header) {
    if (header[0] != kKindByte || std::memcmp(header + 2, kSignature, sizeof kSignature) != 0)
        return std::nullopt;
    if (header[1] != kFormVerifier && header[1] != kFormMasked)
        return std::nullopt;
    return header[1];
}

void fillHeader(char* buffer, const PasswordVerifierBytes& verifier, std::uint32_t stamp) {
    auto* out = reinterpret_cast<unsigned char*>(buffer);
    out[0] = kKindByte;
    out[1] = kFormVerifier;
    std::memcpy(out + 2, kSignature, sizeof kSignature);
    for (std::size_t i = 0; i < 4; ++i)
        out[kStampOffset + i] = static_cast<unsigned char>(stamp >> (8 * i));
    std::memcpy(out + kFieldOffset, verifier.data(), kFieldSize);
}

bool maskedPasswordMatches(const unsigned char* field, std::string_view password) {
    // The field ends at its first zero byte as stored; a password byte equal to
    // the mask was stored as zero and so cuts the field short.
    std::size_t length = 0;
    while (length < kFieldSize && field[length] != 0)
        ++length;
    if (password.size() != length)
        return false;
    unsigned char stored[kFieldSize];
    for (std::size_t i = 0; i < length; ++i)
        stored[i] = static_cast<unsigned char>(field[i] ^ kLegacyPasswordMask);
    const bool match = CRYPTO_memcmp(stored, password.data(), length) == 0;
    OPENSSL_cleanse(stored, sizeof stored);
    return match;
}

} // namespace

void XorWithPassword(char* buffer, std::size_t count, std::string_view password) {
    if (password.empty())
        return;
    std::size_t j = 0;
    for (std::size_t k = 0; k < count; ++k) {
        buffer[k] = static_cast<char>(buffer[k] ^ password[j]);
        if (++j == password.size())
            j = 0;
    }
}

bool BuildCipherHeader(char* buffer, std::string_view password, std::uint32_t stamp) {
    const auto verifier = makePasswordVerifier(password);
    if (!verifier)
        return false;
    fillHeader(buffer, *verifier, stamp);
    return true;
}

CipherHeaderCheck CheckCipherHeader(const char* header, std::string_view password) {
    const auto* in = reinterpret_cast<const unsigned char*>(header);
    const auto form = headerForm(in);
    if (!form)
        return {};
    const bool accepted = *form == kFormVerifier
                              ? passwordMatchesVerifier(in + kFieldOffset, password)
                              : maskedPasswordMatches(in + kFieldOffset, password);
    return {accepted, readStamp(in), *form == kFormMasked};
}

bool EncryptFileInPlace(const std::string& path, std::string_view password, bool keepOld) {
    return EncryptFileInPlace(path, password, keepOld, FileOps::system());
}

bool EncryptFileInPlace(const std::string& path, std::string_view password, bool keepOld,
                        FileOps& ops) {
    if (password.empty())
        return false;
    Conversion conversion(ops, path);
    if (!conversion.openSource())
        return false;
    const std::uint32_t stamp = dosStampFromTime(conversion.status().st_mtim.tv_sec);
    auto verifier = beside([password] { return makePasswordVerifier(password); });
    const CipherBodyKey key(password);
    // The header goes in last, over zeros, once the verifier is ready.
    char header[kCipherHeaderSize] = {};
    if (!conversion.createTemp() || !conversion.write(header, kCipherHeaderSize) ||
        !conversion.streamBody(conversion.size(), key))
        return false;
    conversion.settle();
    const auto bytes = verifier.get();
    if (!bytes)
        return false;
    fillHeader(header, *bytes, stamp);
    return conversion.writeHeaderAtStart(header) && conversion.finishTemp(std::nullopt) &&
           conversion.commit(keepOld ? ".org" : "");
}

int DecryptFileInPlace(const std::string& path, std::string_view password, bool keepOld) {
    return DecryptFileInPlace(path, password, keepOld, FileOps::system());
}

int DecryptFileInPlace(const std::string& path, std::string_view password, bool keepOld,
                       FileOps& ops) {
    if (password.empty())
        return kDecryptFailed;
    Conversion conversion(ops, path);
    if (!conversion.openSource() || conversion.size() < kCipherHeaderSize)
        return kDecryptFailed;
    char header[kCipherHeaderSize];
    const auto got = ops.readFull(conversion.source(), header, kCipherHeaderSize);
    if (!got || *got != kCipherHeaderSize)
        return kDecryptFailed;
    const auto* in = reinterpret_cast<const unsigned char*>(header);
    const auto form = headerForm(in);
    if (!form)
        return kDecryptRefused;
    // The verifier runs while the body streams; a refusal stops the stream, and the
    // temporary file goes with the conversion, so no file is left behind.
    std::optional<bool> verdict;
    std::future<bool> verifying;
    if (*form == kFormMasked)
        verdict = maskedPasswordMatches(in + kFieldOffset, password);
    else
        verifying =
            beside([in, password] { return passwordMatchesVerifier(in + kFieldOffset, password); });
    const auto accepted = [&] {
        if (!verdict)
            verdict = verifying.get();
        return *verdict;
    };
    if (verdict && !*verdict)
        return kDecryptRefused;
    const auto refused = [&] { return (verdict || isReady(verifying)) && !accepted(); };
    const CipherBodyKey key(password);
    const bool streamed =
        conversion.createTemp() &&
        conversion.streamBody(conversion.size() - kCipherHeaderSize, key, refused);
    if (streamed && !verdict)
        conversion.settle();
    if (!accepted())
        return kDecryptRefused;
    if (!streamed)
        return kDecryptFailed;
    const bool done = conversion.finishTemp(timeFromDosStamp(readStamp(in))) &&
                      conversion.commit(keepOld ? ".crp" : "");
    return done ? kDecryptDone : kDecryptFailed;
}

} // namespace sorvin
