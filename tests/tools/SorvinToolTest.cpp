/*
 * Runs the sorvin-tool command-line entry point in-process and checks its exit status, its output
 * and its effect on files. The fixture makes a per-process folder under the temporary directory,
 * and file writes inputs into it. run passes the arguments, two string streams and a callback
 * returning the password, so no terminal or real standard streams are involved. The tests cover
 * wrap, check, check --fix, headlines, count, encrypt and decrypt, plus help, version and error
 * handling.
 */
#include "SorvinTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Exit status and the whole text written to the output and error streams by one run.
struct Result {
    int status;
    std::string out;
    std::string err;
};

class SorvinTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at once from sharing a folder.
        m_dir = fs::temp_directory_path() / ("sorvin-tool-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string file(const std::string& name, const std::string& bytes) {
        const fs::path p = m_dir / name;
        // Binary mode lets CR LF and Shift-JIS bytes reach the file unchanged. The temporary
        // stream is destroyed, flushing the file, before the path is returned.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

    Result run(std::vector<std::string> args, const std::string& password = "pw") {
        std::ostringstream out, err;
        // Each run gets fresh streams, so output from earlier runs never carries over.
        const int status = sorvin::tool::run(args, out, err, [&] { return password; });
        return {status, out.str(), err.str()};
    }

    fs::path m_dir;
};

} // namespace

TEST_F(SorvinTool, WrapPrintsOneLinePerRow) {
    const std::string path = file("w.txt", std::string(25, 'a') + "\r\nxy\r\n\x82\xA0");
    auto r = run({"wrap", "--width", "20", path});
    EXPECT_EQ(r.status, 0);
    // Each row gives line number, byte offset in the line, byte length and how the row ends. The
    // 25-byte line wraps at 20, leaving 5, and the last line, one two-byte character, ends at eof.
    EXPECT_EQ(r.out, "1\t0\t20\twrap\n1\t20\t5\tret\n2\t0\t2\tret\n3\t0\t2\teof\n");
    r = run({"wrap", "--nowrap", path});
    EXPECT_EQ(r.out, "1\t0\t25\tret\n2\t0\t2\tret\n3\t0\t2\teof\n");
    // A width below 20 is raised to 20, so the first row is still 20 bytes.
    r = run({"wrap", "--width", "5", path}); // clamped to 20
    EXPECT_EQ(r.out.substr(0, 14), "1\t0\t20\twrap\n1\t");
}

TEST_F(SorvinTool, CheckListsGarblingCharactersAndLinks) {
    // "①" (reserve), half-width kana, a URL after a tab, a mail address.
    const std::string path =
        file("c.txt", "\x88\xA4\x87\x40\r\n\xB6\xC5\r\n\thttp://a.jp/x\r\nme@ex.jp\r\n");
    // Status 1 means something that garbles mail was found. Columns are 1-based, and a tab reaches
    // the next multiple of 8. The URL after a tab is at column 9, and the reserve character after
    // one two-byte character is at column 3.
    auto r = run({"check", path});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "1:3\treserve\t①\n2:1\tkana\tｶﾅ\n3:9\turl\thttp://a.jp/x\n4:1\tmail\tme@ex.jp\n");
    // Several on one line: each column counted from the line's start, past a tab.
    r = run({"check", file("row.txt", "\x87\x40x\t\x87\x40\xB6\r\n")});
    EXPECT_EQ(r.out, "1:1\treserve\t①\n1:9\treserve\t①\n1:11\tkana\tｶ\n");
    // A file with only links gives status 0: a URL is listed but does not count as a problem.
    r = run({"check", file("ok.txt", "see http://a.jp\r\n")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "1:5\turl\thttp://a.jp\n");
}

TEST_F(SorvinTool, HeadlinesLeaveOutACharacterCutInTwo) {
    std::string longLine = std::string(59, 'x') + "\x82\xA0" + "tail";
    const std::string path = file("h.txt", "A\r\n\r\n\r\n\r\n" + longLine + "\r\n");
    auto r = run({"headlines", path});
    EXPECT_EQ(r.status, 0);
    // The headline at offset 9 would end on the first byte of a two-byte character at 60 bytes.
    // The tool drops that half and prints 59 bytes.
    EXPECT_EQ(r.out, std::string("0\tA\n9\t") + std::string(59, 'x') + "\n");
}

TEST_F(SorvinTool, CountsCharactersWithoutLineBreaks) {
    auto r = run({"count", file("n.txt", "ab\r\n\x82\xA0\x82\xA2\r\n")});
    EXPECT_EQ(r.status, 0);
    // Two ASCII and two double-byte characters give 4, and the CR LF pairs are not counted.
    EXPECT_EQ(r.out, "4\n");
}

TEST_F(SorvinTool, EncryptThenDecryptRestoresTheFile) {
    const std::string plain = "mail text\r\n\x82\xA0";
    const std::string path = file("s.sv", plain);
    EXPECT_EQ(run({"encrypt", path}, "secret").status, 0);
    // Encryption puts 44 bytes in front of a body as long as the text. The key test reads the body
    // from offset 44.
    EXPECT_EQ(fs::file_size(path), plain.size() + 44);
    // A wrong password gives status 1 and an empty one gives 2. Neither spoils the file, since the
    // right password afterwards still restores it.
    EXPECT_EQ(run({"decrypt", path}, "wrong").status, 1);
    EXPECT_EQ(run({"decrypt", path}, "").status, 2);
    EXPECT_EQ(run({"decrypt", path}, "secret").status, 0);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), plain);
}

TEST_F(SorvinTool, BadInputGetsOneLineAndNonZeroExit) {
    const std::string dir = m_dir.string();
    const std::string unreadable = file("locked.txt", "x");
    fs::permissions(unreadable, fs::perms::none);
    // A root process can read a file with no permission bits, so that case is skipped there.
    const bool root = ::geteuid() == 0; // root reads anything
    struct Case {
        std::vector<std::string> args;
        bool skip;
    } cases[] = {
        {{"count", dir + "/missing.txt"}, false}, {{"check", dir}, false},
        {{"headlines", unreadable}, root},        {{"wrap", "--width", "x", unreadable}, false},
        {{"frobnicate", unreadable}, false},      {{}, false},
    };
    // Every failure has non-zero status, writes nothing to output and writes something to the
    // error stream.
    for (const auto& c : cases) {
        if (c.skip)
            continue;
        const auto r = run(c.args);
        EXPECT_NE(r.status, 0);
        EXPECT_TRUE(r.out.empty());
        EXPECT_FALSE(r.err.empty());
    }
    const auto r = run({"count", dir + "/missing.txt"});
    // The message is the tool name, the path and the system error text, on one line.
    EXPECT_EQ(r.err, "sorvin-tool: " + dir + "/missing.txt: No such file or directory\n");
}

TEST_F(SorvinTool, CheckFixReplacesInPlaceAndKeepsEverythingElse) {
    // "①と㈱" LF, "ｶﾞ" CR LF, "髙" (no safe form), a lone LF kept as it is.
    const std::string before = "\x87\x40\x82\xC6\x87\x8A\n\xB6\xDE\r\n\xFB\xFC\n";
    const std::string path = file("f.txt", before);
    auto r = run({"check", "--fix", path});
    EXPECT_EQ(r.status, 0) << r.err;
    // Each fix is listed as line:column, the original and its replacement. The character with no
    // safe form is not listed.
    EXPECT_EQ(r.out, "1:1\t①\t(1)\n1:5\t㈱\t(株)\n2:1\tｶﾞ\tガ\n");
    std::ifstream in(path, std::ios::binary);
    const std::string after{std::istreambuf_iterator<char>(in), {}};
    // Replacements change byte lengths in place, while the LF and CR LF line ends stay as they
    // were.
    EXPECT_EQ(after, "(1)\x82\xC6(\x8A\x94)\n\x83\x4B\r\n\xFB\xFC\n");
    // A second run finds nothing more to change.
    r = run({"check", "--fix", path});
    // The second run prints nothing because no replaceable character remains.
    EXPECT_EQ(r.out, "");
}

TEST_F(SorvinTool, CheckFixRefusesWhatItCannotRead) {
    const auto r = run({"check", "--fix", (m_dir / "missing.txt").string()});
    // A file that cannot be read gives status 2 and names the path in the message.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("missing.txt"), std::string::npos);
}

TEST_F(SorvinTool, RefusesAPasswordWithoutAShiftJisFormAndWritesNothing) {
    const std::string plain = "mail text\r\n";
    const std::string path = file("p.txt", plain);
    const char* const passwords[] = {
        "caf\xC3\xA9",    // é has no Shift-JIS form
        "\xF0\x9F\x98\x80", // an emoji
        "pw\xFF",          // not UTF-8 at all
        "\xC3(",           // a lead byte without its continuation
        "\xC0\xAF",        // overlong "/"
        "\xED\xA0\x80",    // a UTF-16 surrogate
        "\x82\xA0",        // Shift-JIS bytes rather than UTF-8
    };
    // Each password must be refused with status 2, mentioning Shift-JIS, for both encrypting and
    // decrypting.
    for (const char* password : passwords) {
        for (const char* command : {"encrypt", "decrypt"}) {
            const Result r = run({command, path}, password);
            EXPECT_EQ(r.status, 2) << command << ' ' << password;
            EXPECT_TRUE(r.out.empty());
            EXPECT_NE(r.err.find("Shift-JIS"), std::string::npos) << r.err;
        }
    }
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), plain);
    // The folder still holds only the original file, so no other file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

TEST_F(SorvinTool, AJapanesePasswordIsKeyedWithItsShiftJisBytes) {
    const std::string plain = "text";
    const std::string path = file("j.sv", plain);
    ASSERT_EQ(run({"encrypt", path}, "秘密").status, 0);
    std::ifstream in(path, std::ios::binary);
    std::string encrypted(std::istreambuf_iterator<char>(in), {});
    // The body is the text XOR the password's bytes 94 E9 96 A7.
    const std::string key = "\x94\xE9\x96\xA7";
    // The body starts after the 44-byte header and is the text XOR the key repeated, so plain byte
    // k pairs with key byte k mod 4.
    for (std::size_t k = 0; k < plain.size(); ++k)
        EXPECT_EQ(encrypted[44 + k], static_cast<char>(plain[k] ^ key[k % key.size()]));
    EXPECT_EQ(run({"decrypt", path}, "秘密").status, 0);
}

TEST_F(SorvinTool, HelpAndVersionGoToStandardOutput) {
    const Result help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: sorvin-tool"), std::string::npos);
    EXPECT_NE(help.out.find("encrypt FILE"), std::string::npos);
    EXPECT_TRUE(help.err.empty());
    const Result version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("sorvin-tool ", 0), 0u);
    EXPECT_TRUE(version.err.empty());
    // An extra argument after --version is a usage error with status 2.
    EXPECT_EQ(run({"--version", "x"}).status, 2);
}
