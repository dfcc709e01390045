/*
 * Tests for the settings file kept beside the program: where it lies, the exact bytes written at
 * exit, how a read applies each value and stops at the first bad one, and what happens when the
 * file cannot be written. Each test makes a fresh ProgramFolder, may seed the file with
 * writeBytes, builds the form through makeForm with a ScriptedUserDialogs that records every box
 * instead of showing it, and checks the form or the file. Closing the form is what writes the
 * file, so the written bytes are read only after close() and after the form is destroyed.
 */
#include "AppTestSupport.h"

#include "editor/widget/TEditor.h"

#include <QAction>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sorvin {
namespace {

using test::ProgramFolder;
using test::readBytes;
using test::writeBytes;
using Kind = ScriptedUserDialogs::Kind;

// "ＭＳ ゴシック" in Shift-JIS, as the settings file keeps it.
const std::string kMsGothicSjis = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";

// Ends every line, the last one included, with CRLF so that expected contents match the file's
// line endings byte for byte. An empty list gives an empty string.
std::string fileText(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// The path is the program folder plus the fixed name Sorvin.ini, and programFolder() must report
// that same folder.
TEST(SettingsFileTest, theSettingsFileLiesBesideTheExecutableUnderItsName) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    EXPECT_EQ(form->settingsFilePath(), program.folder() + QStringLiteral("Sorvin.ini"));
    EXPECT_EQ(form->programFolder(), program.folder());
}

// Position, size and wrap byte are pinned so that the written file does not depend on the screen.
// The file is then compared with a stored reference file.
TEST(SettingsFileTest, theFirstExitOfAFreshStartWritesTheKnownFile) {
    ProgramFolder program;
    {
        ScriptedUserDialogs dialogs;
        auto form = program.makeForm(dialogs);
        form->move(0, 0);
        form->resize(512, 380);
        form->Editor1->SetWrapByte(78); // as a pane of 80 columns gives it
        form->close();
        // The text was never changed, so closing asks nothing and no box appears.
        EXPECT_TRUE(dialogs.shown().empty());
    }
    EXPECT_EQ(readBytes(program.settingsFile()),
              test::readBytes(QStringLiteral(SORVIN_TEST_DATA "/settings/first-exit.ini")));
}

// Every setting changed through the window: it is written, read back by the
// next start, applied, and written again to the same bytes.
TEST(SettingsFileTest, settingsChangedInOneRunComeBackInTheNext) {
    // Sets every setting the window exposes, checks the exact file text, starts again from that
    // file and checks each value, then checks that the next exit rewrites identical bytes.
    ProgramFolder program;
    // Paths keep the file system's bytes: no Shift-JIS form holds é or an emoji.
    const QString folder = QStringLiteral("/home/Café/ソル😀/");
    {
        ScriptedUserDialogs dialogs;
        auto form = program.makeForm(dialogs);
        form->move(12, 34);
        form->resize(789, 456);
        form->setLastFolder(folder);
        form->setBrowserPath(QStringLiteral("/opt/Navigateur é/firefox"));
        form->setMailerPath(QStringLiteral("/usr/bin/thunderbird"));
        TEditor& e = *form->Editor1;
        e.Marks().EofMark.Color = 0x80000005; // clWindow
        e.Marks().RetMark.Color = 0x00123456;
        e.ViewColors().Select.BkColor = 0x00ABCDEF;
        e.Margin().Line = 3;
        // ApplySettings runs after the mark, view-colour and margin fields have been assigned
        // directly, before the remaining setters are called.
        e.ApplySettings();
        e.SetWrapByte(64);
        e.SetColor(0x00FFFFFF);
        e.SetFontColor(0x00000000);
        QFont font = e.EditorFont();
        font.setPointSize(20);
        font.setBold(true);
        e.SetEditorFont(font);
        form->setOutlineFontColor(0x000000FF);
        QFont outline = form->Outline1->font();
        outline.setItalic(true);
        form->Outline1->setFont(outline);
        // A running backup timer is what the file records as Backup=ON under [Timer].
        form->Timer1->start();
        // Wrapping starts on, so one toggle turns it off. That gives WordWrap=OFF in the file, and
        // AutoReturnOff is 1 after the reload.
        form->AutoReturnFClick(); // wrapping off
        // Recent files are set through their captions. The file keeps only the path after the "&1
        // " prefix, as File1 and File2 below show.
        form->RecentFile1Menu->setText(QStringLiteral("&1 /home/ユーザー/a.txt"));
        form->RecentFile2Menu->setText(QStringLiteral("&2 /home/Café/😀.txt"));
        form->close();
    }
    const std::string written = readBytes(program.settingsFile());
    // Sections come in the order Form, Soft, Editor, Outline, Timer, RecentFile. A colour with a
    // name is written as that name, for example 0x80000005 as clWindow and 0x00FFFFFF as clWhite.
    // Any other colour is written as $ and eight hex digits. Keys the test never set, such as
    // WrapColor or HitBkColor, carry their design values. Only two recent entries exist, so only
    // File1 and File2 appear.
    EXPECT_EQ(written, fileText({"[Form]",
                                 "Top=34",
                                 "Height=456",
                                 "Left=12",
                                 "Width=789",
                                 "IOFilePath=/home/Café/ソル😀/",
                                 "[Soft]",
                                 "Brawser=/opt/Navigateur é/firefox",
                                 "Mailer=/usr/bin/thunderbird",
                                 "[Editor]",
                                 "EofColor=clWindow",
                                 "RetColor=$00123456",
                                 "WrapColor=$00C08000",
                                 "MailColor=$008080FF",
                                 "UrlColor=$00FFFF80",
                                 "SelectBkColor=$00ABCDEF",
                                 "HitBkColor=clYellow",
                                 "MarginLine=3",
                                 "MarginChar=0",
                                 "WrapByte=64",
                                 "BkColor=clWhite",
                                 "FontColor=clBlack",
                                 ("FontName=" + kMsGothicSjis).c_str(),
                                 "FontSize=20",
                                 "FontStyle=1",
                                 "WordWrap=OFF",
                                 "[Outline]",
                                 "FontColor=clRed",
                                 ("FontName=" + kMsGothicSjis).c_str(),
                                 "FontSize=12",
                                 "FontStyle=2",
                                 "[Timer]",
                                 "Backup=ON",
                                 "[RecentFile]",
                                 "File1=/home/ユーザー/a.txt",
                                 "File2=/home/Café/😀.txt"}));

    // The second start reads the file just written from the same folder and must show no box.
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(form->pos(), QPoint(12, 34));
    EXPECT_EQ(form->size(), QSize(789, 456));
    EXPECT_EQ(form->lastFolder(), folder);
    EXPECT_EQ(form->browserPath(), QStringLiteral("/opt/Navigateur é/firefox"));
    EXPECT_EQ(form->mailerPath(), QStringLiteral("/usr/bin/thunderbird"));
    TEditor& e = *form->Editor1;
    EXPECT_EQ(e.Marks().EofMark.Color, 0x80000005u);
    EXPECT_EQ(e.Marks().RetMark.Color, 0x00123456u);
    EXPECT_EQ(e.ViewColors().Select.BkColor, 0x00ABCDEFu);
    EXPECT_EQ(e.Margin().Line, 3);
    EXPECT_EQ(e.WrapByte(), 64);
    EXPECT_EQ(e.Color(), 0x00FFFFFFu);
    EXPECT_EQ(e.FontColor(), 0x00000000u);
    // The font name was stored as Shift-JIS bytes, yet it comes back as the Unicode family name.
    EXPECT_EQ(e.EditorFont().family(), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(e.EditorFont().pointSize(), 20);
    EXPECT_TRUE(e.EditorFont().bold());
    EXPECT_EQ(form->outlineFontColor(), 0x000000FFu);
    EXPECT_TRUE(form->Outline1->font().italic());
    // The outline background was never set and has no key in the file above, so it keeps its
    // design value 0x00E1FFFF.
    EXPECT_EQ(form->outlineBkColor(), 0x00E1FFFFu);
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_FALSE(e.WordWrap());
    EXPECT_EQ(form->AutoReturnOff, 1);
    // With wrapping off, both switch items offer to turn it on again.
    EXPECT_EQ(form->AutoReturnF->text(), QStringLiteral("自動桁折り返しON"));
    EXPECT_EQ(form->AutoReturnF2->text(), QStringLiteral("自動桁折り返しON"));
    EXPECT_TRUE(form->RecentFile1Menu->isVisible());
    EXPECT_EQ(form->RecentFile1Menu->text(), QStringLiteral("&1 /home/ユーザー/a.txt"));
    EXPECT_EQ(form->RecentFile2Menu->text(), QStringLiteral("&2 /home/Café/😀.txt"));
    // The file has no File3 key, so the third recent item stays hidden.
    EXPECT_FALSE(form->RecentFile3Menu->isVisible());
    form->close();
    // The form is destroyed before the bytes are read, as in the first run where it left scope. An
    // identical file proves that reading and writing agree for every key.
    form.reset();
    EXPECT_EQ(readBytes(program.settingsFile()), written);
}

// The section is written here as lower-case "[editor]" and is still read. The one BkColor value
// lands in the editor colour and in six view colours.
TEST(SettingsFileTest, theBackgroundColourGoesToAllSevenPlaces) {
    ProgramFolder program;
    writeBytes(program.settingsFile(), fileText({"[editor]", "BkColor=$00123456"}));
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    TEditor& e = *form->Editor1;
    EXPECT_EQ(e.Color(), 0x00123456u);
    EXPECT_EQ(e.ViewColors().DBCS.BkColor, 0x00123456u);
    EXPECT_EQ(e.ViewColors().Hit.Color, 0x00123456u);
    EXPECT_EQ(e.ViewColors().Mail.BkColor, 0x00123456u);
    EXPECT_EQ(e.ViewColors().Reserve.BkColor, 0x00123456u);
    EXPECT_EQ(e.ViewColors().Select.Color, 0x00123456u);
    EXPECT_EQ(e.ViewColors().Url.BkColor, 0x00123456u);
    // Their own colours stay.
    EXPECT_EQ(e.ViewColors().Hit.BkColor, 0x0000FFFFu);
    // These two are background colours of their own and keep the design values 0x0000FFFF and
    // 0x00FF8080.
    EXPECT_EQ(e.ViewColors().Select.BkColor, 0x00FF8080u);
}

// Only the exact text ON turns a switch on. Here "on" turns wrapping off even though its default
// is on, and "On" leaves the backup timer stopped.
TEST(SettingsFileTest, switchesCountAsOnOnlyWhenExactlyOn) {
    ProgramFolder program;
    writeBytes(program.settingsFile(),
               fileText({"[Editor]", "WordWrap=on", "[Timer]", "Backup=On", "BackupPassword="}));
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    EXPECT_FALSE(form->Editor1->WordWrap());
    EXPECT_EQ(form->AutoReturnOff, 1);
    EXPECT_EQ(form->AutoReturnF->text(), QStringLiteral("自動桁折り返しON"));
    EXPECT_FALSE(form->Timer1->isActive());
    // An empty BackupPassword value leaves the password that a fresh start has.
    EXPECT_EQ(form->backupPassword(), "zulp.");
}

// The read stops at RetColor=blue. Keys before it are applied, keys after it are ignored, and
// start-up still finishes.
TEST(SettingsFileTest, aBadColourStopsTheReadAndStartUpGoesOn) {
    ProgramFolder program;
    writeBytes(
        program.settingsFile(),
        fileText({"[Form]", "Top=10", "Left=20", "Height=300", "Width=600", "IOFilePath=/data/",
                  "[Editor]", "EofColor=clSilver", "RetColor=blue", "WrapColor=clRed",
                  "WordWrap=OFF", "[Timer]", "Backup=ON", "[RecentFile]", "File1=/data/a.txt"}));
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);

    // Exactly one error box appears, quoting the bad value.
    EXPECT_EQ(dialogs.texts(Kind::Error),
              std::vector<QString>{QStringLiteral("'blue' は整数ではありません")});
    // Read before the bad key.
    EXPECT_EQ(form->pos(), QPoint(20, 10));
    EXPECT_EQ(form->lastFolder(), QStringLiteral("/data/"));
    // clSilver, read before the bad key, becomes 0x00C0C0C0.
    EXPECT_EQ(form->Editor1->Marks().EofMark.Color, 0x00C0C0C0u);
    // Everything after it keeps the design values.
    EXPECT_EQ(form->Editor1->Marks().RetMark.Color, 0x00C08000u);
    EXPECT_EQ(form->Editor1->Marks().WrapMark.Color, 0x00C08000u);
    // WordWrap=OFF comes after the bad key, so wrapping stays at its default, on.
    EXPECT_TRUE(form->Editor1->WordWrap());
    EXPECT_FALSE(form->Timer1->isActive());
    // File1 comes after the bad key, so no recent item is shown.
    EXPECT_FALSE(form->RecentFile1Menu->isVisible());
    // Start-up went on: the document is new and the window works.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ソルヴィン"));
    EXPECT_EQ(form->applicationTitle(), QStringLiteral("新規ファイル"));

    // The next exit writes the running state over the bad value; the design
    // font of the pane, 19 pixels high, is 14 points.
    form->close();
    form.reset();
    const std::string text = readBytes(program.settingsFile());
    // The bad value is replaced by the running value, which is the design colour $00C08000.
    EXPECT_NE(text.find("RetColor=$00C08000\r\n"), std::string::npos);
    EXPECT_NE(text.find("EofColor=clSilver\r\n"), std::string::npos);
    // The leading CRLF anchors the match to a whole key. The first FontSize found is the one in
    // [Editor], because that section precedes [Outline].
    EXPECT_NE(text.find("\r\nFontSize=14\r\n"), std::string::npos);
}

// An empty colour fails the same way as a bad one, and the quotes in the message are empty.
TEST(SettingsFileTest, anEmptyColourValueIsAnErrorWithAnEmptyValueInTheMessage) {
    ProgramFolder program;
    writeBytes(program.settingsFile(), fileText({"[Editor]", "EofColor=", "MarginLine=5"}));
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    EXPECT_EQ(dialogs.texts(Kind::Error),
              std::vector<QString>{QStringLiteral("'' は整数ではありません")});
    // The read stopped at EofColor, so MarginLine=5 is never applied and the margin keeps its
    // design value 1.
    EXPECT_EQ(form->Editor1->Margin().Line, 1);
}

// The settings file is made read-only before start. The exit must report the path in an error box
// and leave the old bytes untouched.
TEST(SettingsFileTest, aReadOnlySettingsFileAtExitIsReportedAndLeftAsItWas) {
    ProgramFolder program;
    const std::string before = fileText({"[Form]", "Top=10"});
    writeBytes(program.settingsFile(), before);
    // encodeName turns the path into the local 8-bit bytes that chmod expects. ASSERT stops the
    // test if the mode could not be changed.
    ASSERT_EQ(::chmod(QFile::encodeName(program.settingsFile()).constData(), 0444), 0);
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    form->close();
    form.reset();

    EXPECT_EQ(dialogs.texts(Kind::Error),
              std::vector<QString>{program.settingsFile() + QStringLiteral(" に書き込めません")});
    EXPECT_EQ(readBytes(program.settingsFile()), before);
}

// An empty File2 hides only the second item. The third item still shows with its own number &3, so
// numbers are not closed up.
TEST(SettingsFileTest, recentFilesAreShownAsStoredWithTheirNumbers) {
    ProgramFolder program;
    writeBytes(program.settingsFile(),
               fileText({"[RecentFile]", "File1=/home/A.TXT", "File2=", "File3=/ソ.txt"}));
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    EXPECT_TRUE(form->RecentFile1Menu->isVisible());
    EXPECT_EQ(form->RecentFile1Menu->text(), QStringLiteral("&1 /home/A.TXT"));
    EXPECT_FALSE(form->RecentFile2Menu->isVisible());
    EXPECT_TRUE(form->RecentFile3Menu->isVisible());
    EXPECT_EQ(form->RecentFile3Menu->text(), QStringLiteral("&3 /ソ.txt"));
    form->close();
    form.reset();
    // An empty entry leaves its key as it was.
    const std::string text = readBytes(program.settingsFile());
    // Exit writes the keys back in their places, and File2 stays empty.
    EXPECT_NE(text.find("[RecentFile]\r\nFile1=/home/A.TXT\r\nFile2=\r\nFile3=/ソ.txt\r\n"),
              std::string::npos);
}

} // namespace
} // namespace sorvin
