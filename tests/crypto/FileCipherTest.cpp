/*
 * Tests the in-place file cipher from the XOR step up to whole files. It builds and checks headers
 * in the current and earlier forms, then runs EncryptFileInPlace and DecryptFileInPlace on real
 * files in a fresh temporary folder per test. The fixture's names() lets each test prove that no
 * temporary, .org or .crp file remains beyond the ones expected. FaultyOps and NoLinkOps replace
 * FileOps so that one chosen open, read, write, fsync, link or rename fails, and every such
 * failure must leave the file whole under its name. Child processes run conversions side by side,
 * as the nobody user, and killed partway.
 */
#include "crypto/FileCipher.h"
#include "CipherSamples.h"
#include "LocalTime.h"

#include "../support/ChildProcess.h"
#include "crypto/DosDateTime.h"
#include "fileio/FileOps.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvin {
namespace {

using test::localTime;

namespace fs = std::filesystem;

// Reads the whole file as bytes. A file that can't be opened yields an empty string, which the
// refusal cases rely on when the path is missing.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the content with exactly the bytes given, creating the file if needed. Binary mode
// keeps embedded NULs and CR LF pairs as they are.
void writeFile(const std::string& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// Uses lstat, so a symbolic link counts as existing even when its target doesn't, and the link is
// never followed.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

using test::expectedBody;
using test::sampleBytes;

// Sets access and modification time to the same whole second. A failed ASSERT in a void helper
// ends only this helper, not the calling test.
void setLastWrite(const std::string& path, std::time_t time) {
    const struct timespec times[2] = {{time, 0}, {time, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Gives the modification time in whole seconds, dropping nanoseconds, so it compares exactly with
// times set by setLastWrite.
std::time_t lastWrite(const std::string& path) {
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mtim.tv_sec;
}

// A header of the earlier form: the password field holds `stored` XOR the mask.
std::string legacyHeader(std::string_view stored, std::uint32_t stamp) {
    // Layout as built here: the marker byte, then form byte 0 (the current form writes 1, see the
    // header test), the six-letter tag, the stamp little-endian at bytes 8 to 11, and the masked
    // password from byte 12. Field bytes left unused stay zero.
    std::string header(kCipherHeaderSize, '\0');
    header[0] = 0x17;
    header[1] = 0x00;
    header.replace(2, 6, "LOCKED");
    for (int i = 0; i < 4; ++i)
        header[8 + i] = static_cast<char>(stamp >> (8 * i));
    // Only the first 32 password bytes are stored, so a longer password is kept only by its start.
    // Each stored byte is XORed with the mask, so a password byte equal to the mask becomes a zero
    // in the field.
    for (std::size_t i = 0; i < stored.size() && i < 32; ++i)
        header[12 + i] = static_cast<char>(stored[i] ^ kLegacyPasswordMask);
    return header;
}

// Gives each test its own folder, made by mkdtemp and removed with all its content in TearDown, so
// files left by one test never meet the next.
class FileCipherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the six X characters in place, so the pattern must be a writable array
        // rather than a string literal.
        char pattern[] = "/tmp/sorvin-cipher-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string at(std::string_view name) const { return m_dir + "/" + std::string(name); }

    // The names the folder holds, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        // Lists only the folder's own entries, not what subfolders hold. Tests compare them with
        // the exact set expected, to prove that no temporary or kept file was left.
        for (const auto& entry : fs::directory_iterator(m_dir))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

    std::string m_dir;
};

using Names = std::vector<std::string>;

// The key starts from its first byte at every call. Seven zero bytes become abcabca. A second call
// on two bytes XORs a and b again and clears them. An empty key changes nothing. XORing bytes 2 to
// 6 with cab, the key as it lay there, brings back all zeros.
TEST(XorWithPasswordTest, CombinesWithRepeatingKeyFromItsStartEachCall) {
    std::string data("\x00\x00\x00\x00\x00\x00\x00", 7);
    XorWithPassword(data.data(), 7, "abc");
    EXPECT_EQ(data, "abcabca");
    XorWithPassword(data.data(), 2, "abc"); // starts again at 'a'
    EXPECT_EQ(data, std::string("\0\0cabca", 7));
    XorWithPassword(data.data(), 7, "");
    EXPECT_EQ(data, std::string("\0\0cabca", 7));
    XorWithPassword(data.data() + 2, 5, "cab");
    EXPECT_EQ(data, std::string(7, '\0'));
}

// The current header starts with the marker, form byte 1 and the tag, then holds the stamp
// little-endian: 0x5A6B7C8D is stored as 8D 7C 6B 5A. A wrong password is refused, but the stamp
// is still reported.
TEST(CipherHeaderTest, BuildsTheCurrentFormAndChecksThePasswordAgainstIt) {
    char header[kCipherHeaderSize];
    ASSERT_TRUE(BuildCipherHeader(header, "pass", 0x5A6B7C8Du));
    EXPECT_EQ(std::string(header, 8), std::string("\x17\x01LOCKED", 8));
    EXPECT_EQ(std::string(header + 8, 4), "\x8D\x7C\x6B\x5A");

    const CipherHeaderCheck right = CheckCipherHeader(header, "pass");
    EXPECT_TRUE(right.accepted);
    EXPECT_EQ(right.stamp, 0x5A6B7C8Du);
    const CipherHeaderCheck wrong = CheckCipherHeader(header, "pas");
    EXPECT_FALSE(wrong.accepted);
    EXPECT_EQ(wrong.stamp, 0x5A6B7C8Du);
}

// Changing the marker, setting the form byte to 2 or 0xFF, or lowering the first or last tag
// letter makes the header unknown. Then accepted is false and stamp is 0 as well.
TEST(CipherHeaderTest, UnrecognisedHeadersAreRefusedWithoutStamp) {
    char good[kCipherHeaderSize];
    ASSERT_TRUE(BuildCipherHeader(good, "pass", 1234));
    struct Case {
        std::size_t offset;
        char value;
    };
    const Case cases[] = {{0, 0x18}, {1, 0x02}, {1, '\xFF'}, {2, 'l'}, {7, 'd'}};
    for (const Case& c : cases) {
        std::string header(good, kCipherHeaderSize);
        header[c.offset] = c.value;
        const CipherHeaderCheck check = CheckCipherHeader(header.data(), "pass");
        EXPECT_FALSE(check.accepted) << c.offset;
        EXPECT_EQ(check.stamp, 0u) << c.offset;
    }
}

// Each case builds an earlier-form header with stamp 77, and only the whole stored password may
// pass. A shorter try, a longer try or a change of case fails, while bytes above 0x7F compare as
// they are.
TEST(CipherHeaderTest, EarlierFormComparesTheMaskedPasswordWhole) {
    const std::string thirtyTwo = "abcdefghijklmnopqrstuvwxyz012345";
    const std::string forty = thirtyTwo + "6789ABCD";
    const std::string withMask = std::string("ab") + static_cast<char>(kLegacyPasswordMask) + "cd";
    struct Case {
        std::string stored;
        std::string tried;
        bool accepted;
    };
    const Case cases[] = {
        {"secret", "secret", true},
        {"secret", "secre", false},
        {"secret", "secrets", false},
        {"secret", "Secret", false},
        {"\x88\x9f\x82\xa0", "\x88\x9f\x82\xa0", true},
        {thirtyTwo, thirtyTwo, true},
        // The field holds 32 bytes; a longer password can never be told apart from
        // others with the same start, so it never passes.
        {forty, forty, false},
        {forty, thirtyTwo, true},
        // A password byte equal to the mask was stored as zero and ends the field.
        {withMask, withMask, false},
        {withMask, "ab", true},
    };
    for (const Case& c : cases) {
        const std::string header = legacyHeader(c.stored, 77);
        const CipherHeaderCheck check = CheckCipherHeader(header.data(), c.tried);
        EXPECT_EQ(check.accepted, c.accepted) << c.stored << " / " << c.tried;
        EXPECT_EQ(check.stamp, 77u);
    }
}

// Each size is encrypted and then decrypted. The encrypted file must be the header plus a body as
// long as the plain text, the header must accept the password, and the body must equal
// expectedBody. Decryption must restore the exact bytes under the one name. The sizes sit on both
// sides of the 1024-byte block and past the stream buffer.
TEST_F(FileCipherTest, RoundTripFollowsTheBodyRule) {
    struct Case {
        std::size_t size;
        std::string password;
    };
    const Case cases[] = {
        {0, "pw3"},
        {1, "pw3"},
        {1023, "pw3"},
        {1024, "pw3"},
        {1025, "seven77"},
        {2500, "pw3"}, // two blocks and 452 bytes
        {4096, "x"},
        {5000, std::string(1500, '\x9f')},   // longer than a block: only 1024 bytes are used
        {(std::size_t{3} << 20) + 5, "pw3"}, // crosses the stream buffer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string path = at("notes.sv");
        const std::string plain = sampleBytes(c.size, static_cast<unsigned>(c.size));
        writeFile(path, plain);

        // keepOld is false here, so no .org copy may appear, and names() below checks that.
        ASSERT_TRUE(EncryptFileInPlace(path, c.password, false));
        const std::string encrypted = readFile(path);
        ASSERT_EQ(encrypted.size(), kCipherHeaderSize + c.size);
        EXPECT_TRUE(CheckCipherHeader(encrypted.data(), c.password).accepted);
        EXPECT_TRUE(encrypted.substr(kCipherHeaderSize) == expectedBody(plain, c.password));

        ASSERT_EQ(DecryptFileInPlace(path, c.password, false), kDecryptDone);
        EXPECT_TRUE(readFile(path) == plain);
        EXPECT_EQ(names(), Names{"notes.sv"});
    }
}

// Over 2048 zero bytes the body shows the key itself. Byte 1021 is at 1021 mod 3 = 1, so it gets
// Q, then R, then P at 1023. At 1024 a new block starts and the key restarts at P, which gives
// QRPPQR.
TEST_F(FileCipherTest, KeyRestartsAtEveryBlockOfTheBody) {
    const std::string path = at("zeros");
    writeFile(path, std::string(2048, '\0'));
    ASSERT_TRUE(EncryptFileInPlace(path, "PQR", false));
    const std::string body = readFile(path).substr(kCipherHeaderSize);
    EXPECT_EQ(body.substr(1021, 6), "QRPPQR");
    EXPECT_EQ(body.substr(0, 4), "PQRP");
}

// Encryption doesn't look for an existing header, so a second run wraps the first result in one
// more header. Each decryption removes exactly one layer, and the first gives back the
// once-encrypted bytes.
TEST_F(FileCipherTest, EncryptingTwiceGivesTwoHeadersAndOneDecryptionRemovesOne) {
    const std::string path = at("notes.sv");
    const std::string plain = sampleBytes(3000);
    writeFile(path, plain);
    ASSERT_TRUE(EncryptFileInPlace(path, "key", false));
    const std::string once = readFile(path);
    ASSERT_TRUE(EncryptFileInPlace(path, "key", false));
    EXPECT_EQ(readFile(path).size(), plain.size() + 2 * kCipherHeaderSize);

    ASSERT_EQ(DecryptFileInPlace(path, "key", false), kDecryptDone);
    EXPECT_TRUE(readFile(path) == once);
    ASSERT_EQ(DecryptFileInPlace(path, "key", false), kDecryptDone);
    EXPECT_TRUE(readFile(path) == plain);
}

// Every refusal or failure must leave the file's bytes and the folder's names unchanged. A wrong
// password or a prefix of the right one is refused, and an empty password fails. A 43-byte file
// fails, while 44 bytes of x and a mail text are refused as not encrypted. A missing file fails.
TEST_F(FileCipherTest, RefusalsLeaveTheFileAndTheFolderAsTheyWere) {
    const std::string encrypted = at("secret.sv");
    writeFile(encrypted, "plain text");
    ASSERT_TRUE(EncryptFileInPlace(encrypted, "right", false));
    const std::string encryptedBytes = readFile(encrypted);

    struct Case {
        std::string name;
        std::string content; // empty: the encrypted file above
        std::string password;
        int expected;
    };
    const Case cases[] = {
        {"secret.sv", "", "wrong", kDecryptRefused},
        {"secret.sv", "", "righ", kDecryptRefused},
        {"secret.sv", "", "", kDecryptFailed},
        {"short.sv", std::string(43, 'x'), "right", kDecryptFailed},
        {"plain.txt", std::string(44, 'x'), "right", kDecryptRefused},
        {"mail.txt", "From: taro@example.jp\r\nSubject: test\r\n\r\nHello\r\n", "right",
         kDecryptRefused},
        {"missing.sv", "-", "right", kDecryptFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " / " + c.password);
        const std::string path = at(c.name);
        // A content of "-" marks a case whose file must not exist. An empty content reuses
        // secret.sv as it was encrypted above.
        if (c.content == "-")
            fs::remove(path);
        else if (!c.content.empty())
            writeFile(path, c.content);
        const std::string before = exists(path) ? readFile(path) : "";
        const Names namesBefore = names();

        // keepOld is true here, so a refusal must not create a .crp copy either.
        EXPECT_EQ(DecryptFileInPlace(path, c.password, true), c.expected);
        EXPECT_TRUE(readFile(path) == before);
        EXPECT_EQ(names(), namesBefore); // no ".$$$", no ".crp"
    }
    // The refused attempts on secret.sv must not have changed its encrypted bytes.
    EXPECT_TRUE(readFile(encrypted) == encryptedBytes);
}

// Even with 5 MiB of body, a wrong password is refused and keepOld true leaves no temporary or
// .crp file behind.
TEST_F(FileCipherTest, WrongPasswordOnALargeFileLeavesNothingBehind) {
    const std::string path = at("large.sv");
    writeFile(path, sampleBytes(std::size_t{5} << 20));
    ASSERT_TRUE(EncryptFileInPlace(path, "right", false));
    const std::string before = readFile(path);
    EXPECT_EQ(DecryptFileInPlace(path, "wrong", true), kDecryptRefused);
    EXPECT_TRUE(readFile(path) == before);
    EXPECT_EQ(names(), Names{"large.sv"});
}

// Encryption returns false for an empty password, a missing path and a folder, and leaves the
// existing file and the folder's names untouched.
TEST_F(FileCipherTest, EncryptionRefusesEmptyPasswordAndMissingFile) {
    const std::string path = at("notes.sv");
    writeFile(path, "text");
    EXPECT_FALSE(EncryptFileInPlace(path, "", false));
    EXPECT_EQ(readFile(path), "text");
    EXPECT_FALSE(EncryptFileInPlace(at("none.sv"), "pw", false));
    EXPECT_FALSE(EncryptFileInPlace(m_dir, "pw", false)); // a folder is no file
    EXPECT_EQ(names(), Names{"notes.sv"});
}

// With keepOld true, encryption keeps the plain file as .org and decryption keeps the encrypted
// one as .crp. The new extension replaces only what follows the last dot of the file name, or is
// appended when the name has no dot. Dots and multibyte characters in the folder must not matter.
TEST_F(FileCipherTest, DerivedNamesFollowTheExtensionRule) {
    struct Case {
        std::string folder;
        std::string name;
        std::string org;
        std::string crp;
    };
    const Case cases[] = {
        {"", "notes.sv", "notes.org", "notes.crp"},
        {"", "notes", "notes.org", "notes.crp"},
        {"a.b", "notes", "notes.org", "notes.crp"},
        {"a.b", "x.y.sv", "x.y.org", "x.y.crp"},
        // Native names are bytes: the UTF-8 bytes of あ, 表 and ソ look like
        // Shift-JIS lead bytes, and must not swallow the "/" or "." after them.
        {"a.bあ", "notes", "notes.org", "notes.crp"},
        {"", "あ.sv", "あ.org", "あ.crp"},
        {"表示", "表.sv", "表.org", "表.crp"},
        {"", "ソ.txt", "ソ.org", "ソ.crp"},
        {"Café😀", "😀.é", "😀.org", "😀.crp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + "/" + c.name);
        // An empty folder field means the test folder itself. remove_all followed by
        // create_directories starts each case from an empty folder.
        const std::string folder = c.folder.empty() ? m_dir : at(c.folder);
        fs::remove_all(folder + "/");
        fs::create_directories(folder);
        const std::string path = folder + "/" + c.name;
        writeFile(path, "plain");

        ASSERT_TRUE(EncryptFileInPlace(path, "pw", true));
        EXPECT_EQ(readFile(folder + "/" + c.org), "plain");
        const std::string encrypted = readFile(path);
        EXPECT_EQ(encrypted.size(), kCipherHeaderSize + 5);

        ASSERT_EQ(DecryptFileInPlace(path, "pw", true), kDecryptDone);
        EXPECT_EQ(readFile(path), "plain");
        EXPECT_TRUE(readFile(folder + "/" + c.crp) == encrypted);

        std::vector<std::string> inFolder;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file())
                inFolder.push_back(entry.path().filename().string());
        std::sort(inFolder.begin(), inFolder.end());
        Names expected{c.name, c.org, c.crp};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(inFolder, expected); // no ".$$$" left
        // The kept files are removed because a kept name that already exists stops the conversion
        // (see KeptNameThatExistsAlreadyStopsTheConversion), and the next case may reuse that
        // name.
        for (const auto& n : {c.org, c.crp})
            fs::remove(folder + "/" + n);
    }
}

// Read as Shift-JIS, "dir/a.bあ/notes" has its extension start at "dir/a", so
// the conversion once replaced an unrelated "dir/a.$$$" and kept its copy as
// "dir/a.org".
TEST_F(FileCipherTest, FilesBesideAFolderWithAJapaneseNameAreLeftAlone) {
    fs::create_directories(at("dir/a.bあ"));
    const std::string path = at("dir/a.bあ/notes");
    writeFile(path, "plain");
    for (const char* name : {"dir/a.$$$", "dir/a.crp"})
        writeFile(at(name), "unrelated");
    ASSERT_TRUE(EncryptFileInPlace(path, "pw", true));
    ASSERT_EQ(DecryptFileInPlace(path, "pw", true), kDecryptDone);
    EXPECT_EQ(readFile(path), "plain");
    EXPECT_EQ(readFile(at("dir/a.bあ/notes.org")), "plain");
    EXPECT_TRUE(exists(at("dir/a.bあ/notes.crp")));
    for (const char* name : {"dir/a.$$$", "dir/a.crp"})
        EXPECT_EQ(readFile(at(name)), "unrelated") << name;
    EXPECT_FALSE(exists(at("dir/a.org")));
}

// The temporary file is private to the call: files of the user that happen to
// carry the old temporary names are neither removed nor written through.
TEST_F(FileCipherTest, FilesUnderTheOldTemporaryNamesAreLeftAlone) {
    const std::string path = at("notes.sv");
    writeFile(path, "plain");
    writeFile(at("notes.$$$"), "the user's own");
    const std::string outside = at("outside");
    writeFile(outside, "keep me");
    // A link named y.$$$ and a folder named z.$$$ take names a conversion might pick for its
    // temporary file. After all conversions, the link, its target and the folder must be as they
    // were.
    fs::create_symlink(outside, at("y.$$$"));
    fs::create_directory(at("z.$$$"));
    writeFile(at("z.txt"), "zzz");
    // odd.$$$ is converted itself, so a file whose own name ends in .$$$ must also make the round
    // trip.
    const std::string odd = at("odd.$$$");
    writeFile(odd, "odd");

    for (const std::string& file : {path, at("z.txt"), odd})
        ASSERT_TRUE(EncryptFileInPlace(file, "pw", false)) << file;
    for (const std::string& file : {path, at("z.txt"), odd})
        ASSERT_EQ(DecryptFileInPlace(file, "pw", false), kDecryptDone) << file;
    EXPECT_EQ(readFile(path), "plain");
    EXPECT_EQ(readFile(odd), "odd");
    EXPECT_EQ(readFile(at("z.txt")), "zzz");
    EXPECT_EQ(readFile(at("notes.$$$")), "the user's own");
    EXPECT_EQ(readFile(outside), "keep me");
    EXPECT_TRUE(fs::is_symlink(at("y.$$$")));
    EXPECT_TRUE(fs::is_directory(at("z.$$$")));
    EXPECT_EQ(names(),
              (Names{"notes.$$$", "notes.sv", "odd.$$$", "outside", "y.$$$", "z.$$$", "z.txt"}));
}

// Converting through a symbolic link rewrites the target's content and leaves the link a link. The
// target holds only the encrypted form, and nothing new appears beside the link.
TEST_F(FileCipherTest, LinkedFileIsConvertedWhereItLies) {
    fs::create_directory(at("real"));
    const std::string target = at("real/letter.txt");
    writeFile(target, "plain");
    const std::string link = at("letter.sv");
    fs::create_symlink(target, link);

    ASSERT_TRUE(EncryptFileInPlace(link, "pw", false));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(target).size(), kCipherHeaderSize + 5); // no plain copy left behind
    ASSERT_EQ(DecryptFileInPlace(link, "pw", false), kDecryptDone);
    EXPECT_EQ(readFile(target), "plain");
    EXPECT_EQ(names(), (Names{"letter.sv", "real"}));
}

// With keepOld true and notes.org already present, encryption returns false and changes nothing:
// both files keep their bytes and no other name appears.
TEST_F(FileCipherTest, KeptNameThatExistsAlreadyStopsTheConversion) {
    const std::string path = at("notes.sv");
    writeFile(path, "plain");
    writeFile(at("notes.org"), "older");
    EXPECT_FALSE(EncryptFileInPlace(path, "pw", true));
    EXPECT_EQ(readFile(path), "plain");
    EXPECT_EQ(readFile(at("notes.org")), "older");
    EXPECT_EQ(names(), (Names{"notes.org", "notes.sv"}));
}

// The plain file's modification time travels in the header stamp as a DOS date and time and comes
// back on decryption. Meanwhile the encrypted file shows the time it was written.
TEST_F(FileCipherTest, PlainFileTimeTravelsInTheHeaderAndComesBack) {
    const std::string path = at("notes.sv");
    writeFile(path, "plain");
    const std::time_t written = localTime(2021, 3, 4, 5, 6, 7);
    setLastWrite(path, written);

    ASSERT_TRUE(EncryptFileInPlace(path, "pw", false));
    const std::string header = readFile(path).substr(0, kCipherHeaderSize);
    // DOS fields: year 2021 - 1980 = 41 from bit 25 up, month 3, day 4, hour 5, minute 6, and the
    // seconds halved, 7 / 2 = 3.
    const std::uint32_t stamp = (41u << 25) | (3u << 21) | (4u << 16) | (5u << 11) | (6u << 5) | 3u;
    EXPECT_EQ(header.substr(8, 4),
              std::string({static_cast<char>(stamp), static_cast<char>(stamp >> 8),
                           static_cast<char>(stamp >> 16), static_cast<char>(stamp >> 24)}));
    EXPECT_GT(lastWrite(path), written); // the encrypted file shows the time of writing

    ASSERT_EQ(DecryptFileInPlace(path, "pw", false), kDecryptDone);
    // The stamp holds 3 two-second steps, so the restored seconds are 6, one less than the 7
    // written.
    EXPECT_EQ(lastWrite(path), written - 1); // two-second steps
}

// DOS dates begin in 1980, so a 1975 time can't be stamped and the stamp bytes stay zero.
// Decryption then leaves the time of writing, which may not be earlier than one second before it
// ran.
TEST_F(FileCipherTest, NoStampLeavesTheTimeOfWriting) {
    const std::string path = at("notes.sv");
    writeFile(path, "plain");
    setLastWrite(path, localTime(1975, 6, 1, 12, 0, 0)); // before the format's first year

    ASSERT_TRUE(EncryptFileInPlace(path, "pw", false));
    EXPECT_EQ(readFile(path).substr(8, 4), std::string(4, '\0'));
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(DecryptFileInPlace(path, "pw", false), kDecryptDone);
    EXPECT_GE(lastWrite(path), before - 1);
}

// A file in the earlier form, built from legacyHeader and expectedBody, is refused for a wrong
// password and opens with its own. It gets back the stamped time, and 12 seconds is even, so that
// time returns exactly.
TEST_F(FileCipherTest, EarlierFormFileOpensWithItsPassword) {
    const std::string path = at("old.sv");
    const std::string plain = sampleBytes(1500);
    const std::string password = "\x83\x5c\x83\x8b"; // second bytes that look like "\" and ...
    const std::uint32_t stamp = dosStampFromTime(localTime(2003, 7, 8, 9, 10, 12));
    writeFile(path, legacyHeader(password, stamp) + expectedBody(plain, password));

    EXPECT_EQ(DecryptFileInPlace(path, "wrong", false), kDecryptRefused);
    ASSERT_EQ(DecryptFileInPlace(path, password, false), kDecryptDone);
    EXPECT_TRUE(readFile(path) == plain);
    EXPECT_EQ(lastWrite(path), localTime(2003, 7, 8, 9, 10, 12));

    // A password ending in the mask byte was stored with that byte as zero, so even the right
    // password is refused, as the earlier-form header test shows.
    const std::string masked = std::string("a") + static_cast<char>(kLegacyPasswordMask);
    writeFile(path, legacyHeader(masked, 0) + expectedBody(plain, masked));
    EXPECT_EQ(DecryptFileInPlace(path, masked, false), kDecryptRefused);
}

// Both conversions must keep the mode bits, including a read-only 0444 file and an executable 0755
// one. The file is removed after each mode so the next one starts fresh.
TEST_F(FileCipherTest, PermissionsOfTheFileAreKept) {
    for (const mode_t mode : {0600, 0640, 0444, 0755}) {
        SCOPED_TRACE(mode);
        const std::string path = at("notes.sv");
        writeFile(path, "plain");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(EncryptFileInPlace(path, "pw", false));
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        ASSERT_EQ(DecryptFileInPlace(path, "pw", false), kDecryptDone);
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        fs::remove(path);
    }
}

// File operations that fail at one chosen call, optionally on a file system
// without hard links.
class FaultyOps : public FileOps {
public:
    // Op picks the operation that fails and Kind picks how. Error returns -1 with m_error in
    // errno. Zero returns 0, which means end of file for read and no progress for write.
    // HalfThenError writes half once and fails every later write. Zero counts only for read and
    // write, and HalfThenError only for write; otherwise both fail like Error.
    enum class Op { Open, Read, Write, Fsync, Link, Rename };
    enum class Kind { Error, Zero, HalfThenError };

    // call counts from 1 among calls of op only. noLinks makes every link fail with EPERM before
    // any counting, so those link calls never reach hit().
    FaultyOps(Op op, int call, Kind kind, int error, bool noLinks)
        : m_op(op), m_call(call), m_kind(kind), m_error(error), m_noLinks(noLinks) {}

    int open(const std::string& path, int flags, mode_t mode) override {
        if (hit(Op::Open))
            return fail();
        return FileOps::open(path, flags, mode);
    }
    ssize_t read(int fd, void* buffer, std::size_t count) override {
        if (hit(Op::Read))
            return m_kind == Kind::Zero ? 0 : fail();
        return FileOps::read(fd, buffer, count);
    }
    ssize_t write(int fd, const void* buffer, std::size_t count) override {
        if (hit(Op::Write)) {
            if (m_kind == Kind::Zero)
                return 0;
            if (m_kind == Kind::HalfThenError) {
                // After the half write, m_failNext makes every following write fail, as when a
                // disk fills partway through a file.
                m_failNext = true;
                return FileOps::write(fd, buffer, count / 2);
            }
            return fail();
        }
        if (m_failNext)
            return fail();
        return FileOps::write(fd, buffer, count);
    }
    int fsync(int fd) override { return hit(Op::Fsync) ? fail() : FileOps::fsync(fd); }
    int link(const std::string& from, const std::string& to) override {
        if (m_noLinks) {
            errno = EPERM;
            return -1;
        }
        return hit(Op::Link) ? fail() : FileOps::link(from, to);
    }
    int rename(const std::string& from, const std::string& to) override {
        return hit(Op::Rename) ? fail() : FileOps::rename(from, to);
    }

    bool fired() const { return m_fired; }

private:
    // The short-circuit counts only calls of the chosen operation, and hit() fires on exactly the
    // m_call-th one; calls before and after pass through. If the count is never reached, fired()
    // stays false.
    bool hit(Op op) {
        if (op != m_op || ++m_seen != m_call)
            return false;
        m_fired = true;
        return true;
    }
    int fail() {
        errno = m_error;
        return -1;
    }

    Op m_op;
    int m_call;
    Kind m_kind;
    int m_error;
    bool m_noLinks;
    int m_seen = 0;
    bool m_failNext = false;
    bool m_fired = false;
};

// For each fault, both conversions run with keepOld false and then true, each time from a fresh
// folder. Wherever the fault was reached, the call must report failure, the file must keep its
// previous bytes and nothing else may remain. A fault that fires in neither run of a direction
// fails the case, so every listed step must really occur.
TEST_F(FileCipherTest, FailureAtAnyStepLeavesTheFileWhole) {
    using Op = FaultyOps::Op;
    using Kind = FaultyOps::Kind;
    struct Case {
        const char* what;
        Op op;
        int call; // which call of that operation fails
        Kind kind;
        int error;
        bool noLinks = false;
    };
    // Opens: source, temporary file, kept copy. Reads: decryption reads the header
    // first. Writes: encryption writes the header first. Fsyncs: temporary file,
    // kept copy.
    const Case cases[] = {
        {"temporary file not created", Op::Open, 2, Kind::Error, EACCES},
        {"read error at the start", Op::Read, 1, Kind::Error, EIO},
        {"read error in the middle", Op::Read, 3, Kind::Error, EIO},
        {"file ends early", Op::Read, 3, Kind::Zero, 0},
        {"write error", Op::Write, 2, Kind::Error, EIO},
        {"disk full in the middle", Op::Write, 3, Kind::HalfThenError, ENOSPC},
        {"write makes no progress", Op::Write, 2, Kind::Zero, 0},
        {"flush fails", Op::Fsync, 1, Kind::Error, EIO},
        {"kept link refused", Op::Link, 1, Kind::Error, EACCES},
        {"final rename refused", Op::Rename, 1, Kind::Error, EACCES},
        {"kept copy not created", Op::Open, 3, Kind::Error, ENOSPC, true},
        {"kept copy not flushed", Op::Fsync, 2, Kind::Error, EIO, true},
        {"final rename refused after copy", Op::Rename, 1, Kind::Error, EACCES, true},
    };
    const std::string plain = sampleBytes((std::size_t{2} << 20) + 100);
    const std::string path = at("notes.sv");
    writeFile(path, plain);
    // Encrypted once without faults, so every decryption case starts from the same bytes.
    ASSERT_TRUE(EncryptFileInPlace(path, "pw", false));
    const std::string encryptedBytes = readFile(path);
    for (const Case& c : cases) {
        int encryptFired = 0;
        int decryptFired = 0;
        // keepOld true adds the kept-copy steps (a link, or with noLinks the open and fsync of a
        // copy), so some cases fire only in that run.
        for (const bool keepOld : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (keepOld ? " (keep old)" : ""));
            writeFile(path, plain);
            FaultyOps encryptOps(c.op, c.call, c.kind, c.error, c.noLinks);
            const bool encrypted = EncryptFileInPlace(path, "pw", keepOld, encryptOps);
            if (encryptOps.fired()) {
                ++encryptFired;
                EXPECT_FALSE(encrypted);
                EXPECT_TRUE(readFile(path) == plain);
                EXPECT_EQ(names(), Names{"notes.sv"});
            }

            writeFile(path, encryptedBytes);
            FaultyOps decryptOps(c.op, c.call, c.kind, c.error, c.noLinks);
            const int result = DecryptFileInPlace(path, "pw", keepOld, decryptOps);
            if (decryptOps.fired()) {
                ++decryptFired;
                EXPECT_EQ(result, kDecryptFailed);
                EXPECT_TRUE(readFile(path) == encryptedBytes);
                EXPECT_EQ(names(), Names{"notes.sv"});
            }
            // The folder is emptied after each run, so a kept .org or .crp left by a run without a
            // fault can't disturb the next one.
            fs::remove_all(m_dir);
            fs::create_directory(m_dir);
        }
        EXPECT_GT(encryptFired, 0) << c.what;
        EXPECT_GT(decryptFired, 0) << c.what;
    }
}

// Without hard links (FAT, some shares) the kept content is a copy.
class NoLinkOps : public FileOps {
public:
    // Refuses every hard link with EPERM; all other calls go to FileOps.
    int link(const std::string&, const std::string&) override {
        errno = EPERM;
        return -1;
    }
};

// With links refused, the kept notes.org must be a full copy of the plain text with the plain
// file's modification time. A decryption through the same ops still works.
TEST_F(FileCipherTest, KeptContentIsCopiedWhereHardLinksAreRefused) {
    const std::string path = at("notes.sv");
    const std::string plain = sampleBytes((std::size_t{1} << 20) + 3);
    writeFile(path, plain);
    const std::time_t written = localTime(2020, 1, 2, 3, 4, 6);
    setLastWrite(path, written);
    NoLinkOps ops;
    ASSERT_TRUE(EncryptFileInPlace(path, "pw", true, ops));
    EXPECT_TRUE(readFile(at("notes.org")) == plain);
    EXPECT_EQ(lastWrite(at("notes.org")), written);
    ASSERT_EQ(DecryptFileInPlace(path, "pw", false, ops), kDecryptDone);
    EXPECT_TRUE(readFile(path) == plain);
}

} // namespace
} // namespace sorvin

namespace sorvin {
namespace {

// Running as the nobody ids, neither conversion may succeed on read-only files in a folder they
// can't write. Both files and the folder's names must stay as before.
TEST_F(FileCipherTest, AnOrdinaryUserCannotConvertAFileWithoutWritePermission) {
    uid_t uid = 0;
    gid_t gid = 0;
    ASSERT_TRUE(test::nobodyIds(uid, gid));
    ::chmod(m_dir.c_str(), 0755);
    const std::string plainPath = at("plain.txt");
    const std::string lockedPath = at("locked.sv");
    writeFile(plainPath, "plain");
    writeFile(lockedPath, "plain");
    ASSERT_TRUE(EncryptFileInPlace(lockedPath, "pw", false));
    const std::string encrypted = readFile(lockedPath);
    for (const std::string& file : {m_dir, plainPath, lockedPath}) {
        ASSERT_EQ(::chmod(file.c_str(), file == m_dir ? 0755 : 0444), 0);
        // Only root may change owners. When root, the files and the folder pass to the nobody ids,
        // so the refusal must come from the mode bits and not from ownership.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(file.c_str(), uid, gid), 0);
        }
    }
    const int outcome = test::runAsNobody([&] {
        const bool encryptedIt = EncryptFileInPlace(plainPath, "pw", false);
        const int decrypted = DecryptFileInPlace(lockedPath, "pw", false);
        // The child's exit status carries the result: 0 only when encryption returned false and
        // decryption returned kDecryptFailed.
        return !encryptedIt && decrypted == kDecryptFailed ? 0 : 1;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(readFile(plainPath), "plain");
    EXPECT_TRUE(readFile(lockedPath) == encrypted);
    EXPECT_EQ(names(), (Names{"locked.sv", "plain.txt"}));
}

// a.txt and a.md once shared one temporary name; run side by side, each
// conversion must end with its own content.
TEST_F(FileCipherTest, ConversionsOfFilesWithTheSameStemRunSideBySide) {
    // Large inputs keep both runs busy long enough to overlap in time, and three rounds repeat the
    // check.
    const std::string first = sampleBytes(std::size_t{16} << 20, 1);
    const std::string second = sampleBytes(std::size_t{8} << 20, 2);
    for (int round = 0; round < 3; ++round) {
        writeFile(at("a.txt"), first);
        writeFile(at("a.md"), second);
        // CIPHER_RUNNER is run as a separate program with a command, a path and a password. Both
        // children start before either is waited for, so the two conversions run at the same time.
        test::ChildProcess one({CIPHER_RUNNER, "encrypt", at("a.txt"), "pw"});
        test::ChildProcess two({CIPHER_RUNNER, "encrypt", at("a.md"), "pw"});
        ASSERT_TRUE(one.started() && two.started());
        EXPECT_EQ(one.wait(), 0);
        EXPECT_EQ(two.wait(), 0);
        // Decrypting here, in this process, proves that each encrypted file holds its own text and
        // not the other's.
        ASSERT_EQ(DecryptFileInPlace(at("a.txt"), "pw", false), kDecryptDone);
        ASSERT_EQ(DecryptFileInPlace(at("a.md"), "pw", false), kDecryptDone);
        EXPECT_TRUE(readFile(at("a.txt")) == first);
        EXPECT_TRUE(readFile(at("a.md")) == second);
        EXPECT_EQ(names(), (Names{"a.md", "a.txt"}));
    }
}

// Killed at any moment, a conversion leaves the file whole in one form or
// the other under its own name, and no temporary file (which after a
// decryption would hold the plain text).
TEST_F(FileCipherTest, AKilledConversionLeavesOneWholeCopyAndNothingElse) {
    const std::string plain = sampleBytes(std::size_t{16} << 20);
    const std::string path = at("notes.sv");
    writeFile(path, plain);
    ASSERT_TRUE(EncryptFileInPlace(path, "pw", false));
    const std::string encrypted = readFile(path);
    // Counts the runs whose wait result is negative, meaning the kill arrived before the child
    // ended. At least one is required, so the test can't pass with every run already finished.
    int interrupted = 0;
    for (const char* command : {"encrypt", "decrypt"}) {
        const bool encrypting = std::string(command) == "encrypt";
        // The delays spread the kill over different steps of the conversion.
        for (const int delayMs : {0, 2, 10, 30, 80}) {
            SCOPED_TRACE(std::string(command) + " killed after " + std::to_string(delayMs));
            writeFile(path, encrypting ? plain : encrypted);
            test::ChildProcess conversion({CIPHER_RUNNER, command, path, "pw"});
            ASSERT_TRUE(conversion.started());
            ::usleep(static_cast<useconds_t>(delayMs) * 1000);
            conversion.kill();
            interrupted += conversion.wait() < 0;
            // Whatever the moment, only notes.sv may exist: no temporary file and no kept copy.
            EXPECT_EQ(names(), Names{"notes.sv"});
            const std::string content = readFile(path);
            if (content == plain || content == encrypted)
                continue;
            // An encryption that finished first: a fresh salt makes other bytes,
            // but they must hold the whole text.
            ASSERT_TRUE(encrypting) << "neither form";
            // The finished encryption is decrypted on a copy, which must give back the plain text.
            // The copy is then unlinked so that names() sees only notes.sv in the next run.
            const std::string copy = at("finished.sv");
            writeFile(copy, content);
            EXPECT_EQ(DecryptFileInPlace(copy, "pw", false), kDecryptDone);
            EXPECT_TRUE(readFile(copy) == plain);
            ::unlink(copy.c_str());
        }
    }
    EXPECT_GT(interrupted, 0);
}

} // namespace
} // namespace sorvin
