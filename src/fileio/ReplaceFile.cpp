#include "fileio/ReplaceFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvin {
namespace {

std::string messageFor(ReplaceFileError::Stage stage, const std::string& path) {
    return stage == ReplaceFileError::Stage::Create ? "ファイル " + path + " を作成できません"
                                                    : "ストリームへの書き込みエラー";
}

std::string temporaryName(const std::string& target) {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = target + ".tmp";
    for (int i = 0; i < 8; ++i)
        name += kDigits[random() % 36];
    return name;
}

bool writeAll(FileOps& ops, int fd, std::string_view content) {
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ops.write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false; // an error, or a write that makes no progress (disk full)
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

class TempFileSink : public ReplaceSink {
public:
    TempFileSink(FileOps& ops, int fd, const std::string& path)
        : m_ops(ops), m_fd(fd), m_path(path) {}
    void write(std::string_view bytes) override {
        if (!writeAll(m_ops, m_fd, bytes))
            throw ReplaceFileError(ReplaceFileError::Stage::Write, m_path);
    }

private:
    FileOps& m_ops;
    int m_fd;
    const std::string& m_path;
};

} // namespace

ReplaceFileError::ReplaceFileError(Stage stage, std::string path)
    : std::runtime_error(messageFor(stage, path)), m_stage(stage), m_path(std::move(path)) {}

void replaceFileWith(const std::string& path, const std::function<void(ReplaceSink&)>& produce,
                     mode_t newFileMode, FileOps& ops) {
    using Stage = ReplaceFileError::Stage;
    std::string target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (real == nullptr)
            throw ReplaceFileError(Stage::Create, path);
        target = real;
        std::free(real);
    }
    const bool existing = ::stat(target.c_str(), &st) == 0;
    if (existing && !S_ISREG(st.st_mode))
        throw ReplaceFileError(Stage::Create, path);

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryName(target);
        fd = ops.open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw ReplaceFileError(Stage::Create, path);

    Stage failed = Stage::Write;
    bool ok = true;
    if (existing) {
        // A new file gets the umask's permissions; a replaced one keeps its own.
        ok = ops.fchmod(fd, st.st_mode & 07777) == 0;
        if (ok && ::geteuid() == 0 && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Only the superuser may give a file away; the content matters more.
        }
        failed = ok ? Stage::Write : Stage::Create;
    }
    if (ok) {
        try {
            TempFileSink sink(ops, fd, path);
            produce(sink);
        } catch (...) {
            ::close(fd);
            ops.unlink(temporary);
            throw;
        }
    }
    ok = ok && ops.fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && ops.rename(temporary, target) != 0) {
        ok = false;
        failed = Stage::Create;
    }
    if (!ok) {
        ops.unlink(temporary);
        throw ReplaceFileError(failed, path);
    }
}

void replaceFile(const std::string& path, std::string_view content, FileOps& ops) {
    replaceFileWith(
        path, [content](ReplaceSink& sink) { sink.write(content); }, 0666, ops);
}

} // namespace sorvin
