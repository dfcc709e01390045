/*
 * Tests writing an encrypted file in one step and reading it back without changing it.
 * CipherEncoder turns plain chunks into the body, which expectedBody recomputes as XOR with the
 * password restarted at every 1024-byte block, and produces a header that CheckCipherHeader
 * accepts. writeEncryptedFile keeps an existing file's mode or uses 0600, and after a failed
 * write, fsync or rename it leaves the old file with nothing beside it. EncryptedFileReader opens
 * a file, reports its body size, decrypts into a caller's buffer and can rewrite an earlier-form
 * file with the same body.
 */
#include "crypto/EncryptedFile.h"
#include "CipherSamples.h"

#include "../settings/TempFolder.h"
#include "../support/FailingFileOps.h"
#include "crypto/FileCipher.h"
#include "fileio/ReplaceFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace sorvin {
namespace {

using test::FailingFileOps;
using test::permissions;
using test::readBytes;
using test::writeBytes;

constexpr std::uint32_t kStamp = 0x58A54C23; // 2024-05-05 09:33:06

using test::expectedBody;
using test::sampleBytes;

// Reads the stamp as four little-endian bytes at offset 8, with byte 11 most significant; bytes 23
// 4C A5 58 give 0x58A54C23.
std::uint32_t stampOf(std::string_view file) {
    std::uint32_t stamp = 0;
    for (int i = 3; i >= 0; --i)
        stamp = stamp << 8 | static_cast<unsigned char>(file[8 + static_cast<std::size_t>(i)]);
    return stamp;
}

// The names are sorted so that comparisons do not depend on directory order.
std::vector<std::string> entries(const test::TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.folder()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CipherEncoderTest, anySplitIntoChunksGivesTheBodyOfTheFormat) {
    const std::string plain = sampleBytes(5000);
    const std::string password = "abc";
    const std::string want = expectedBody(plain, password);
    // Chunks that start inside a key block, end on its border and run across several.
    const std::vector<std::vector<std::size_t>> splits = {
        {5000}, {1, 1022, 1, 1024, 2952}, {1023, 2, 1023, 2952}, {3000, 2000}, {7, 4993}};
    // Every split sums to 5000. In {1, 1022, 1, ...}, one chunk ends at 1023 and the next one-byte
    // chunk ends exactly on the 1024 block border.
    for (const auto& split : splits) {
        CipherEncoder encoder(password, kStamp);
        // The buffer is sized in advance because encode writes its chunk's bytes at the given
        // pointer. The encoder carries its position across calls.
        std::string body(plain.size(), '\0');
        std::size_t at = 0;
        for (std::size_t n : split) {
            encoder.encode(std::string_view(plain).substr(at, n), body.data() + at);
            at += n;
        }
        ASSERT_EQ(at, plain.size());
        EXPECT_TRUE(body == want) << "split starting " << split.front();
        // The header is read only after all chunks are encoded, and its stamp must be the one
        // given to the constructor.
        const CipherHeaderCheck check = CheckCipherHeader(encoder.header().data(), password);
        EXPECT_TRUE(check.accepted);
        EXPECT_EQ(check.stamp, kStamp);
        EXPECT_FALSE(check.earlierForm);
    }
}

class EncryptedFileTest : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return folder.path(name); }
    test::TempFolder folder;
};

TEST_F(EncryptedFileTest, writesTheLayoutAndTheInPlaceCipherReadsItBack) {
    const std::string plain = sampleBytes(2500);
    const std::string path = at("notes.sv");
    writeEncryptedFile(path, plain, "pw!", kStamp);

    const std::string file = readBytes(path);
    ASSERT_EQ(file.size(), kCipherHeaderSize + plain.size());
    EXPECT_EQ(stampOf(file), kStamp);
    EXPECT_TRUE(file.substr(kCipherHeaderSize) == expectedBody(plain, "pw!"));
    // A newly created file gets mode 0600.
    EXPECT_EQ(permissions(path), 0600u);
    EXPECT_EQ(entries(folder), std::vector<std::string>{"notes.sv"});

    ASSERT_EQ(DecryptFileInPlace(path, "pw!", false), kDecryptDone);
    EXPECT_TRUE(readBytes(path) == plain);
}

TEST_F(EncryptedFileTest, anEmptyTextGivesTheHeaderAlone) {
    writeEncryptedFile(at("empty.sv"), {}, "pw", kStamp);
    EXPECT_EQ(readBytes(at("empty.sv")).size(), kCipherHeaderSize);
}

TEST_F(EncryptedFileTest, anExistingFileKeepsItsMode) {
    const std::string path = at("shared.sv");
    writeBytes(path, "old");
    ::chmod(path.c_str(), 0640);
    // The file already exists, so its 0640 mode must survive the replacement.
    writeEncryptedFile(path, "new", "pw", kStamp);
    EXPECT_EQ(permissions(path), 0640u);
    EXPECT_EQ(readBytes(path).size(), kCipherHeaderSize + 3);
}

TEST_F(EncryptedFileTest, aFailedWriteLeavesTheOldFileAndNothingBesideIt) {
    const std::string path = at("notes.sv");
    writeBytes(path, "the old file");
    for (const auto call :
         {FailingFileOps::Call::Write, FailingFileOps::Call::Fsync, FailingFileOps::Call::Rename}) {
        FailingFileOps ops(call);
        // The three-megabyte text is written under each failing call in turn, and each attempt
        // must throw ReplaceFileError.
        EXPECT_THROW(writeEncryptedFile(path, sampleBytes(3 << 20), "pw", kStamp, 0600, ops),
                     ReplaceFileError);
        EXPECT_EQ(readBytes(path), "the old file");
        EXPECT_EQ(entries(folder), std::vector<std::string>{"notes.sv"});
    }
}

TEST_F(EncryptedFileTest, anEmptyPasswordWritesNothing) {
    // An empty password is rejected before any file appears in the folder.
    EXPECT_THROW(writeEncryptedFile(at("a.sv"), "text", "", kStamp), std::invalid_argument);
    EXPECT_TRUE(entries(folder).empty());
}

// Decrypts `path` into a string: the result, and the text when it was decrypted.
std::pair<int, std::string> decrypt(const std::string& path, std::string_view password,
                                    FileOps& ops = FileOps::system()) {
    // The reader must be used in order: open, then bodySize, then decryptBody. A result from open
    // other than kDecryptDone is returned at once with no text.
    EncryptedFileReader reader(ops);
    const int opened = reader.open(path);
    if (opened != kDecryptDone)
        return {opened, {}};
    std::string text(reader.bodySize(), '\0');
    const int result = reader.decryptBody(password, text.data());
    return {result, result == kDecryptDone ? text : std::string()};
}

TEST_F(EncryptedFileTest, decryptsIntoMemoryAndLeavesTheFileAsItWas) {
    // Three megabytes plus 5 bytes, so the body does not end on a 1024-byte block border.
    const std::string plain = sampleBytes((std::size_t{3} << 20) + 5);
    const std::string path = at("big.sv");
    writeEncryptedFile(path, plain, "long password", kStamp);
    const std::string encrypted = readBytes(path);

    EncryptedFileReader reader;
    ASSERT_EQ(reader.open(path), kDecryptDone);
    ASSERT_EQ(reader.bodySize(), plain.size());
    std::string text(plain.size(), '\0');
    ASSERT_EQ(reader.decryptBody("long password", text.data()), kDecryptDone);
    EXPECT_TRUE(text == plain);
    EXPECT_EQ(reader.stamp(), kStamp);
    EXPECT_FALSE(reader.isEarlierForm());
    // Decrypting into memory leaves the file on disk unchanged and creates nothing beside it.
    EXPECT_TRUE(readBytes(path) == encrypted);
    EXPECT_EQ(entries(folder), std::vector<std::string>{"big.sv"});
}

TEST_F(EncryptedFileTest, refusalsAndFailuresLeaveTheFileByteForByte) {
    writeEncryptedFile(at("secret.sv"), sampleBytes(70000), "right", kStamp);
    writeBytes(at("plain44.txt"), std::string(44, 'x'));
    writeBytes(at("plain43.txt"), std::string(43, 'x'));
    struct Case {
        const char* file;
        const char* password;
        int want;
    } cases[] = {
        {"secret.sv", "wrong", kDecryptRefused},
        {"secret.sv", "righ", kDecryptRefused},
        {"secret.sv", "", kDecryptFailed},
        {"plain44.txt", "right", kDecryptRefused}, // not the layout
        {"plain43.txt", "right", kDecryptFailed},  // shorter than a header
        {"missing.sv", "right", kDecryptFailed},
    };
    const auto before = entries(folder);
    for (const Case& c : cases) {
        const std::string path = at(c.file);
        // The missing file reads as empty, and its byte comparison is skipped.
        const std::string bytes = std::filesystem::exists(path) ? readBytes(path) : "";
        EXPECT_EQ(decrypt(path, c.password).first, c.want) << c.file << " " << c.password;
        if (!bytes.empty()) {
            EXPECT_TRUE(readBytes(path) == bytes) << c.file;
        }
        // No case may add or remove any entry in the folder.
        EXPECT_EQ(entries(folder), before);
    }
}

TEST_F(EncryptedFileTest, aReadErrorFailsTheDecryption) {
    writeEncryptedFile(at("a.sv"), sampleBytes(5000), "pw", kStamp);
    FailingFileOps ops;
    EncryptedFileReader failing(ops);
    ASSERT_EQ(failing.open(at("a.sv")), kDecryptDone);
    // Failure is switched on only after open succeeds, so only the body read fails.
    ops.fail(FailingFileOps::Call::Read);
    std::string text(failing.bodySize(), '\0');
    EXPECT_EQ(failing.decryptBody("pw", text.data()), kDecryptFailed);
}

TEST_F(EncryptedFileTest, aFileOfTheEarlierFormIsRewrittenWithAVerifierAndTheSameBody) {
    const std::string plain = sampleBytes(3000);
    // The earlier form is built by hand: a first byte and six-byte marker, the stamp at offset 8,
    // the masked password from offset 12, and then the normal body.
    std::string file(kCipherHeaderSize, '\0');
    file[0] = 0x17;
    file.replace(2, 6, "LOCKED");
    for (int i = 0; i < 4; ++i)
        file[8 + static_cast<std::size_t>(i)] = static_cast<char>(kStamp >> (8 * i));
    const std::string password = "old";
    for (std::size_t i = 0; i < password.size(); ++i)
        file[12 + i] = static_cast<char>(password[i] ^ kLegacyPasswordMask);
    file += expectedBody(plain, password);
    const std::string path = at("old.sv");
    writeBytes(path, file);
    ::chmod(path.c_str(), 0644);

    EncryptedFileReader reader;
    ASSERT_EQ(reader.open(path), kDecryptDone);
    std::string text(reader.bodySize(), '\0');
    ASSERT_EQ(reader.decryptBody(password, text.data()), kDecryptDone);
    EXPECT_TRUE(text == plain);
    EXPECT_TRUE(reader.isEarlierForm());
    reader.rewriteInCurrentForm(password);

    const std::string rewritten = readBytes(path);
    // Byte 1 was zero in the file built above, and the rewrite sets it to 1.
    EXPECT_EQ(rewritten[1], 0x01);
    EXPECT_EQ(stampOf(rewritten), kStamp);
    // Only the header changes; the body bytes stay identical.
    EXPECT_TRUE(rewritten.substr(kCipherHeaderSize) == file.substr(kCipherHeaderSize));
    EXPECT_EQ(permissions(path), 0644u);
    EXPECT_EQ(decrypt(path, password).second, plain);
    EXPECT_EQ(entries(folder), std::vector<std::string>{"old.sv"});
}

} // namespace
} // namespace sorvin
