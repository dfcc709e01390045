/*
 * Checks that replaceFile and replaceFileWith put new content under a path so that the path ends
 * up holding either the whole old file or the whole new one. The FileOps subclasses each override
 * single system calls, and a test passes one where the functions take an ops object. FaultyOps
 * makes one call fail, NoUnnamedOps refuses O_TMPFILE to force the named temporary file, and
 * NameSwappingOps puts a stranger's file under the temporary name. Each test works in a
 * per-process folder that SetUp creates empty and TearDown removes, and many checks count its
 * entries to show no temporary file is left. Child processes cover concurrent writers, a killed
 * writer and a run as an unprivileged user.
 */
#include "fileio/ReplaceFile.h"
#include "../support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace sorvin;

namespace {

// Reads the file as raw bytes. A file that cannot be opened gives an empty string, because the
// stream yields no characters.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Fails one kind of call, the way a full disk or a refused folder does.
class FaultyOps : public FileOps {
public:
    // Each value picks the one call that fails, and None passes every call through. The errno
    // values are the ones a full disk, a refused folder or a cross-device rename would set.
    enum class Fault { None, Open, ShortWrite, NoProgress, WriteError, Fsync, Rename, Chmod };
    explicit FaultyOps(Fault fault) : m_fault(fault) {}

    int open(const std::string& path, int flags, mode_t mode) override {
        if (m_fault == Fault::Open) {
            errno = EACCES;
            return -1;
        }
        return FileOps::open(path, flags, mode);
    }
    // ShortWrite writes half of the first request, then fails each later call with ENOSPC, so the
    // code sees a short write followed by a full disk. NoProgress returns 0 forever; the test
    // expects an error for it, so a write loop that simply retried on zero would never end.
    ssize_t write(int fd, const void* buffer, std::size_t count) override {
        switch (m_fault) {
        case Fault::ShortWrite:
            if (m_written > 0) {
                errno = ENOSPC;
                return -1;
            }
            // The first call records its half; with a 5000-byte content, 2500 bytes land and the
            // next call fails.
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
    // Nonzero once ShortWrite's first half-write has happened; only that case reads or sets it.
    std::size_t m_written = 0;
};

// The listing is a sorted set, so a test can compare the whole folder against {"mail.txt"} in one
// check.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A file system without unnamed temporary files (before Linux 3.11, or one
// that does not offer them): the named fallback must hold the same promises.
class NoUnnamedOps : public FileOps {
public:
    // O_TMPFILE shares bits with O_DIRECTORY, so the full mask is compared; a plain O_DIRECTORY
    // open still goes through.
    int open(const std::string& path, int flags, mode_t mode) override {
        if ((flags & O_TMPFILE) == O_TMPFILE) {
            errno = EOPNOTSUPP;
            return -1;
        }
        return FileOps::open(path, flags, mode);
    }
};

class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pid keeps concurrently running test processes apart, and remove_all clears anything
        // a previous run with the same pid left behind.
        m_dir = fs::temp_directory_path() / ("sorvin-replace-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // A count of 1 means only the target exists, so no temporary file survived.
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_dir), {}));
    }
    fs::path m_dir;
};

} // namespace

// The second replacement must carry the 0640 set by chmod over to the new file instead of taking a
// fresh mode.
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

// The link must stay a link while the file it points to gets the new content.
TEST_F(ReplaceFileTest, WritesThroughASymbolicLink) {
    const fs::path real = m_dir / "real.txt";
    const fs::path link = m_dir / "link.txt";
    std::ofstream(real) << "old";
    fs::create_symlink(real, link);
    replaceFile(link.string(), "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readAll(real), "new");
}

// Each row pairs an injected failure with the stage the error must report, and the expected
// message depends only on that stage. Rename and Chmod failures report Create, while every write
// or fsync failure reports Write. After each case the old content must be intact and the folder
// must hold one entry, so every failure path also removes its temporary file.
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
        // Restored before each case, so one case that wrongly replaced the file cannot hide the
        // result of the next.
        std::ofstream(p, std::ios::binary | std::ios::trunc) << "precious";
        FaultyOps ops(c.fault);
        try {
            replaceFile(p.string(), std::string(5000, 'n'), ops);
            // Reached only if replaceFile returned normally despite the injected failure.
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

// A directory at the path and a path whose parent folder does not exist must both surface as
// ReplaceFileError.
TEST_F(ReplaceFileTest, AFolderInPlaceOfTheFileIsRefused) {
    fs::create_directories(m_dir / "sub");
    EXPECT_THROW(replaceFile((m_dir / "sub").string(), "x"), ReplaceFileError);
    EXPECT_THROW(replaceFile((m_dir / "missing" / "f.txt").string(), "x"), ReplaceFileError);
}

// A real full file system, where one can be mounted (needs root).
TEST_F(ReplaceFileTest, FullFileSystemLeavesTheOldFileWhole) {
    // A 64 KiB tmpfs cannot hold 200000 bytes, so the write meets a real ENOSPC. Mounting needs
    // privilege, and the test is skipped where it fails.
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

// The sink must append pieces in call order. The empty piece adds nothing, and the 70000-byte
// piece must arrive whole between the short ones.
TEST_F(ReplaceFileTest, StreamedPiecesArriveInOrder) {
    const fs::path p = m_dir / "mail.txt";
    std::ofstream(p) << "old";
    replaceFileWith(p.string(), [](ReplaceSink& sink) {
        sink.write("one ");
        sink.write("");
        sink.write(std::string(70000, 'x'));
        sink.write(" two");
    });
    EXPECT_EQ(readAll(p), "one " + std::string(70000, 'x') + " two");
    EXPECT_EQ(entries(), 1u);
}

// The producer lists the folder while the temporary file exists. An unnamed file adds no visible
// name, while the named fallback adds exactly one, and that name must have mode 0600 even though
// 0666 is requested for the target. Once the call returns, only mail.txt may remain in either
// case.
TEST_F(ReplaceFileTest, TheTemporaryFileIsPrivateWhileWritten) {
    FileOps plain;
    NoUnnamedOps named;
    struct Case {
        const char* what;
        FileOps* ops;
        std::size_t extraNames; // what another process sees beside the target
    } cases[] = {{"unnamed file", &plain, 0}, {"named fallback", &named, 1}};
    const fs::path p = m_dir / "mail.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(p, std::ios::trunc) << "old";
        ::chmod(p.c_str(), 0644);
        std::set<std::string> seen;
        // Stays 0 if no name besides the target could be stat'ed, which fails the 0600 check in
        // the named case.
        mode_t tempMode = 0;
        replaceFileWith(
            p.string(),
            [&](ReplaceSink& sink) {
                sink.write("new");
                seen = namesIn(m_dir);
                for (const auto& name : seen) {
                    struct stat st {};
                    if (name != "mail.txt" && ::stat((m_dir / name).c_str(), &st) == 0)
                        tempMode = st.st_mode & 07777;
                }
            },
            0666, *c.ops);
        EXPECT_EQ(seen.size(), 1 + c.extraNames);
        EXPECT_TRUE(seen.count("mail.txt"));
        if (c.extraNames > 0) {
            EXPECT_EQ(tempMode, 0600u); // no one else may read a half-written file
        }
        EXPECT_EQ(readAll(p), "new");
        EXPECT_EQ(namesIn(m_dir), std::set<std::string>{"mail.txt"});
    }
}

// The producer's own exception must come out unchanged, as std::logic_error rather than
// ReplaceFileError, after 100000 bytes were already written. Both the unnamed and the named path
// must keep the old content and leave no temporary name.
TEST_F(ReplaceFileTest, AProducerThatThrowsLeavesTheTargetAndNothingElse) {
    FileOps plain;
    NoUnnamedOps named;
    const fs::path p = m_dir / "mail.txt";
    for (FileOps* ops : {static_cast<FileOps*>(&plain), static_cast<FileOps*>(&named)}) {
        std::ofstream(p, std::ios::trunc) << "precious";
        EXPECT_THROW(replaceFileWith(
                         p.string(),
                         [](ReplaceSink& sink) {
                             sink.write(std::string(100000, 'n'));
                             throw std::logic_error("stopped");
                         },
                         0666, *ops),
                     std::logic_error);
        EXPECT_EQ(readAll(p), "precious");
        EXPECT_EQ(namesIn(m_dir), std::set<std::string>{"mail.txt"});
    }
}

TEST_F(ReplaceFileTest, ANewFileTakesTheGivenModeUnderTheUmask) {
    // The umask is set to 022 and restored after the loop. A new file gets the requested mode
    // minus the mask: 0666 & ~022 = 0644, while 0600 and 0640 have no bits the mask clears.
    const mode_t mask = ::umask(022);
    struct Case {
        mode_t requested;
        mode_t expected;
    } cases[] = {{0666, 0644}, {0600, 0600}, {0640, 0640}};
    for (const auto& c : cases) {
        const fs::path p = m_dir / "new.txt";
        // Removed so that every case creates the file, making the requested mode apply rather than
        // the permissions kept from the previous case.
        fs::remove(p);
        replaceFileWith(
            p.string(), [](ReplaceSink& sink) { sink.write("x"); }, c.requested);
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.expected) << std::oct << c.requested;
    }
    ::umask(mask);
}

// Puts a file of someone else under the temporary file's name once it has one,
// as a process racing for the name would.
class NameSwappingOps : public NoUnnamedOps {
public:
    // unnamed = true keeps the plain open, which allows O_TMPFILE; false uses NoUnnamedOps'
    // refusal to force the named path.
    NameSwappingOps(fs::path folder, bool unnamed)
        : m_folder(std::move(folder)), m_unnamed(unnamed) {}
    int open(const std::string& path, int flags, mode_t mode) override {
        return m_unnamed ? FileOps::open(path, flags, mode) : NoUnnamedOps::open(path, flags, mode);
    }
    // The link is made first, then the fresh name is replaced by another file, so the name no
    // longer leads to the file that was written.
    int linkOpenFile(int fd, const std::string& to) override {
        const int result = FileOps::linkOpenFile(fd, to);
        swap(to);
        return result;
    }
    // Each name in the folder other than the target at fsync time is swapped, which catches the
    // named temporary file on the fallback path.
    int fsync(int fd) override {
        for (const auto& name : namesIn(m_folder))
            if (name != "mail.txt")
                swap((m_folder / name).string());
        return FileOps::fsync(fd);
    }
    // The last path that was swapped, kept so the test can check that the stranger's file
    // survives.
    std::string swapped;

private:
    // Unlinking and creating anew puts a different file under the same name, not the one the code
    // under test opened.
    void swap(const std::string& name) {
        ::unlink(name.c_str());
        std::ofstream(name) << "someone else's";
        swapped = name;
    }
    fs::path m_folder;
    bool m_unnamed;
};

// replaceFile must see that the name no longer leads to its file, throw, and keep the target's old
// content. It must also leave the other file in place, which gives exactly two entries. The folder
// is recreated each round so that it starts with only mail.txt.
TEST_F(ReplaceFileTest, ANameThatNoLongerLeadsToTheWrittenFileIsNotRenamed) {
    const fs::path p = m_dir / "mail.txt";
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed file" : "named fallback");
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        std::ofstream(p) << "precious";
        NameSwappingOps ops(m_dir, unnamed);
        EXPECT_THROW(replaceFile(p.string(), "new", ops), ReplaceFileError);
        EXPECT_EQ(readAll(p), "precious");
        ASSERT_FALSE(ops.swapped.empty());
        // The other file is not ours to remove.
        EXPECT_EQ(readAll(ops.swapped), "someone else's");
        EXPECT_EQ(entries(), 2u);
    }
}

// The child runs under nobody's ids, and replacing must follow the file's own write permission
// rather than only the folder's. Modes 0444 and 0400 must fail at Create with the exact message
// (outcome 2), and 0644 and 0200 must be replaced (outcome 1); 3 marks any other error. In every
// case the mode stays as set and no temporary name remains.
TEST_F(ReplaceFileTest, AnOrdinaryUserCannotReplaceAFileWithoutWritePermission) {
    uid_t uid = 0;
    gid_t gid = 0;
    ASSERT_TRUE(test::nobodyIds(uid, gid));
    const fs::path folder = m_dir / "home";
    fs::create_directories(folder);
    ::chmod(m_dir.c_str(), 0755);
    struct Case {
        mode_t mode;
        bool replaced;
    } cases[] = {{0444, false}, {0400, false}, {0644, true}, {0200, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode));
        const fs::path p = folder / "mail.txt";
        std::ofstream(p, std::ios::trunc) << "precious";
        ::chmod(p.c_str(), c.mode);
        // As root, the folder and file are handed to the child's user, so only the mode bits
        // decide the outcome.
        if (::geteuid() == 0) { // the folder and file belong to the child's user
            ASSERT_EQ(::chown(folder.c_str(), uid, gid), 0);
            ASSERT_EQ(::chown(p.c_str(), uid, gid), 0);
        }
        const int outcome = test::runAsNobody([&] {
            try {
                replaceFile(p.string(), "new");
                return 1;
            } catch (const ReplaceFileError& e) {
                return e.stage() == ReplaceFileError::Stage::Create &&
                               std::string(e.what()) ==
                                   "ファイル " + p.string() + " を作成できません"
                           ? 2
                           : 3;
            }
        });
        EXPECT_EQ(outcome, c.replaced ? 1 : 2);
        EXPECT_EQ(readAll(p), c.replaced ? "new" : "precious");
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"mail.txt"});
    }
}

// Two processes replace the same file at once: whichever rename comes last
// wins, and the file holds that writer's content whole.
TEST_F(ReplaceFileTest, ConcurrentWritersLeaveOneWholeCopy) {
    // Two writers each write 24 MiB of their own byte. After both exit 0, the file must be exactly
    // 24 MiB of one byte value, so the result is one writer's content and never a mix. Three
    // rounds vary the timing.
    const fs::path p = m_dir / "mail.txt";
    constexpr int kMegabytes = 24;
    for (int round = 0; round < 3; ++round) {
        std::ofstream(p, std::ios::trunc) << "old";
        test::ChildProcess a({REPLACE_FILE_WRITER, p.string(), std::to_string(kMegabytes), "a"});
        test::ChildProcess b({REPLACE_FILE_WRITER, p.string(), std::to_string(kMegabytes), "b"});
        ASSERT_TRUE(a.started() && b.started());
        EXPECT_EQ(a.wait(), 0);
        EXPECT_EQ(b.wait(), 0);
        const std::string content = readAll(p);
        ASSERT_EQ(content.size(), std::size_t{kMegabytes} << 20);
        EXPECT_TRUE(content == std::string(content.size(), content[0]));
        EXPECT_EQ(namesIn(m_dir), std::set<std::string>{"mail.txt"});
    }
}

// Killed at any moment, a writer leaves the old file or the new one whole
// under the file's name, and no other name.
TEST_F(ReplaceFileTest, AKilledWriterLeavesOneWholeCopyAndNothingElse) {
    // The writer prints one dot per MiB, and awaitOutput waits for that many dots, so the kills
    // land after 0, 1, 5, 15 and 16 MiB. The file must then be either the 3 MiB old content or all
    // 16 MiB of new bytes. keptOld > 0 shows that at least one kill came before the rename.
    const fs::path p = m_dir / "mail.txt";
    constexpr int kMegabytes = 16;
    const std::string old(std::size_t{3} << 20, 'o');
    int keptOld = 0;
    for (const int chunksBeforeKill : {0, 1, 5, 15, kMegabytes}) {
        SCOPED_TRACE(chunksBeforeKill);
        std::ofstream(p, std::ios::binary | std::ios::trunc) << old;
        test::ChildProcess writer(
            {REPLACE_FILE_WRITER, p.string(), std::to_string(kMegabytes), "n"});
        ASSERT_TRUE(writer.started());
        writer.awaitOutput(chunksBeforeKill);
        writer.kill();
        writer.wait();
        const std::string content = readAll(p);
        const bool isOld = content == old;
        keptOld += isOld;
        EXPECT_TRUE(isOld || content == std::string(std::size_t{kMegabytes} << 20, 'n'));
        EXPECT_EQ(namesIn(m_dir), std::set<std::string>{"mail.txt"});
    }
    EXPECT_GT(keptOld, 0); // the kill did land while writing
}
