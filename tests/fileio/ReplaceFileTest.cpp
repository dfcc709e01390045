#include "fileio/ReplaceFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace sorvin;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Fails one kind of call, the way a full disk or a refused folder does.
class FaultyOps : public FileOps {
public:
    enum class Fault { None, Open, ShortWrite, NoProgress, WriteError, Fsync, Rename, Chmod };
    explicit FaultyOps(Fault fault) : m_fault(fault) {}

    int open(const std::string& path, int flags, mode_t mode) override {
        if (m_fault == Fault::Open) {
            errno = EACCES;
            return -1;
        }
        return FileOps::open(path, flags, mode);
    }
    ssize_t write(int fd, const void* buffer, std::size_t count) override {
        switch (m_fault) {
        case Fault::ShortWrite:
            if (m_written > 0) {
                errno = ENOSPC;
                return -1;
            }
            m_written = count / 2;
            return FileOps::write(fd, buffer, count / 2);
        case Fault::NoProgress:
            return 0;
        case Fault::WriteError:
            errno = EIO;
            return -1;
        default:
            return FileOps::write(fd, buffer, count);
        }
    }
    int fsync(int fd) override {
        if (m_fault == Fault::Fsync) {
            errno = EIO;
            return -1;
        }
        return FileOps::fsync(fd);
    }
    int rename(const std::string& from, const std::string& to) override {
        if (m_fault == Fault::Rename) {
            errno = EXDEV;
            return -1;
        }
        return FileOps::rename(from, to);
    }
    int fchmod(int fd, mode_t mode) override {
        if (m_fault == Fault::Chmod) {
            errno = EPERM;
            return -1;
        }
        return FileOps::fchmod(fd, mode);
    }

private:
    Fault m_fault;
    std::size_t m_written = 0;
};

class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("sorvin-replace-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_dir), {}));
    }
    fs::path m_dir;
};

} // namespace

TEST_F(ReplaceFileTest, CreatesAndReplacesKeepingPermissions) {
    const fs::path p = m_dir / "mail.txt";
    replaceFile(p.string(), "first");
    EXPECT_EQ(readAll(p), "first");
    ::chmod(p.c_str(), 0640);
    replaceFile(p.string(), std::string(100000, 'x'));
    EXPECT_EQ(readAll(p), std::string(100000, 'x'));
    struct stat st {};
    ::stat(p.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), 1u); // no temporary file left
}

TEST_F(ReplaceFileTest, WritesThroughASymbolicLink) {
    const fs::path real = m_dir / "real.txt";
    const fs::path link = m_dir / "link.txt";
    std::ofstream(real) << "old";
    fs::create_symlink(real, link);
    replaceFile(link.string(), "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readAll(real), "new");
}

TEST_F(ReplaceFileTest, AnyFailureLeavesTheOldFileWhole) {
    using Fault = FaultyOps::Fault;
    using Stage = ReplaceFileError::Stage;
    struct Case {
        Fault fault;
        Stage stage;
    } cases[] = {
        {Fault::Open, Stage::Create},      {Fault::ShortWrite, Stage::Write},
        {Fault::NoProgress, Stage::Write}, {Fault::WriteError, Stage::Write},
        {Fault::Fsync, Stage::Write},      {Fault::Rename, Stage::Create},
        {Fault::Chmod, Stage::Create},
    };
    const fs::path p = m_dir / "keep.txt";
    for (const auto& c : cases) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << "precious";
        FaultyOps ops(c.fault);
        try {
            replaceFile(p.string(), std::string(5000, 'n'), ops);
            ADD_FAILURE() << "no error for fault " << static_cast<int>(c.fault);
        } catch (const ReplaceFileError& e) {
            EXPECT_EQ(e.stage(), c.stage);
            const std::string expected = c.stage == Stage::Create
                                             ? "ファイル " + p.string() + " を作成できません"
                                             : "ストリームへの書き込みエラー";
            EXPECT_EQ(std::string(e.what()), expected);
        }
        EXPECT_EQ(readAll(p), "precious");
        EXPECT_EQ(entries(), 1u);
    }
}

TEST_F(ReplaceFileTest, ContentMadePieceByPieceReplacesOnlyWhenComplete) {
    const fs::path p = m_dir / "out.pdf";
    std::ofstream(p, std::ios::binary) << "precious";
    replaceFileWith(p.string(), [](const ContentSink& sink) {
        return sink("%PDF") && sink(std::string(70000, 'x')) && sink("%%EOF");
    });
    EXPECT_EQ(readAll(p), "%PDF" + std::string(70000, 'x') + "%%EOF");

    std::ofstream(p, std::ios::binary | std::ios::trunc) << "precious";
    // The producer gives up, or fails with an exception of its own.
    EXPECT_THROW(
        replaceFileWith(p.string(), [](const ContentSink& sink) { return sink("half") && false; }),
        ReplaceFileError);
    EXPECT_THROW(replaceFileWith(p.string(),
                                 [](const ContentSink& sink) -> bool {
                                     sink("half");
                                     throw std::runtime_error("printer gone");
                                 }),
                 std::runtime_error);
    // A sink whose write fails says so.
    FaultyOps ops(FaultyOps::Fault::WriteError);
    bool sinkResult = true;
    EXPECT_THROW(
        replaceFileWith(
            p.string(), [&](const ContentSink& sink) { return sinkResult = sink("data"); }, ops),
        ReplaceFileError);
    EXPECT_FALSE(sinkResult);
    EXPECT_EQ(readAll(p), "precious");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplaceFileTest, AFolderInPlaceOfTheFileIsRefused) {
    fs::create_directories(m_dir / "sub");
    EXPECT_THROW(replaceFile((m_dir / "sub").string(), "x"), ReplaceFileError);
    EXPECT_THROW(replaceFile((m_dir / "missing" / "f.txt").string(), "x"), ReplaceFileError);
}

// A real full file system, where one can be mounted (needs root).
TEST_F(ReplaceFileTest, FullFileSystemLeavesTheOldFileWhole) {
    const fs::path mnt = m_dir / "small";
    fs::create_directories(mnt);
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    const fs::path p = mnt / "mail.txt";
    std::ofstream(p, std::ios::binary) << "precious";
    EXPECT_THROW(replaceFile(p.string(), std::string(200000, 'z')), ReplaceFileError);
    EXPECT_EQ(readAll(p), "precious");
    EXPECT_EQ(std::distance(fs::directory_iterator(mnt), {}), 1);
    ::umount(mnt.c_str());
}
