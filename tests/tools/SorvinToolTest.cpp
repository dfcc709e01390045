#include "SorvinTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Result {
    int status;
    std::string out;
    std::string err;
};

class SorvinTool : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("sorvin-tool-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string file(const std::string& name, const std::string& bytes) {
        const fs::path p = m_dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

    Result run(std::vector<std::string> args, const std::string& password = "pw") {
        std::ostringstream out, err;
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
    EXPECT_EQ(r.out, "1\t0\t20\twrap\n1\t20\t5\tret\n2\t0\t2\tret\n3\t0\t2\teof\n");
    r = run({"wrap", "--nowrap", path});
    EXPECT_EQ(r.out, "1\t0\t25\tret\n2\t0\t2\tret\n3\t0\t2\teof\n");
    r = run({"wrap", "--width", "5", path}); // clamped to 20
    EXPECT_EQ(r.out.substr(0, 14), "1\t0\t20\twrap\n1\t");
}

TEST_F(SorvinTool, CheckListsGarblingCharactersAndLinks) {
    // "①" (reserve), half-width kana, a URL after a tab, a mail address.
    const std::string path =
        file("c.txt", "\x88\xA4\x87\x40\r\n\xB6\xC5\r\n\thttp://a.jp/x\r\nme@ex.jp\r\n");
    auto r = run({"check", path});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "1:3\treserve\t①\n2:1\tkana\tｶﾅ\n3:9\turl\thttp://a.jp/x\n4:1\tmail\tme@ex.jp\n");
    // Several on one line: each column counted from the line's start, past a tab.
    r = run({"check", file("row.txt", "\x87\x40x\t\x87\x40\xB6\r\n")});
    EXPECT_EQ(r.out, "1:1\treserve\t①\n1:9\treserve\t①\n1:11\tkana\tｶ\n");
    r = run({"check", file("ok.txt", "see http://a.jp\r\n")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "1:5\turl\thttp://a.jp\n");
}

TEST_F(SorvinTool, HeadlinesLeaveOutACharacterCutInTwo) {
    std::string longLine = std::string(59, 'x') + "\x82\xA0" + "tail";
    const std::string path = file("h.txt", "A\r\n\r\n\r\n\r\n" + longLine + "\r\n");
    auto r = run({"headlines", path});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "0\tA\n9\t" + std::string(59, 'x') + "\n");
}

TEST_F(SorvinTool, CountsCharactersWithoutLineBreaks) {
    auto r = run({"count", file("n.txt", "ab\r\n\x82\xA0\x82\xA2\r\n")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "4\n");
}

TEST_F(SorvinTool, EncryptThenDecryptRestoresTheFile) {
    const std::string plain = "mail text\r\n\x82\xA0";
    const std::string path = file("s.sv", plain);
    EXPECT_EQ(run({"encrypt", path}, "secret").status, 0);
    EXPECT_EQ(fs::file_size(path), plain.size() + 44);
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
    const bool root = ::geteuid() == 0; // root reads anything
    struct Case {
        std::vector<std::string> args;
        bool skip;
    } cases[] = {
        {{"count", dir + "/missing.txt"}, false}, {{"check", dir}, false},
        {{"headlines", unreadable}, root},        {{"wrap", "--width", "x", unreadable}, false},
        {{"frobnicate", unreadable}, false},      {{}, false},
    };
    for (const auto& c : cases) {
        if (c.skip)
            continue;
        const auto r = run(c.args);
        EXPECT_NE(r.status, 0);
        EXPECT_TRUE(r.out.empty());
        EXPECT_FALSE(r.err.empty());
    }
    const auto r = run({"count", dir + "/missing.txt"});
    EXPECT_EQ(r.err, "sorvin-tool: " + dir + "/missing.txt: No such file or directory\n");
}
