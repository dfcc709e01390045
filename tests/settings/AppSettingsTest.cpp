/*
 * Checks how the application's settings record is read from and written to its INI file through
 * readAppSettings and writeAppSettings, which work on an IniFile. A read fills an AppSettings from
 * the file and fits the stored window into a given work area. When a colour value cannot be
 * converted, the read throws ConversionError, records in stoppedAt the key it stopped at, and
 * leaves the fields of later keys as they were. A write puts each key in its own section and in a
 * set order, keeps the keys it never writes as the user left them, and stops at the first failing
 * key with the earlier keys already on disk. Print settings are stored and loaded by their own
 * calls.
 */
#include "settings/AppSettings.h"

#include "settings/PropertyStream.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace sorvin {
namespace {

using settings::ConversionError;
using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// Default work area for reads. Its fields are left, top, right and bottom, as the placement cases
// show, so this is a 1024 by 760 area at the origin.
const WorkArea kArea{0, 0, 1024, 760};

// Starts from a freshly built record, so any field whose key is absent from the file keeps
// AppSettings' own default.
AppSettings readFrom(const std::string& path, const WorkArea& area = kArea) {
    AppSettings s;
    readAppSettings(IniFile(path), s, area);
    return s;
}

// A stored window and where placeInWorkArea must put it. Both are given as top, left, height and
// width.
struct PlacementCase {
    WindowBounds stored;
    WindowBounds placed;
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, movesBackToTheEdgeAndShrinksWithoutMoving) {
    const WorkArea area{10, 20, 1010, 720};
    const WindowBounds b = placeInWorkArea(GetParam().stored, area);
    const WindowBounds& e = GetParam().placed;
    EXPECT_EQ(b.top, e.top);
    EXPECT_EQ(b.left, e.left);
    EXPECT_EQ(b.height, e.height);
    EXPECT_EQ(b.width, e.width);
}

// The area here is left 10, top 20, right 1010 and bottom 720. A corner at 620, 910 is kept, but
// 621, 911 is moved back to 20, 10, so the limit lies 100 short of the bottom and right edges. A
// corner above or left of the area also goes back to 20, 10. The oversized case keeps its corner
// at 500, 600 and is cut to the area's height of 700 and width of 1000.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTest,
    ::testing::Values(PlacementCase{{100, 200, 300, 400}, {100, 200, 300, 400}},
                      PlacementCase{{-5, -5, 300, 400}, {20, 10, 300, 400}},
                      PlacementCase{{620, 910, 300, 400}, {620, 910, 300, 400}},
                      PlacementCase{{621, 911, 300, 400}, {20, 10, 300, 400}},
                      PlacementCase{{500, 600, 5000, 6000}, {500, 600, 700, 1000}}));

// With no file, every field takes its default, and the default window lands at the area's top-left
// corner, here top 30 and left 0.
TEST(AppSettingsTest, aMissingFileGivesEveryDefault) {
    TempFolder folder;
    const AppSettings s = readFrom(folder.path("Sorvin.ini"), WorkArea{0, 30, 1025, 791});
    EXPECT_EQ(s.stoppedAt, SettingsKey::End);
    EXPECT_EQ(s.window.top, 30);
    EXPECT_EQ(s.window.left, 0);
    EXPECT_EQ(s.window.height, 380);
    EXPECT_EQ(s.window.width, 512);
    EXPECT_EQ(s.ioFilePath, "");
    EXPECT_EQ(s.eofColor, 0x00808080u);
    EXPECT_EQ(s.retColor, 0x00C08000u);
    EXPECT_EQ(s.wrapColor, 0x00C08000u);
    EXPECT_EQ(s.mailColor, 0x008080FFu);
    EXPECT_EQ(s.urlColor, 0x00FFFF80u);
    EXPECT_EQ(s.selectBkColor, 0x00FF8080u);
    EXPECT_EQ(s.hitBkColor, 0x0000FFFFu);
    EXPECT_EQ(s.marginLine, 1);
    EXPECT_EQ(s.marginChar, 0);
    EXPECT_EQ(s.wrapByte, 80);
    EXPECT_EQ(s.bkColor, 0x00004000u);
    EXPECT_EQ(s.outlineFont.name, "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E");
    EXPECT_EQ(s.outlineFont.size, 12);
    EXPECT_EQ(s.outlineFont.color, 0x80000008u);
    EXPECT_EQ(s.outlineBkColor, 0x00E1FFFFu);
    // The editor font defaults to the same name as the outline font.
    EXPECT_EQ(s.editorFont.name, s.outlineFont.name);
    EXPECT_EQ(s.editorFont.size, 14);
    EXPECT_EQ(s.editorFont.color, 0x00C0C0C0u);
    EXPECT_FALSE(s.backup);
    EXPECT_EQ(s.backupPassword, "zulp.");
    EXPECT_TRUE(s.wordWrap);
    EXPECT_EQ(s.printSettings, "");
    // Every recent-file slot starts as no entry rather than as an empty path.
    for (const auto& entry : s.recentFiles)
        EXPECT_FALSE(entry.has_value());
    // Reading must never create the settings file.
    EXPECT_FALSE(std::filesystem::exists(folder.path("Sorvin.ini")));
}

// Writes a record read from no file, with the window and wrap width set to the values the stored
// reference file holds. The output must match that file byte for byte, including line ends and key
// order.
TEST(AppSettingsTest, theFirstExitWritesTheKnownFileByteForByte) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    AppSettings s = readFrom(path);
    s.window = {0, 0, 380, 512};
    s.wrapByte = 78;
    IniFile ini(path);
    writeAppSettings(ini, s);
    EXPECT_EQ(readBytes(path), readBytes(SORVIN_TEST_DATA "/settings/first-exit.ini"));
}

// Builds a record whose written fields are moved away from their defaults. It mixes named colours,
// colours with no name, a system colour, a negative margin, flag sums in both font styles, and
// recent files with gaps, so that a single write goes through each kind of value the writer
// formats.
AppSettings everythingChanged() {
    AppSettings s;
    s.window = {12, 34, 456, 789};
    s.ioFilePath = "/home/\x83\x5C\x83\x8B/mail/"; // ソル: second bytes 5C and 8B
    s.browserPath = "/usr/bin/browser --new";
    s.mailerPath = "/usr/bin/mailer";
    s.eofColor = 0x80000005;
    s.retColor = 0x00123456;
    s.wrapColor = 0x000000FF;
    s.mailColor = 0xFFFFFFFF;
    s.urlColor = 0x1FFFFFFF;
    s.selectBkColor = 0x00ABCDEF;
    s.hitBkColor = 0x80000018;
    s.marginLine = -3;
    s.marginChar = 7;
    s.wrapByte = 250;
    s.bkColor = 0x00FFFFFF;
    s.outlineFont = {"\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", 9,
                     settings::kFontBold | settings::kFontItalic, 0x00000080};
    s.editorFont = {"IPAGothic", 20, settings::kFontUnderline | settings::kFontStrikeOut,
                    0x00008000};
    s.backup = true;
    s.wordWrap = false;
    // The gaps must read back as gaps, so the reader puts each FileN key in slot N-1 instead of
    // packing the entries together.
    s.recentFiles = {std::string("/a/1.txt"), std::nullopt, std::string("/b/\x83\x5C.txt"),
                     std::nullopt, std::string("/c/5.txt")};
    return s;
}

// Writes the changed record, reads it back and checks each field, then writes the record that was
// read to a second file. Equal bytes show that a read loses nothing the writer puts out.
TEST(AppSettingsTest, everyWrittenSettingReadsBackAndWritesTheSameBytesAgain) {
    TempFolder folder;
    const std::string first = folder.path("first.ini");
    const std::string second = folder.path("second.ini");
    const AppSettings written = everythingChanged();
    {
        IniFile ini(first);
        writeAppSettings(ini, written);
    }
    const AppSettings s = readFrom(first);
    // A read that finishes reports End instead of a key.
    EXPECT_EQ(s.stoppedAt, SettingsKey::End);
    EXPECT_EQ(s.window.top, 12);
    EXPECT_EQ(s.window.left, 34);
    EXPECT_EQ(s.window.height, 456);
    EXPECT_EQ(s.window.width, 789);
    EXPECT_EQ(s.ioFilePath, written.ioFilePath);
    EXPECT_EQ(s.browserPath, written.browserPath);
    EXPECT_EQ(s.mailerPath, written.mailerPath);
    EXPECT_EQ(s.eofColor, written.eofColor);
    EXPECT_EQ(s.retColor, written.retColor);
    EXPECT_EQ(s.wrapColor, written.wrapColor);
    EXPECT_EQ(s.mailColor, written.mailColor);
    EXPECT_EQ(s.urlColor, written.urlColor);
    EXPECT_EQ(s.selectBkColor, written.selectBkColor);
    EXPECT_EQ(s.hitBkColor, written.hitBkColor);
    EXPECT_EQ(s.marginLine, -3);
    EXPECT_EQ(s.marginChar, 7);
    EXPECT_EQ(s.wrapByte, 250);
    EXPECT_EQ(s.bkColor, written.bkColor);
    EXPECT_EQ(s.outlineFont.name, written.outlineFont.name);
    EXPECT_EQ(s.outlineFont.size, 9);
    EXPECT_EQ(s.outlineFont.style, written.outlineFont.style);
    EXPECT_EQ(s.outlineFont.color, written.outlineFont.color);
    EXPECT_EQ(s.editorFont.name, "IPAGothic");
    EXPECT_EQ(s.editorFont.size, 20);
    EXPECT_EQ(s.editorFont.style, written.editorFont.style);
    EXPECT_EQ(s.editorFont.color, written.editorFont.color);
    EXPECT_TRUE(s.backup);
    EXPECT_FALSE(s.wordWrap);
    EXPECT_EQ(s.recentFiles, written.recentFiles);
    {
        IniFile ini(second);
        writeAppSettings(ini, s);
    }
    EXPECT_EQ(readBytes(second), readBytes(first));
}

TEST(AppSettingsTest, theExitWritesTheKeysInTheirOrderAndSpelling) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    // A file that starts with the font keys: their spellings decide nothing, the
    // existing lines keep theirs and take the new values in place.
    writeBytes(path, "[EDitor]\r\nfontname=old\r\n");
    AppSettings s = everythingChanged();
    s.recentFiles = {std::string("/x"), std::string("/y"), std::nullopt, std::nullopt,
                     std::nullopt};
    IniFile ini(path);
    writeAppSettings(ini, s);
    // New keys for the existing section follow its last line, and the other sections are appended
    // in write order. Colours that have a name are written as that name and the others as $ plus
    // eight hex digits. A style is written as its flag sum: 12 for underline with strikeout, 3 for
    // bold with italic. Booleans are written as ON or OFF, Brawser keeps that spelling, and only
    // the two filled recent-file slots appear.
    EXPECT_EQ(readBytes(path),
              "[EDitor]\r\n"
              "fontname=IPAGothic\r\n"
              "EofColor=clWindow\r\nRetColor=$00123456\r\nWrapColor=clRed\r\n"
              "MailColor=$FFFFFFFF\r\nUrlColor=clNone\r\nSelectBkColor=$00ABCDEF\r\n"
              "HitBkColor=clInfoBk\r\nMarginLine=-3\r\nMarginChar=7\r\nWrapByte=250\r\n"
              "BkColor=clWhite\r\nFontColor=clGreen\r\nFontSize=20\r\nFontStyle=12\r\n"
              "WordWrap=OFF\r\n"
              "[Form]\r\nTop=12\r\nHeight=456\r\nLeft=34\r\nWidth=789\r\n"
              "IOFilePath=/home/\x83\x5C\x83\x8B/mail/\r\n"
              "[Soft]\r\nBrawser=/usr/bin/browser --new\r\nMailer=/usr/bin/mailer\r\n"
              "[Outline]\r\nFontColor=clMaroon\r\n"
              "FontName=\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E\r\n"
              "FontSize=9\r\nFontStyle=3\r\n"
              "[Timer]\r\nBackup=ON\r\n"
              "[RecentFile]\r\nFile1=/x\r\nFile2=/y\r\n");
}

// Outline BkColor and Timer BackupPassword are read but never written, and recent-file keys are
// written only for filled slots. So the user's values and the old File3 and File5 all survive an
// exit.
TEST(AppSettingsTest, keysTheProgramNeverWritesStayAsTheUserSetThem) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    writeBytes(path, "[Outline]\r\nBkColor=clAqua\r\n[Timer]\r\nBackupPassword=secret\r\n"
                     "[RecentFile]\r\nFile1=/old/1\r\nFile3=/old/3\r\nFile5=/old/5\r\n");
    AppSettings s = readFrom(path);
    EXPECT_EQ(s.outlineBkColor, 0x00FFFF00u);
    EXPECT_EQ(s.backupPassword, "secret");
    // File3 fills the third slot even though File2 is absent.
    EXPECT_EQ(s.recentFiles[2], "/old/3");
    s.recentFiles = {std::string("/new/1"), std::string("/new/2"), std::nullopt, std::nullopt,
                     std::nullopt};
    s.outlineBkColor = 0; // not written whatever it holds
    {
        IniFile ini(path);
        writeAppSettings(ini, s);
    }
    const IniFile ini(path);
    EXPECT_EQ(ini.readString("Outline", "BkColor", ""), "clAqua");
    EXPECT_EQ(ini.readString("Timer", "BackupPassword", ""), "secret");
    // File2 is new, so it is appended after the section's existing keys, while File1 is replaced
    // where it stands.
    EXPECT_EQ(ini.readSection("RecentFile"),
              (std::vector<std::string>{"File1", "File3", "File5", "File2"}));
    EXPECT_EQ(ini.readString("RecentFile", "File1", ""), "/new/1");
    EXPECT_EQ(ini.readString("RecentFile", "File2", ""), "/new/2");
    EXPECT_EQ(ini.readString("RecentFile", "File3", ""), "/old/3");
    EXPECT_EQ(ini.readString("RecentFile", "File5", ""), "/old/5");
}

// A fresh exit writes no line for the two keys it only reads, no RecentFile section when every
// slot is empty, and no print stream, which writeAppSettings leaves to storePrintSettings.
TEST(AppSettingsTest, afterAFreshExitNeitherOutlineBkColorNorBackupPasswordExists) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    {
        IniFile ini(path);
        writeAppSettings(ini, readFrom(path));
    }
    const IniFile ini(path);
    EXPECT_EQ(ini.readString("Outline", "BkColor", "<none>"), "<none>");
    EXPECT_EQ(ini.readString("Timer", "BackupPassword", "<none>"), "<none>");
    EXPECT_FALSE(ini.sectionExists("RecentFile"));
    EXPECT_FALSE(ini.sectionExists("StringsPrinter1"));
}

// One hand-written file, the checks on the record read from it, and the value one key must hold
// once that record is written back over the same file.
struct ValueCase {
    const char* name;
    std::string file;
    std::function<void(const AppSettings&)> check;
    std::string writtenKey; // "Section/Key" checked after writing the read record back
    std::string writtenValue;
};

class AppSettingsValueTest : public ::testing::TestWithParam<ValueCase> {};

// Each case writes its file, reads it with kArea and requires the read to finish, then runs its
// checks. If a key is named, the test writes the record back and reads that one key from the
// rewritten file. The print stream case shows that the exit leaves the StringsPrinter1 lines as
// they were.
TEST_P(AppSettingsValueTest, readsAndWritesBackAsTheProgramDoes) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    writeBytes(path, GetParam().file);
    const AppSettings s = readFrom(path);
    ASSERT_EQ(s.stoppedAt, SettingsKey::End);
    GetParam().check(s);
    // A case that names no key stops after the read.
    if (GetParam().writtenKey.empty())
        return;
    {
        IniFile ini(path);
        writeAppSettings(ini, s);
    }
    const std::size_t slash = GetParam().writtenKey.find('/');
    EXPECT_EQ(IniFile(path).readString(GetParam().writtenKey.substr(0, slash),
                                       GetParam().writtenKey.substr(slash + 1), "<none>"),
              GetParam().writtenValue);
}

// Only the exact text ON turns Backup or WordWrap on, and an empty WordWrap is off. Colour names
// match in any case and are written back in their usual spelling; decimal colours come back as $
// hex. Integers accept decimal, 0x and $ hex. When an integer is not numeric or is empty, it takes
// its default, whereas a bad colour stops the read. Font styles keep their low eight bits, so 257
// becomes 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppSettingsValueTest,
    ::testing::Values(
        ValueCase{"lowerCaseOnIsOffForBackup", "[Timer]\r\nBackup=on\r\n",
                  [](const AppSettings& s) { EXPECT_FALSE(s.backup); }, "Timer/Backup", "OFF"},
        ValueCase{"upperCaseOnIsOnForBackup", "[Timer]\r\nBackup=ON\r\n",
                  [](const AppSettings& s) { EXPECT_TRUE(s.backup); }, "Timer/Backup", "ON"},
        ValueCase{"lowerCaseOnIsOffForWordWrap", "[Editor]\r\nWordWrap=on\r\n",
                  [](const AppSettings& s) { EXPECT_FALSE(s.wordWrap); }, "Editor/WordWrap", "OFF"},
        ValueCase{"anEmptyWordWrapIsOff", "[Editor]\r\nWordWrap=\r\n",
                  [](const AppSettings& s) { EXPECT_FALSE(s.wordWrap); }, "", ""},
        ValueCase{"aColourNameInLowerCase", "[Editor]\r\nEofColor=clgray\r\n",
                  [](const AppSettings& s) { EXPECT_EQ(s.eofColor, 0x00808080u); },
                  "Editor/EofColor", "clGray"},
        ValueCase{"aDecimalColour", "[Editor]\r\nRetColor=12615680\r\n",
                  [](const AppSettings& s) { EXPECT_EQ(s.retColor, 0x00C08000u); },
                  "Editor/RetColor", "$00C08000"},
        ValueCase{"aNonNumericIntegerIsTheDefault", "[Editor]\r\nMarginLine=abc\r\n",
                  [](const AppSettings& s) { EXPECT_EQ(s.marginLine, 1); }, "Editor/MarginLine",
                  "1"},
        ValueCase{"aCHexInteger", "[Editor]\r\nMarginLine=0x10\r\n",
                  [](const AppSettings& s) { EXPECT_EQ(s.marginLine, 16); }, "Editor/MarginLine",
                  "16"},
        ValueCase{"aDollarHexInteger", "[Editor]\r\nMarginLine=$10\r\n",
                  [](const AppSettings& s) { EXPECT_EQ(s.marginLine, 16); }, "", ""},
        ValueCase{"anEmptyIntegerIsTheDefault", "[Form]\r\nWidth=\r\n",
                  [](const AppSettings& s) { EXPECT_EQ(s.window.width, 512); }, "Form/Width",
                  "512"},
        ValueCase{"theFontStyleKeepsItsLowEightBits", "[EDitor]\r\nFontStyle=257\r\n",
                  [](const AppSettings& s) { EXPECT_EQ(s.editorFont.style, 1); },
                  "Editor/FontStyle", "1"},
        ValueCase{"aSectionSpelledEDitorIsTheEditorSection",
                  "[EDitor]\r\nEofColor=clRed\r\nFontName=Font A\r\nFontSize=20\r\n",
                  [](const AppSettings& s) {
                      // The differently cased section is found without regard to case, and the
                      // write keeps the file's spelling, which the lowercase lookup of the written
                      // key also has to get past.
                      EXPECT_EQ(s.eofColor, 0x000000FFu);
                      EXPECT_EQ(s.editorFont.name, "Font A");
                      EXPECT_EQ(s.editorFont.size, 20);
                  },
                  "editor/FontSize", "20"},
        ValueCase{"anEmptyBackupPasswordIsTheBuiltInOne", "[Timer]\r\nBackupPassword=\r\n",
                  [](const AppSettings& s) { EXPECT_EQ(s.backupPassword, "zulp."); },
                  "Timer/BackupPassword", ""},
        ValueCase{"anEmptyStringStaysEmpty", "[Outline]\r\nFontName=\r\n",
                  [](const AppSettings& s) { EXPECT_EQ(s.outlineFont.name, ""); }, "", ""},
        ValueCase{"anEmptyRecentFileIsNoEntry", "[RecentFile]\r\nFile1=\r\nFile2=/b\r\n",
                  [](const AppSettings& s) {
                      // An empty File1 gives no entry and is not rewritten, so it keeps its empty
                      // value. In the same way, an empty BackupPassword reads as the built-in
                      // password, yet the exit writes nothing over the file's empty line.
                      EXPECT_FALSE(s.recentFiles[0].has_value());
                      EXPECT_EQ(s.recentFiles[1], "/b");
                  },
                  "RecentFile/File1", ""},
        ValueCase{"theWindowIsPlacedInTheWorkArea",
                  "[Form]\r\nTop=-5\r\nLeft=2000\r\nHeight=5000\r\nWidth=300\r\n",
                  [](const AppSettings& s) {
                      // Top -5 lies above the area and Left 2000 past its right edge, so the
                      // corner goes to 0, 0. Height 5000 is cut to the area's 760, and that cut
                      // value is what the exit writes.
                      EXPECT_EQ(s.window.top, 0);
                      EXPECT_EQ(s.window.left, 0);
                      EXPECT_EQ(s.window.height, 760);
                      EXPECT_EQ(s.window.width, 300);
                  },
                  "Form/Height", "760"},
        ValueCase{"thePrintStreamIsLoaded",
                  "[StringsPrinter1]\r\nProperty_c=1\r\nProperty_d0=54504630\r\n",
                  [](const AppSettings& s) { EXPECT_EQ(s.printSettings, "TPF0"); },
                  "StringsPrinter1/Property_d0", "54504630"}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

// Marks every field so that a test can see which ones a read left alone.
AppSettings sentinel() {
    // Starts from everythingChanged and also moves the three fields it leaves at their defaults.
    // Then any field that a read assigns, even from an absent key, visibly changes.
    AppSettings s = everythingChanged();
    s.outlineBkColor = 0x00010203;
    s.backupPassword = "design";
    s.printSettings = "design";
    return s;
}

// The Form and Soft keys come before the editor colours in read order, so they take the file's
// values or their defaults. The empty EofColor throws, and each key read after it keeps its
// sentinel value: RetColor, WordWrap, BackupPassword and the recent files.
TEST(AppSettingsTest, aBadColourStopsTheReadAtItsKey) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    writeBytes(path, "[Form]\r\nTop=5\r\nIOFilePath=/docs/\r\n[Editor]\r\nEofColor=\r\n"
                     "RetColor=clRed\r\nWordWrap=OFF\r\n[RecentFile]\r\nFile1=/a\r\n");
    AppSettings s = sentinel();
    try {
        readAppSettings(IniFile(path), s, kArea);
        FAIL() << "the empty colour should stop the read";
    } catch (const ConversionError& e) {
        // The message quotes the offending value, which here is empty.
        EXPECT_STREQ(e.what(), "'' は整数ではありません");
    }
    EXPECT_EQ(s.stoppedAt, SettingsKey::EofColor);
    // Mailer is read before EofColor, and the failing key itself does not count as read.
    EXPECT_TRUE(s.wasRead(SettingsKey::Mailer));
    EXPECT_FALSE(s.wasRead(SettingsKey::EofColor));
    EXPECT_EQ(s.window.top, 5);
    // The absent Left reads as 0 and the absent Brawser as an empty path, replacing the sentinel's
    // 34 and browser path.
    EXPECT_EQ(s.window.left, 0);
    EXPECT_EQ(s.ioFilePath, "/docs/");
    EXPECT_EQ(s.browserPath, "");
    const AppSettings untouched = sentinel();
    EXPECT_EQ(s.eofColor, untouched.eofColor);
    EXPECT_EQ(s.retColor, untouched.retColor);
    EXPECT_EQ(s.wordWrap, untouched.wordWrap);
    EXPECT_EQ(s.backupPassword, "design");
    EXPECT_EQ(s.recentFiles, untouched.recentFiles);
}

// A file with one bad colour, the key the read must stop at, and the exact error text.
struct StopCase {
    const char* name;
    std::string file;
    SettingsKey stoppedAt;
    const char* message;
};

class AppSettingsStopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(AppSettingsStopTest, keysBeforeTheBadColourAreReadAndTheRestLeftAlone) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    writeBytes(path, GetParam().file);
    AppSettings s = sentinel();
    // The inner handler checks the message and rethrows, so EXPECT_THROW still sees a
    // ConversionError.
    EXPECT_THROW(
        {
            try {
                readAppSettings(IniFile(path), s, kArea);
            } catch (const ConversionError& e) {
                EXPECT_STREQ(e.what(), GetParam().message);
                throw;
            }
        },
        ConversionError);
    EXPECT_EQ(s.stoppedAt, GetParam().stoppedAt);
    // Each file holds only the bad key, so every other key that was read yields its default.
    const AppSettings defaults;
    const AppSettings untouched = sentinel();
    // Each field holds the file's value (here the default) exactly when its key was read.
    auto check = [&](SettingsKey key, auto field) {
        EXPECT_EQ(field(s), s.wasRead(key) ? field(defaults) : field(untouched))
            << "key " << static_cast<int>(key);
    };
    // The checked keys are spread over the read order, so each stop point leaves some of them read
    // and some not.
    check(SettingsKey::EofColor, [](const AppSettings& a) { return a.eofColor; });
    check(SettingsKey::WrapByte, [](const AppSettings& a) { return a.wrapByte; });
    check(SettingsKey::OutlineFontName, [](const AppSettings& a) { return a.outlineFont.name; });
    check(SettingsKey::OutlineBkColor, [](const AppSettings& a) { return a.outlineBkColor; });
    check(SettingsKey::EditorFontSize, [](const AppSettings& a) { return a.editorFont.size; });
    check(SettingsKey::Backup, [](const AppSettings& a) { return a.backup; });
    check(SettingsKey::BackupPassword, [](const AppSettings& a) { return a.backupPassword; });
    check(SettingsKey::WordWrap, [](const AppSettings& a) { return a.wordWrap; });
    check(SettingsKey::PrintSettings, [](const AppSettings& a) { return a.printSettings; });
}

// Each case breaks a different colour key with a value that no colour rule accepts: a word, a $
// followed by non-hex letters, a single letter, or raw non-ASCII bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppSettingsStopTest,
    ::testing::Values(StopCase{"atHitBkColor", "[Editor]\r\nHitBkColor=yellow\r\n",
                               SettingsKey::HitBkColor, "'yellow' は整数ではありません"},
                      // BkColor is read before the headline pane's keys: the View colours take it,
                      // the control's own Color, read after them, does not.
                      StopCase{"atBkColor", "[Editor]\r\nBkColor=dark\r\n", SettingsKey::BkColor,
                               "'dark' は整数ではありません"},
                      StopCase{"atOutlineFontColor", "[Outline]\r\nFontColor=x\r\n",
                               SettingsKey::OutlineFontColor, "'x' は整数ではありません"},
                      StopCase{"atOutlineBkColor", "[Outline]\r\nBkColor=$GG\r\n",
                               SettingsKey::OutlineBkColor, "'$GG' は整数ではありません"},
                      StopCase{"atEditorFontColor", "[Editor]\r\nFontColor=\x90\xD4\r\n",
                               SettingsKey::EditorFontColor, "'赤' は整数ではありません"}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; });

// OutlineBkColor is read after BkColor and before EditorColor, so a stop there counts BkColor as
// read and EditorColor as not read.
TEST(AppSettingsTest, theControlsColourIsReadOnlyAfterTheHeadlinePaneKeys) {
    AppSettings s;
    s.stoppedAt = SettingsKey::OutlineBkColor;
    EXPECT_TRUE(s.wasRead(SettingsKey::BkColor));
    EXPECT_FALSE(s.wasRead(SettingsKey::EditorColor));
}

// The first key write to the 0444 file fails with an IniWriteError naming the path. The file keeps
// its bytes, and no temporary file is left beside it.
TEST(AppSettingsTest, aReadOnlySettingsFileStopsTheExitWriteWithTheMessage) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    const std::string before = "[Form]\r\nTop=1\r\n";
    writeBytes(path, before);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    IniFile ini(path);
    try {
        writeAppSettings(ini, everythingChanged());
        FAIL() << "the write should fail";
    } catch (const IniWriteError& e) {
        EXPECT_STREQ(e.what(), (path + " に書き込めません").c_str());
    }
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(folder.entryCount(), 1u);
}

// Keys are saved one write at a time. So the mailer value with a line break, refused with
// std::invalid_argument at Soft/Mailer, leaves the Form keys and Brawser on disk and nothing after
// them.
TEST(AppSettingsTest, aFailedWriteLeavesTheKeysWrittenBeforeItAndSkipsTheRest) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    AppSettings s = everythingChanged();
    s.mailerPath = "/bin/mail\nx=1"; // cannot be stored: fails at Soft/Mailer
    IniFile ini(path);
    EXPECT_THROW(writeAppSettings(ini, s), std::invalid_argument);
    EXPECT_EQ(readBytes(path), "[Form]\r\nTop=12\r\nHeight=456\r\nLeft=34\r\nWidth=789\r\n"
                               "IOFilePath=/home/\x83\x5C\x83\x8B/mail/\r\n"
                               "[Soft]\r\nBrawser=/usr/bin/browser --new\r\n");
}

// storePrintSettings writes the StringsPrinter1 section, and the exit write that follows leaves it
// alone. A 70-byte stream is recorded with Property_c at 3 and loads back whole, both directly and
// through a full read.
TEST(AppSettingsTest, printSettingsAreStoredApartFromTheExitWrite) {
    TempFolder folder;
    const std::string path = folder.path("Sorvin.ini");
    {
        IniFile ini(path);
        storePrintSettings(ini, std::string(70, '\x11'));
        writeAppSettings(ini, everythingChanged());
    }
    const IniFile ini(path);
    EXPECT_EQ(ini.readString("StringsPrinter1", "Property_c", ""), "3");
    EXPECT_EQ(loadPrintSettings(ini), std::string(70, '\x11'));
    EXPECT_EQ(readFrom(path).printSettings, std::string(70, '\x11'));
}

} // namespace
} // namespace sorvin
