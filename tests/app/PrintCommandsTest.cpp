/*
 * Covers the print command's settings: which values the print dialog is shown, when the chosen
 * TStringsPrinter values reach the settings file, and how a damaged stored stream is handled.
 * ScriptedUserDialogs takes one answerPrint per expected dialog, used in call order, each
 * optionally with a function that edits the settings as a user would. The stored section has a
 * Property_c line with a line count and Property_dN lines with the stream in hexadecimal. Tests
 * reset the form to run its exit before checking what the exit left in the file.
 */
#include "AppTestSupport.h"

#include "editor/widget/TEditor.h"
#include "printing/TStringsPrinter.h"

#include <QAction>

#include <gtest/gtest.h>

namespace sorvin {
namespace {

using printing::THeaderAlign;
using printing::TStringsPrinter;
using test::ProgramFolder;
using test::readBytes;
using test::writeBytes;
using Kind = ScriptedUserDialogs::Kind;

// Moves several fields away from their defaults, so equality with TStringsPrinter() tells whether
// the change was kept.
void twoColumnsWithHeader(TStringsPrinter& p) {
    p.ColumnCount = 2;
    p.MarginLeft = 15;
    p.Header = "%F - %p";
    p.HeaderAlign = THeaderAlign::haCenter;
    p.WordBreak = false;
}

TEST(PrintCommandsTest, withoutStoredSettingsTheDialogShowsTheDesignValues) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    dialogs.answerPrint(false);
    form->Print1->trigger();
    // printDialogSettings records the settings each dialog was opened with, one entry per show.
    ASSERT_EQ(dialogs.printDialogSettings().size(), 1u);
    const TStringsPrinter& shown = dialogs.printDialogSettings()[0];
    EXPECT_EQ(shown, TStringsPrinter());
    EXPECT_EQ(shown.ColumnCount, 1);
    EXPECT_EQ(shown.StartPage, 1);
    EXPECT_EQ(shown.LastPage, 999999);
    EXPECT_TRUE(shown.WordBreak);
    // A new text has no file for the header keywords.
    EXPECT_EQ(dialogs.texts(Kind::Print), std::vector<QString>{QString()});
}

TEST(PrintCommandsTest, cancelAfterChangesStoresNothing) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    dialogs.answerPrint(false, twoColumnsWithHeader);
    dialogs.answerPrint(false);
    form->Print1->trigger();
    EXPECT_EQ(form->StringsPrinter1, TStringsPrinter());
    // A cancelled dialog does not even create the settings file.
    EXPECT_FALSE(QFile::exists(program.settingsFile()));
    form->Print1->trigger();
    // The second show starts from the design values again, not from the first dialog's cancelled
    // edits.
    EXPECT_EQ(dialogs.printDialogSettings().at(1), TStringsPrinter());
    // Nor does the exit store them.
    form.reset();
    EXPECT_EQ(readBytes(program.settingsFile()).find("StringsPrinter1"), std::string::npos);
}

TEST(PrintCommandsTest, okStoresAtOnceAndTheNextStartShowsTheValues) {
    ProgramFolder program;
    TStringsPrinter chosen;
    twoColumnsWithHeader(chosen);
    {
        ScriptedUserDialogs dialogs;
        auto form = program.makeForm(dialogs);
        dialogs.answerPrint(true, twoColumnsWithHeader);
        form->Print1->trigger();
        EXPECT_EQ(form->StringsPrinter1, chosen);
        // Stored before the exit, as hexadecimal lines of the stream.
        const std::string ini = readBytes(program.settingsFile());
        EXPECT_NE(ini.find("[StringsPrinter1]\r\nProperty_c="), std::string::npos);
        EXPECT_NE(ini.find("Property_d0=54504630"), std::string::npos); // "TPF0"
        form.reset();
    }
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    // No error was shown while the stored stream was read back.
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(form->StringsPrinter1, chosen);
    dialogs.answerPrint(false);
    form->Print1->trigger();
    EXPECT_EQ(dialogs.printDialogSettings().at(0), chosen);
}

TEST(PrintCommandsTest, aShorterStreamDeletesTheSurplusLines) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    dialogs.answerPrint(true, [](TStringsPrinter& p) { p.Header = std::string(200, 'h'); });
    dialogs.answerPrint(true, [](TStringsPrinter& p) { p.Header.clear(); });
    form->Print1->trigger();
    // Property_c is the stream size rounded up to 32-byte lines. For a default stream of, say, 100
    // bytes plus the 200 header bytes, (300 + 31) / 32 gives 10 lines.
    const std::size_t longCount = TStringsPrinter().toStream().size() + 200;
    EXPECT_NE(readBytes(program.settingsFile())
                  .find("Property_c=" + std::to_string((longCount + 31) / 32)),
              std::string::npos);
    form->Print1->trigger();
    const std::string ini = readBytes(program.settingsFile());
    const std::size_t shortCount = (TStringsPrinter().toStream().size() + 31) / 32;
    EXPECT_NE(ini.find("Property_c=" + std::to_string(shortCount)), std::string::npos);
    EXPECT_EQ(ini.find("Property_d" + std::to_string(shortCount) + "="), std::string::npos);
}

TEST(PrintCommandsTest, theDialogGetsTheDocumentsPath) {
    ProgramFolder program;
    const QString path = program.folder() + QStringLiteral("メール.txt");
    writeBytes(path, "abc\r\n");
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    dialogs.answerFile(path);
    form->Open1->trigger();
    dialogs.answerPrint(false);
    form->Print1->trigger();
    // The opened file's full path is handed to the dialog as its text.
    EXPECT_EQ(dialogs.texts(Kind::Print), std::vector<QString>{path});
}

TEST(PrintCommandsTest, anUnreadableStoredStreamIsReportedAndKeepsTheDesignValues) {
    struct Case {
        const char* what;
        std::string lines;
        bool columnsRead;
    };
    // "TPF0", the class and the component, ColumnCount 3, then the fault.
    const std::string head = "Property_d0=54504630"
                             "0F54537472696E67735072696E746572"
                             "0F537472696E67735072696E74657231"
                             "0B436F6C756D6E436F756E740203";
    // columnsRead says whether ColumnCount 3 was read before the fault; the garbage case fails
    // before any property.
    const Case cases[] = {
        {"truncated", "Property_c=1\r\n" + head + "\r\n", true},
        {"garbage", "Property_c=1\r\nProperty_d0=DEADBEEF\r\n", false},
        {"wrong value type", "Property_c=1\r\n" + head + "0B436F6C756D6E5370616365060134\r\n",
         true},
    };
    for (const Case& c : cases) {
        ProgramFolder program;
        const std::string ini =
            "[StringsPrinter1]\r\n" + c.lines + "[RecentFile]\r\nFile1=/tmp/a.txt\r\n";
        writeBytes(program.settingsFile(), ini);
        ScriptedUserDialogs dialogs;
        auto form = program.makeForm(dialogs);
        // Each bad stream gives exactly one error message while the form starts.
        ASSERT_EQ(dialogs.count(Kind::Error), 1u) << c.what;
        EXPECT_FALSE(dialogs.texts(Kind::Error)[0].isEmpty());
        TStringsPrinter expected;
        if (c.columnsRead)
            expected.ColumnCount = 3;
        // Properties read before the fault are kept, and the rest keep their design values.
        EXPECT_EQ(form->StringsPrinter1, expected) << c.what;
        // The read stopped there: the recent files behind it stay empty.
        EXPECT_TRUE(form->RecentFile1Menu->text().isEmpty()) << c.what;
        // Loading leaves the file alone.
        EXPECT_EQ(readBytes(program.settingsFile()), ini) << c.what;
    }
}

} // namespace
} // namespace sorvin
