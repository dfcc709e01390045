/*
 * Checks IniFile, which reads an INI file the way the platform reads such files and rewrites it
 * while keeping every byte it was not asked to change. Reads match sections and keys without
 * regard to ASCII case, take the first match, trim and unquote values, and cap them at 2047 bytes,
 * all while stepping over Shift-JIS double-byte characters as whole units. Each write updates the
 * object's text and the file together and refuses names or values that would change the file's
 * structure. A failed write leaves the file, the object and the folder as they were.
 */
#include "settings/IniFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace sorvin {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// A hand-edited file with the things the platform tolerates: comments, junk,
// keys before any section, padding, quotes, duplicates, Shift-JIS names whose
// second bytes look like "]" (ゾ = 83 5D) or "A" (ア = 83 41).
const std::string kHandEdited = "; settings\r\n"
                                "stray=before any section\r\n"
                                "[Form]\r\n"
                                "Top=10\r\n"
                                "  Left  =  20  \t\r\n"
                                "height=30\r\n"
                                "Height=99\r\n"
                                "junk line without equals sign\r\n"
                                "=no name\r\n"
                                "Empty=\r\n"
                                "Blank=   \r\n"
                                "DQ=\"  quoted  \"\r\n"
                                "SQ='single'\r\n"
                                "Mixed=\"abc'\r\n"
                                "Lone=\"\r\n"
                                "Inner=a\"b\"\r\n"
                                "Equals=a=b\r\n"
                                "[form]\r\n"
                                "Extra=second section of the same name\r\n"
                                "[  Spaced Name  ] trailing text\r\n"
                                "k=v\r\n"
                                "[\x83\x5D\x81\x5B\x83\x93]\r\n"
                                "key=zone\r\n"
                                "[\x83\x41]\r\n"
                                "key=a\r\n"
                                "[Unclosed\r\n"
                                "key=unclosed\r\n";

// A section and key to look up in kHandEdited, and the expected result, <default> when the lookup
// must fail.
struct ReadCase {
    const char* section;
    const char* key;
    const char* expected;
};

class IniFileReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniFileReadTest, readsAsThePlatformDoes) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    writeBytes(path, kHandEdited);
    const IniFile ini(path);
    const ReadCase& c = GetParam();
    EXPECT_EQ(ini.readString(c.section, c.key, "<default>"), c.expected)
        << "[" << c.section << "] " << c.key;
}

// Duplicates resolve to the first line (height=30 over Height=99) and to the first [Form] block,
// so Extra in the later [form] is not found. Keys before any section, lines without '=' and an
// empty name never match. Quotes are stripped only as a matching pair around the whole value, so a
// lone quote, mixed quotes or inner quotes stay. A header is trimmed and any text after its ] is
// ignored, while an unclosed header opens no section.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileReadTest,
    ::testing::Values(
        ReadCase{"Form", "Top", "10"}, ReadCase{"FORM", "tOP", "10"},
        ReadCase{"Form", "Left", "20"}, ReadCase{"Form", "HEIGHT", "30"},
        ReadCase{"Form", "Empty", ""}, ReadCase{"Form", "Blank", ""},
        ReadCase{"Form", "DQ", "  quoted  "}, ReadCase{"Form", "SQ", "single"},
        ReadCase{"Form", "Mixed", "\"abc'"}, ReadCase{"Form", "Lone", "\""},
        ReadCase{"Form", "Inner", "a\"b\""}, ReadCase{"Form", "Equals", "a=b"},
        ReadCase{"Form", "Extra", "<default>"}, ReadCase{"Form", "stray", "<default>"},
        ReadCase{"Form", "junk line without equals sign", "<default>"},
        ReadCase{"Form", "", "<default>"}, ReadCase{"Form", "Missing", "<default>"},
        ReadCase{"Missing", "Top", "<default>"}, ReadCase{"Spaced Name", "k", "v"},
        ReadCase{"\x83\x5D\x81\x5B\x83\x93", "KEY", "zone"}, ReadCase{"\x83\x41", "key", "a"},
        // ヂ (83 61) differs from ア (83 41) only by a second byte that
        // looks like the other letter case.
        ReadCase{"\x83\x61", "key", "<default>"}, ReadCase{"Unclosed", "key", "<default>"}));

// readSection returns the first block's keys in file order and spelling, with each name once
// (height, not Height) and with junk and nameless lines left out. sectionExists matches only a
// closed header, after trimming and without regard to case.
TEST(IniFileTest, listsSectionsAndKeysAsSpelledInTheFile) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    writeBytes(path, kHandEdited);
    const IniFile ini(path);
    EXPECT_TRUE(ini.sectionExists("form"));
    EXPECT_TRUE(ini.sectionExists("spaced name"));
    EXPECT_FALSE(ini.sectionExists("Unclosed"));
    EXPECT_FALSE(ini.sectionExists("Spaced"));
    EXPECT_EQ(ini.readSection("FORM"),
              (std::vector<std::string>{"Top", "Left", "height", "Empty", "Blank", "DQ", "SQ",
                                        "Mixed", "Lone", "Inner", "Equals"}));
    EXPECT_TRUE(ini.readSection("Missing").empty());
}

struct CutCase {
    std::string value;
    std::string expected;
};

class IniFileCutTest : public ::testing::TestWithParam<CutCase> {};

// A value longer than the limit is cut to 2047 bytes. It is cut one byte shorter when the last
// byte kept would be the lead byte of a double-byte character.
TEST_P(IniFileCutTest, readsAValueUpTo2047BytesWithoutSplittingACharacter) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    writeBytes(path, "[S]\r\nk=" + GetParam().value + "\r\n");
    const IniFile ini(path);
    const std::string read = ini.readString("S", "k", "");
    EXPECT_EQ(read, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileCutTest,
    ::testing::Values(CutCase{std::string(2047, 'a'), std::string(2047, 'a')},
                      CutCase{std::string(3000, 'a'), std::string(2047, 'a')},
                      // 表 (95 5C) at bytes 2045-2046 fits; at 2046-2047 it would be cut
                      // in half, so the value ends before it.
                      CutCase{std::string(2045, 'a') + "\x95\x5C" + "bbb",
                              std::string(2045, 'a') + "\x95\x5C"},
                      CutCase{std::string(2046, 'a') + "\x95\x5C" + "bbb", std::string(2046, 'a')},
                      // The limit counts the value without its quotes.
                      CutCase{"\"" + std::string(2100, 'q') + "\"", std::string(2047, 'q')}));

// Reading, deleting and erasing on a missing file create nothing. The first writeString creates
// the file with a CRLF header and key and leaves no second entry in the folder.
TEST(IniFileTest, aMissingFileReadsAsDefaultsAndOnlyAWriteCreatesIt) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    IniFile ini(path);
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.readString("Form", "Top", "7"), "7");
    EXPECT_FALSE(ini.sectionExists("Form"));
    ini.deleteKey("Form", "Top");
    ini.eraseSection("Form");
    EXPECT_EQ(folder.entryCount(), 0u);

    ini.writeString("Form", "Top", "1");
    EXPECT_TRUE(ini.exists());
    EXPECT_EQ(readBytes(path), "[Form]\r\nTop=1\r\n");
    EXPECT_EQ(folder.entryCount(), 1u) << "no temporary file may be left";
}

// A starting file (none when empty), the writes to run, and the exact bytes expected after them.
struct WriteCase {
    const char* name;
    std::string before;
    std::function<void(IniFile&)> change;
    std::string after;
};

class IniFileWriteTest : public ::testing::TestWithParam<WriteCase> {};

// The disk bytes, the object's text and a fresh object's text must all agree, so each write keeps
// memory and file in step.
TEST_P(IniFileWriteTest, changesOnlyWhatTheWriteNames) {
    const WriteCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    if (!c.before.empty())
        writeBytes(path, c.before);
    IniFile ini(path);
    c.change(ini);
    EXPECT_EQ(readBytes(path), c.after);
    EXPECT_EQ(ini.text(), c.after);
    EXPECT_EQ(IniFile(path).text(), c.after);
}

// A new section keeps the case of the write that creates it. Added lines end like the file's
// existing lines (LF, lone CR), or with CRLF in a new file, and a file without a final line end
// gets one first. A new key goes after its section's last non-blank line, which keeps comments in
// the section and blank lines before the next header. A replaced value keeps the key's spelling
// and the padding up to the old value, whose trailing spaces go with it. deleteKey removes the key
// only from the first block, while eraseSection removes every block of the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileWriteTest,
    ::testing::Values(
        WriteCase{"sectionKeepsTheCaseOfItsFirstWrite", "",
                  [](IniFile& f) {
                      // This name differs from Editor only in case, so FontName joins the existing
                      // [Editor] block.
                      f.writeString("Editor", "EofColor", "clGray");
                      f.writeString("EDitor", "FontName", "x");
                      f.writeString("Editor", "FontSize", "14");
                  },
                  "[Editor]\r\nEofColor=clGray\r\nFontName=x\r\nFontSize=14\r\n"},
        WriteCase{"newKeysAndSectionsAreAppendedInWriteOrder", "",
                  [](IniFile& f) {
                      // Height goes into [Form] after Top, even though [Soft] was added between
                      // the two writes.
                      f.writeString("Form", "Top", "0");
                      f.writeString("Soft", "Mailer", "m");
                      f.writeString("Form", "Height", "380");
                  },
                  "[Form]\r\nTop=0\r\nHeight=380\r\n[Soft]\r\nMailer=m\r\n"},
        WriteCase{"existingSectionKeepsItsSpellingAndLineEnds", "[editor]\nA=1\n",
                  [](IniFile& f) { f.writeString("EDITOR", "b", "2"); }, "[editor]\nA=1\nb=2\n"},
        WriteCase{
            "replacingAValueKeepsTheKeysSpellingAndPlace", "[S]\r\n  Key =  old value  \r\nX=1\r\n",
            [](IniFile& f) { f.writeString("s", "KEY", "new"); }, "[S]\r\n  Key =  new\r\nX=1\r\n"},
        WriteCase{"onlyTheFirstOfDuplicateKeysIsReplaced", "[S]\r\nk=1\r\nK=2\r\n",
                  [](IniFile& f) { f.writeString("S", "k", "3"); }, "[S]\r\nk=3\r\nK=2\r\n"},
        WriteCase{"aNewKeyGoesAfterTheLastNonBlankLineOfItsSection",
                  "[A]\r\nx=1\r\n; note\r\n\r\n[B]\r\ny=2\r\n",
                  [](IniFile& f) { f.writeString("A", "z", "3"); },
                  "[A]\r\nx=1\r\n; note\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
        WriteCase{"aKeyOfAnEmptySectionFollowsItsHeader", "[A]\r\n[B]\r\n",
                  [](IniFile& f) { f.writeString("a", "k", "v"); }, "[A]\r\nk=v\r\n[B]\r\n"},
        WriteCase{"aFileWithoutFinalLineEndGetsOneBeforeANewLine", "[A]\r\nx=1",
                  [](IniFile& f) { f.writeString("B", "y", "2"); }, "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        WriteCase{"aHeaderWithoutLineEndAtTheEnd", "[A]",
                  [](IniFile& f) { f.writeString("A", "x", "1"); }, "[A]\r\nx=1\r\n"},
        WriteCase{"junkAndCommentsAreKept", "junk\r\n[A]\r\n???\r\nx=1\r\n;c\r\n",
                  [](IniFile& f) { f.writeString("A", "x", "2"); },
                  "junk\r\n[A]\r\n???\r\nx=2\r\n;c\r\n"},
        WriteCase{"loneCarriageReturnsStayLineEnds", "[A]\rx=1\r",
                  [](IniFile& f) { f.writeString("A", "y", "2"); }, "[A]\rx=1\ry=2\r"},
        WriteCase{"theFirstOfDuplicateSectionsTakesTheWrite", "[A]\r\nx=1\r\n[B]\r\n[a]\r\n",
                  [](IniFile& f) { f.writeString("A", "y", "2"); },
                  "[A]\r\nx=1\r\ny=2\r\n[B]\r\n[a]\r\n"},
        WriteCase{"deleteKeyRemovesEveryLineOfTheKey",
                  "[A]\r\nk=1\r\nj=2\r\n K =3\r\n[B]\r\nk=4\r\n",
                  [](IniFile& f) { f.deleteKey("a", "k"); }, "[A]\r\nj=2\r\n[B]\r\nk=4\r\n"},
        WriteCase{"eraseSectionRemovesEverySectionOfTheNameWithItsLines",
                  "[A]\r\nx=1\r\n[B]\r\n;c\r\ny=2\r\n[b]\r\nz=3\r\n[C]\r\n",
                  [](IniFile& f) { f.eraseSection("B"); }, "[A]\r\nx=1\r\n[C]\r\n"},
        WriteCase{"shiftJisValuesAreStoredAsBytes", "",
                  [](IniFile& f) {
                      f.writeString("Outline", "FontName", "\x82\x6C\x82\x72 \x83\x53\x83\x56");
                  },
                  "[Outline]\r\nFontName=\x82\x6C\x82\x72 \x83\x53\x83\x56\r\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

// Replacing a value touches only its own line, so writing a new Top and then the old one restores
// every byte, padding and junk included. Filling the empty value grows just that line; 8 is the
// length of Empty= with its CRLF.
TEST(IniFileTest, aChangeAndItsReversalGiveBackTheFileByteForByte) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    writeBytes(path, kHandEdited);
    {
        IniFile ini(path);
        ini.writeString("Form", "Top", "11");
        ini.writeString("Form", "Top", "10");
    }
    EXPECT_EQ(readBytes(path), kHandEdited);

    IniFile ini(path);
    ini.writeString("Form", "Empty", "now set");
    std::string expected = kHandEdited;
    expected.replace(expected.find("Empty=\r\n"), 8, "Empty=now set\r\n");
    EXPECT_EQ(readBytes(path), expected);
}

// writeString stores a value as given, without quoting it, so reading applies the usual trimming
// and unquoting: the padded value loses its outer spaces and the quotes around q vanish.
TEST(IniFileTest, aWrittenValueReadsBackUnderThePlatformsRules) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    IniFile ini(path);
    ini.writeString("S", "padded", "  a b  ");
    ini.writeString("S", "quoted", "'q'");
    ini.writeString("S", "empty", "");
    const IniFile again(path);
    EXPECT_EQ(again.readString("S", "padded", "d"), "a b");
    EXPECT_EQ(again.readString("S", "quoted", "d"), "q");
    EXPECT_EQ(again.readString("S", "empty", "d"), "");
}

// Some names are refused with std::invalid_argument before anything is written. Bad section names
// are empty, hold ] or a line break, or start with a space. Bad key names are empty, hold = or a
// line break, start with [ or ;, or end with a space.
TEST(IniFileTest, rejectsNamesAndValuesThatWouldChangeTheFilesStructure) {
    TempFolder folder;
    IniFile ini(folder.path("Sorvin.ini"));
    const std::vector<std::pair<std::string, std::string>> names = {
        {"", "k"},    {"A]", "k"}, {"A\r\n[B", "k"}, {" A", "k"}, {"A", ""},
        {"A", "k=v"}, {"A", "[k"}, {"A", ";k"},      {"A", "k "}, {"A", "k\nj"},
    };
    // The refusals reach the user's error box, so they speak Japanese.
    const auto refusal = [](const std::function<void()>& write) {
        try {
            write();
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("(no refusal)");
    };
    for (const auto& [section, key] : names) {
        // The pairs under section A carry the bad key and the rest carry a bad section, so the
        // section decides which message is expected.
        const std::string expected = key.empty() || section == "A"
                                         ? "設定ファイルのキー名が正しくありません"
                                         : "設定ファイルのセクション名が正しくありません";
        EXPECT_EQ(refusal([&] { ini.writeString(section, key, "v"); }), expected)
            << "[" << section << "] " << key;
    }
    EXPECT_EQ(refusal([&] { ini.writeString("A", "k", "line\r\nx=1"); }),
              "改行を含む値は設定ファイルに書き込めません");
    // ゾ (83 5D) ends in the byte of "]" and is a valid section name.
    EXPECT_NO_THROW(ini.writeString("\x83\x5D", "k", "v"));
    EXPECT_EQ(IniFile(folder.path("Sorvin.ini")).readString("\x83\x5D", "k", ""), "v");
}

// The write replaces the file, yet its 0640 mode survives.
TEST(IniFileTest, keepsThePermissionsOfTheFileItReplaces) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    writeBytes(path, "[A]\r\nx=1\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    IniFile ini(path);
    ini.writeString("A", "x", "2");
    EXPECT_EQ(test::permissions(path), 0640u);
    EXPECT_EQ(readBytes(path), "[A]\r\nx=2\r\n");
}

// The write follows the link: the target gets the new bytes and the link stays a link.
TEST(IniFileTest, writesThroughASymbolicLinkToItsTarget) {
    TempFolder folder;
    const std::string target = folder.path("real.ini");
    const std::string link = folder.path("Sorvin.ini");
    writeBytes(target, "[A]\r\nx=1\r\n");
    std::filesystem::create_symlink(target, link);
    IniFile ini(link);
    ini.writeString("A", "x", "2");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readBytes(target), "[A]\r\nx=2\r\n");
}

// Every failure leaves the file and the object as they were, leaves no temporary
// file behind, and carries the exact message.
void expectWriteFails(IniFile& ini, const TempFolder& folder, const std::string& before) {
    // Comparing entry counts before and after catches a temporary file left by the failed write.
    const std::size_t entries = folder.entryCount();
    try {
        ini.writeString("A", "x", "changed");
        FAIL() << "the write should fail";
    } catch (const IniWriteError& e) {
        EXPECT_STREQ(e.what(), (ini.path() + " に書き込めません").c_str());
        EXPECT_EQ(e.path(), ini.path());
    }
    // The object's text must still hold the old contents, so a later write starts from what is on
    // disk.
    EXPECT_EQ(ini.text(), before);
    EXPECT_EQ(folder.entryCount(), entries);
}

TEST(IniFileTest, aReadOnlyFileCannotBeWritten) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    writeBytes(path, "[A]\r\nx=1\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    IniFile ini(path);
    expectWriteFails(ini, folder, "[A]\r\nx=1\r\n");
    EXPECT_EQ(readBytes(path), "[A]\r\nx=1\r\n");
}

// No file can be made in a 0555 folder, so the write fails and the folder stays empty.
TEST(IniFileTest, aReadOnlyFolderCannotBeWritten) {
    TempFolder folder;
    std::filesystem::create_directory(folder.folder() / "locked");
    const std::string path = folder.path("locked/Sorvin.ini");
    ASSERT_EQ(::chmod((folder.folder() / "locked").c_str(), 0555), 0);
    IniFile ini(path);
    expectWriteFails(ini, folder, "");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::is_empty(folder.folder() / "locked"));
}

// A path whose folder does not exist fails the same way and creates nothing.
TEST(IniFileTest, aMissingFolderCannotBeWritten) {
    TempFolder folder;
    IniFile ini(folder.path("absent/Sorvin.ini"));
    expectWriteFails(ini, folder, "");
}

// A directory at the file's path reads as no file and gives defaults, yet the write is refused
// instead of replacing the directory.
TEST(IniFileTest, aFileThatCannotBeReadIsNeverReplaced) {
    TempFolder folder;
    std::filesystem::create_directory(folder.folder() / "Sorvin.ini");
    IniFile ini(folder.path("Sorvin.ini"));
    EXPECT_EQ(ini.readString("A", "x", "d"), "d");
    expectWriteFails(ini, folder, "");
    EXPECT_TRUE(std::filesystem::is_directory(folder.folder() / "Sorvin.ini"));
}

} // namespace
} // namespace sorvin
