// Every writer that replaces a file, killed with SIGKILL at random moments of a
// large write: afterwards exactly one whole copy, old or new, stands under the
// file's own name, and nothing else is left in its folder.
#include "WriterCrashContent.h"

#include "crypto/FileCipher.h"
#include "settings/IniFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace sorvin;

namespace {

// Each test runs the writer once to completion and then kills it this many times. Each kill moment
// is drawn on its own, so the runs sample the span of the write rather than cover it step by step.
constexpr int kKills = 12;
// Passed as the helper's ARGUMENT for the encrypt, decrypt and encrypted-save writers. It is also
// used here to encrypt the starting files and to decrypt whatever a killed run leaves.
constexpr const char* kPassword = "crash-pw";

// Reads the whole file as raw bytes. A missing file gives an empty string, which matches neither
// the old nor the new content of any test.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Writes in binary and truncates, so CR LF and the Shift-JIS bytes land unchanged and nothing of a
// longer earlier file remains.
void writeAll(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Forks, and the child execs the helper at the path WRITER_CRASH_HELPER with the argument, passing
// "" when there is none. The child exits 127 only when exec fails, and finish then reports that as
// a nonzero status.
pid_t start(const std::string& writer, const fs::path& path, const std::string& argument) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(WRITER_CRASH_HELPER, WRITER_CRASH_HELPER, writer.c_str(), path.c_str(),
                argument.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// Blocks until the child ends and returns the raw wait status. It is 0 only for a normal exit with
// code 0. The status after a SIGKILL is ignored by the kill loop.
int finish(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// Every test gets a folder named after this process's pid, so the listing taken after each kill
// shows only what the writer left there.
class WriterCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("sorvin-crash-" + std::to_string(::getpid()));
        // Clears a folder left behind by an earlier run that had the same pid.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Lists the names of all entries in the folder, unsorted. It is only compared with a
    // one-element vector, so order cannot matter, and a leftover temporary file shows up as an
    // extra name.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(m_dir))
            out.push_back(entry.path().filename().string());
        return out;
    }

    // Runs the writer once to the end to learn its duration, then `kKills` times
    // with a SIGKILL at a random moment within it. `prepare` puts the old file in
    // place; `check` judges what stands under the file's name afterwards.
    template <typename Prepare, typename Check>
    void killRepeatedly(const std::string& writer, const std::string& argument, Prepare prepare,
                        Check check) {
        // The same name is used for every run, so each prepare overwrites whatever the previous
        // kill left.
        const fs::path file = m_dir / "target.txt";
        prepare(file);
        const auto begin = std::chrono::steady_clock::now();
        // The timed span includes fork, exec and process start-up, so kill moments near zero land
        // before the writer has touched the file.
        ASSERT_EQ(finish(start(writer, file, argument)), 0) << writer << " did not complete";
        const auto full = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - begin);
        check(file, readAll(file), true);

        // Seeded from random_device, so kill moments differ between runs and a failure may not
        // recur.
        std::mt19937 random(std::random_device{}());
        // Draws delays from 0 to the full duration inclusive; a 40 ms first run gives 0 to 40000
        // µs. A killed run can be faster than the first one and finish before the signal, which is
        // why the checks accept the new content when completed is false.
        std::uniform_int_distribution<long> moment(0, full.count());
        for (int i = 0; i < kKills; ++i) {
            prepare(file);
            const pid_t pid = start(writer, file, argument);
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            ::kill(pid, SIGKILL);
            finish(pid);
            // No temporary or partial file may survive beside the target, even when the kill cut
            // the write short.
            EXPECT_EQ(names(), std::vector<std::string>{"target.txt"}) << writer << ", kill " << i;
            check(file, readAll(file), false);
        }
    }

    fs::path m_dir;
};

} // namespace

TEST_F(WriterCrashTest, ReplacedFileIsOldOrNew) {
    // The old content is half the size of the new and has a different seed, so any partly written
    // result matches neither.
    const std::string old = crashtest::content(crashtest::kLargeSize / 2, 1);
    const std::string fresh = crashtest::content(crashtest::kLargeSize, 2);
    killRepeatedly(
        "replace", "", [&](const fs::path& f) { writeAll(f, old); },
        [&](const fs::path&, const std::string& now, bool completed) {
            if (completed)
                EXPECT_EQ(now, fresh);
            else
                EXPECT_TRUE(now == old || now == fresh) << "size " << now.size();
        });
}

// The helper changes only Key0 in section Editor, so the expected new file is the old one with
// that single line edited.
TEST_F(WriterCrashTest, SettingsFileIsOldOrNew) {
    // A large settings file, so that its rewrite takes a while.
    std::string old = "[Editor]\r\nKey0=old\r\n";
    // Writes about 200000 lines of roughly 20 bytes each, several megabytes in all, so the rewrite
    // lasts long enough for kills to land inside it.
    for (int i = 1; i < 200000; ++i)
        old += "Key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
    std::string fresh = old;
    // Replaces the 8 characters "Key0=old" with Key0 set to kNewValue and leaves every other byte
    // as it was.
    fresh.replace(fresh.find("Key0=old"), 8, std::string("Key0=") + crashtest::kNewValue);
    killRepeatedly(
        "settings", "", [&](const fs::path& f) { writeAll(f, old); },
        [&](const fs::path&, const std::string& now, bool completed) {
            if (completed)
                EXPECT_EQ(now, fresh);
            else
                EXPECT_TRUE(now == old || now == fresh) << "size " << now.size();
        });
}

TEST_F(WriterCrashTest, EncryptedFileIsPlainOrWhollyEncrypted) {
    const std::string plain = crashtest::content(crashtest::kLargeSize, 3);
    killRepeatedly(
        "encrypt", kPassword, [&](const fs::path& f) { writeAll(f, plain); },
        [&](const fs::path& f, const std::string& now, bool completed) {
            // A completed encryption never leaves the plain text, so seeing it is allowed only for
            // a killed run.
            if (now == plain) {
                EXPECT_FALSE(completed);
                return;
            }
            // Encrypted: whole, so that it decrypts to the plain text.
            ASSERT_EQ(now.size(), plain.size() + kCipherHeaderSize);
            // The copy is placed in the parent of the test folder, under a name derived from the
            // folder's pid-based name. This keeps the folder listing checked after each kill
            // unchanged.
            const fs::path copy =
                f.parent_path().parent_path() / (f.parent_path().filename().string() + "-check.sv");
            writeAll(copy, now);
            // Decrypting the copy, rather than the target, shows that the header and the whole
            // body were written without disturbing the next prepare.
            EXPECT_EQ(DecryptFileInPlace(copy.string(), kPassword, false), kDecryptDone);
            EXPECT_EQ(readAll(copy), plain);
            fs::remove(copy);
        });
}

TEST_F(WriterCrashTest, EncryptedSaveIsTheOldOrTheNewEncryptedText) {
    const std::string oldPlain = crashtest::content(crashtest::kLargeSize / 2, 5);
    const std::string newPlain = crashtest::content(crashtest::kLargeSize, 6);
    // The old encrypted file is made outside the test folder by the in-place cipher and then
    // removed, so only its bytes are kept for prepare.
    const fs::path source = m_dir.parent_path() / (m_dir.filename().string() + "-old.sv");
    writeAll(source, oldPlain);
    ASSERT_TRUE(EncryptFileInPlace(source.string(), kPassword, false));
    const std::string oldEncrypted = readAll(source);
    fs::remove(source);
    killRepeatedly(
        "encrypted-save", kPassword, [&](const fs::path& f) { writeAll(f, oldEncrypted); },
        [&](const fs::path& f, const std::string& now, bool completed) {
            if (now == oldEncrypted) {
                EXPECT_FALSE(completed);
                return;
            }
            // Never a plain byte of the text, and whole: it decrypts to the new text.
            EXPECT_EQ(now.find("seed 6"), std::string::npos);
            const fs::path copy = f.parent_path().parent_path() /
                                  (f.parent_path().filename().string() + "-check.sv");
            writeAll(copy, now);
            EXPECT_EQ(DecryptFileInPlace(copy.string(), kPassword, false), kDecryptDone);
            EXPECT_EQ(readAll(copy), newPlain);
            fs::remove(copy);
        });
}

TEST_F(WriterCrashTest, DecryptedFileIsEncryptedOrWhollyPlain) {
    const std::string plain = crashtest::content(crashtest::kLargeSize, 4);
    const fs::path source = m_dir.parent_path() / (m_dir.filename().string() + "-source.sv");
    writeAll(source, plain);
    ASSERT_TRUE(EncryptFileInPlace(source.string(), kPassword, false));
    const std::string encrypted = readAll(source);
    fs::remove(source);
    killRepeatedly(
        "decrypt", kPassword, [&](const fs::path& f) { writeAll(f, encrypted); },
        [&](const fs::path&, const std::string& now, bool completed) {
            // Unlike the encrypt test, the decrypt result is compared directly, since the plain
            // text is known exactly.
            if (completed)
                EXPECT_EQ(now, plain);
            else
                EXPECT_TRUE(now == encrypted || now == plain) << "size " << now.size();
        });
}
