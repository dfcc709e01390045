// The settings dialog as the user meets it: its buttons clicked, its fields
// typed into, a scripted user answering the colour, font and file dialogs, and
// the settings file of a real program folder read at start and written at exit.
#include "AppTestSupport.h"

#include "app/ProgramWindows.h"
#include "dialogs/DialogPlacement.h"
#include "dialogs/SettingsDialog.h"
#include "editor/widget/QtColors.h"
#include "settings/IniFile.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>

namespace sorvin {
namespace {

using Kind = ScriptedUserDialogs::Kind;

// Each test starts a new program over a test program folder, with a scripted user who answers
// every dialog; form and form2 point into the windows that start() builds.
class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override { start(); }

    // Builds both windows from the scripted dialogs and the folder's environment. Calling exit()
    // and then start() acts as a second run that reads the same settings file.
    void start() {
        windows = createProgramWindows(dialogs, program.environment());
        form = windows.form1.get();
        form2 = windows.form2;
    }
    // Ends the program as the File menu's exit does; the settings are written.
    void exit() {
        // Closing comes before the reset, and both pointers are cleared so no test can reach the
        // old windows until start() runs again.
        form->close();
        windows.form1.reset();
        form = nullptr;
        form2 = nullptr;
    }
    // Reads one key straight from the settings file on disk, so it sees only what exit() has
    // written. The "(missing)" default makes an absent key fail any comparison with a real value.
    std::string stored(const char* section, const char* key) const {
        const IniFile ini(QFile::encodeName(program.settingsFile()).toStdString());
        return ini.readString(section, key, "(missing)");
    }
    // Replaces the field's text by `text` in one edit, as pasting it would.
    static void type(QSpinBox& field, const QString& text) {
        // The spin box's inner line edit gets the whole text at once, so the field's handlers see
        // one change, not one per key.
        field.findChild<QLineEdit*>()->setText(text);
    }
    TEditor& editor() const { return *form->Editor1; }

    test::ProgramFolder program;
    ScriptedUserDialogs dialogs;
    ProgramWindows windows;
    TForm1* form = nullptr;
    TForm2* form2 = nullptr;
};

// One expected widget: its object name, its position in the dialog and its caption. A null caption
// skips the caption check, as for the two spin fields.
struct ControlCase {
    const char* name;
    int x;
    int y;
    const char* caption;
};

// Every control in tab order, then the labels.
const ControlCase kControls[] = {
    {"ButEditcharcolor", 24, 29, "エディタ文字"},
    {"ButEofcolor", 24, 141, "ファイルの終わり"},
    {"Butretcolor", 24, 181, "リタン記号"},
    {"Butorikaesicol", 24, 221, "折返し位置"},
    {"ButMadresscolor", 24, 261, "メールアドレス"},
    {"ButUrlcolor", 24, 301, "インターネットアドレス"},
    {"ButSelectcharcolor", 25, 341, "選択文字背景"},
    {"ButEditfontset", 201, 61, "ｴﾃﾞｨﾀ文字設定"},
    {"SpinEdit1", 307, 160, nullptr},
    {"SpinEdit2", 307, 193, nullptr},
    {"ButBkcolor", 24, 104, " 背  景"},
    {"ButSearchcharcolor", 24, 376, "検索文字背景"},
    {"ButSettingEnd", 192, 376, "設定終了"},
    {"ButMSoftselect", 200, 256, "メールソフト指定"},
    {"ButBrawserselect", 200, 288, "ｲﾝﾀｰﾈｯﾄﾌﾞﾗｳｻﾞ指定"},
    {"ButViewerfontset", 200, 96, "ﾋﾞｭｰﾜｰ文字設定"},
    {"ButViewercharcolor", 24, 64, "ビューワ文字"},
    {"CheckBoxAutoBackup", 192, 352, "ﾁｪｯｸでON （10分間隔）"},
};
// The number of tab stops. The tab walk below takes this many steps to come back to the first
// control.
constexpr std::size_t kTabStops = std::size(kControls);

// Labels take no focus, so they are checked for place and caption only and stay out of kTabStops.
const ControlCase kLabels[] = {
    {"Label1", 16, 8, "[ 　 色の設定   　]"},
    {"Label8", 184, 8, "日付"},
    {"Label7", 224, 8, ""},
    {"Label2", 200, 32, "[ 文字フォント設定 ]"},
    {"Label3", 200, 136, "[ 行間・文字間設定 ]"},
    {"Label4", 200, 160, "行間隔設定"},
    {"Label5", 200, 192, "文字間隔設定"},
    {"Label6", 200, 232, "[ 起動ソフト設定 ]"},
    {"Label9", 192, 328, "[自動ﾊﾞｯｸｱｯﾌﾟ設定]"},
};

// Returns the text of a button or label, and an empty string for any other widget, so a caption
// expected on another kind of widget fails.
QString captionOf(const QWidget& w) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(&w))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(&w))
        return label->text();
    return {};
}

TEST_F(SettingsDialog, everyControlStandsAtItsPlaceWithItsCaptionInTabOrder) {
    // Size and position of the dialog as created, when the desktop is large enough to hold it.
    EXPECT_EQ(form2->size(), QSize(391, 412));
    EXPECT_EQ(form2->pos(), QPoint(408, 141));
    EXPECT_FALSE(form2->isModal());
    // Both tables run through the same checks, and SCOPED_TRACE names the widget in any failure.
    for (const std::span<const ControlCase> cases :
         {std::span<const ControlCase>(kControls), std::span<const ControlCase>(kLabels)}) {
        for (const ControlCase& c : cases) {
            SCOPED_TRACE(c.name);
            const auto* w = form2->findChild<QWidget*>(QLatin1String(c.name));
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->pos(), QPoint(c.x, c.y));
            if (c.caption) {
                EXPECT_EQ(captionOf(*w), QString::fromUtf8(c.caption));
            }
            // Nothing reaches past the client area.
            EXPECT_LE(w->geometry().right(), 390);
            EXPECT_LE(w->geometry().bottom(), 411);
        }
    }
    EXPECT_EQ(form2->ButEditcharcolor->size(), QSize(145, 25));
    EXPECT_EQ(form2->ButUrlcolor->font().pixelSize(), 15);
    EXPECT_EQ(form2->ButEofcolor->font().pixelSize(), 16);
    EXPECT_TRUE(form2->Label1->font().bold());
    EXPECT_EQ(form2->Label1->font().pixelSize(), 19);
    EXPECT_FALSE(form2->Label4->font().bold());
    EXPECT_TRUE(form2->ButSettingEnd->font().bold());
    EXPECT_TRUE(form2->SpinEdit1->font().bold());

    // Tab moves through the controls in the table's order and back to the first.
    QWidget* w = form2->ButEditcharcolor;
    // Step i expects kControls[i % kTabStops]. The last step, i == kTabStops, wraps to index 0 and
    // so proves that Tab returns to the first control.
    for (std::size_t i = 1; i <= kTabStops; ++i) {
        // A field's inner editor hands its focus to the field.
        do
            w = w->nextInFocusChain();
        while (w == form2 || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy());
        EXPECT_EQ(w->objectName(), QLatin1String(kControls[i % kTabStops].name)) << i;
    }
}

// placeInArea keeps the 391 by 412 dialog inside the work area. For 640 by 480 the dialog moves to
// 640 − 391 = 249 and 480 − 412 = 68. For the area at (50, 30) sized 400 by 420 it lands at 59 and
// 38. For the area at x −1280 only x moves, to −1280 + 800 − 391 = −871, because 141 + 412 = 553
// fits within 600.
TEST(SettingsDialogPlacement, theDialogStaysOnASmallerDesktop) {
    struct Case {
        QRect area;
        QPoint expected;
    } cases[] = {
        {QRect(0, 0, 1024, 760), QPoint(408, 141)},
        {QRect(0, 0, 799, 553), QPoint(408, 141)}, // exactly fits
        {QRect(0, 0, 640, 480), QPoint(249, 68)},
        {QRect(0, 0, 300, 300), QPoint(0, 0)},          // too small: the top left stays visible
        {QRect(50, 30, 400, 420), QPoint(59, 38)},      // a task bar on the left and at the top
        {QRect(-1280, 0, 800, 600), QPoint(-871, 141)}, // a desktop left of the primary one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area.x());
        EXPECT_EQ(placeInArea(QPoint(408, 141), QSize(391, 412), c.area), c.expected);
    }
    // Creating the program on a 640 by 480 desktop gives the same point as the table's third case.
    test::ProgramFolder program;
    ScriptedUserDialogs dialogs;
    ProgramWindows windows =
        createProgramWindows(dialogs, program.environment(QRect(0, 0, 640, 480)));
    EXPECT_EQ(windows.form2->pos(), QPoint(249, 68));
}

TEST_F(SettingsDialog, showingItFromTheMenuFillsTheDateAndTheFieldsAndLeavesTheWindowUsable) {
    // The margin is set on the editor before the dialog is shown, so the field's 4 can only come
    // from showing copying the pane's values.
    editor().Margin().Line = 4;
    editor().ApplySettings();
    form->Setting->trigger();
    EXPECT_TRUE(form2->isVisible());
    EXPECT_FALSE(form2->isModal());
    EXPECT_EQ(form2->Label7->text(), QStringLiteral("2024/03/05 09:08"));
    EXPECT_EQ(form2->SpinEdit1->value(), 4);
    EXPECT_EQ(form2->SpinEdit2->value(), 0);

    // "設定終了" only hides it; the next show reads the pane again.
    form2->ButSettingEnd->click();
    EXPECT_FALSE(form2->isVisible());
    // The margin changes while the dialog is hidden, so a 6 in the field proves that the second
    // show reads the pane again.
    editor().Margin().Line = 6;
    editor().ApplySettings();
    form->ToolButtonSetting->click();
    EXPECT_TRUE(form2->isVisible());
    EXPECT_EQ(form2->SpinEdit1->value(), 6);
    // Neither showing nor hiding opened any scripted dialog.
    EXPECT_TRUE(dialogs.shown().empty());
}

// --- colours

struct ColorCase {
    const char* button;
    // Reads the colour the button should change, as a 32-bit value with red in the lowest byte, as
    // traced in the test below.
    std::function<std::uint32_t(TForm1&)> target;
};

const ColorCase kColorCases[] = {
    {"ButEditcharcolor", [](TForm1& f) { return f.Editor1->FontColor(); }},
    {"ButEofcolor", [](TForm1& f) { return f.Editor1->Marks().EofMark.Color; }},
    {"Butretcolor", [](TForm1& f) { return f.Editor1->Marks().RetMark.Color; }},
    {"Butorikaesicol", [](TForm1& f) { return f.Editor1->Marks().WrapMark.Color; }},
    {"ButMadresscolor", [](TForm1& f) { return f.Editor1->ViewColors().Mail.Color; }},
    {"ButUrlcolor", [](TForm1& f) { return f.Editor1->ViewColors().Url.Color; }},
    {"ButSelectcharcolor", [](TForm1& f) { return f.Editor1->ViewColors().Select.BkColor; }},
    {"ButSearchcharcolor", [](TForm1& f) { return f.Editor1->ViewColors().Hit.BkColor; }},
    {"ButViewercharcolor", [](TForm1& f) { return f.outlineFontColor(); }},
};

TEST_F(SettingsDialog, aColourButtonPresetsTheDialogAndAppliesOnlyAChosenColour) {
    for (const ColorCase& c : kColorCases) {
        SCOPED_TRACE(c.button);
        auto* button = form2->findChild<QPushButton*>(QLatin1String(c.button));
        ASSERT_NE(button, nullptr);
        const std::uint32_t before = c.target(*form);
        const TEditorViewColors colorsBefore = editor().ViewColors();

        // Clears the record so that count and back() refer only to this button's dialogs.
        dialogs.clearShown();
        button->click(); // cancelled
        ASSERT_EQ(dialogs.count(Kind::Color), 1u);
        // With no answer queued, the dialog is preset with the target's current colour converted
        // through the editor palette.
        EXPECT_EQ(dialogs.shown().back().color, qColorOf(before, editor().palette()));
        EXPECT_EQ(c.target(*form), before);

        // Queues one answer for the next colour dialog. QColor(0x12, 0x34, 0x56) becomes
        // 0x00563412: red 0x12 in the low byte, blue 0x56 in the third.
        dialogs.answerColor(QColor(0x12, 0x34, 0x56));
        button->click();
        EXPECT_EQ(c.target(*form), 0x00563412u);
        // The background and the other classes keep their colours.
        EXPECT_EQ(editor().Color(), 0x00004000u);
        EXPECT_EQ(editor().ViewColors().DBCS.BkColor, colorsBefore.DBCS.BkColor);
    }
    // After all nine buttons the scripted dialogs must report no mismatches.
    EXPECT_TRUE(dialogs.mismatches().empty());
}

TEST_F(SettingsDialog, aNewBackgroundRecoloursAllSevenPlaces) {
    dialogs.answerColor(QColor(0xFF, 0xFF, 0xF0));
    form2->ButBkcolor->click();
    ASSERT_EQ(dialogs.count(Kind::Color), 1u);
    EXPECT_EQ(dialogs.shown().back().color, QColor(0, 0x40, 0)); // preset: the pane's background

    // QColor(0xFF, 0xFF, 0xF0) is held as 0x00F0FFFF, with blue 0xF0 moved to the third byte.
    const std::uint32_t bk = 0x00F0FFFF;
    const TEditorViewColors& c = editor().ViewColors();
    EXPECT_EQ(editor().Color(), bk);
    EXPECT_EQ(c.DBCS.BkColor, bk);
    EXPECT_EQ(c.Mail.BkColor, bk);
    EXPECT_EQ(c.Reserve.BkColor, bk);
    EXPECT_EQ(c.Url.BkColor, bk);
    // For the hit and selection classes the background goes into their letter colour, so Color
    // takes it and BkColor does not.
    EXPECT_EQ(c.Hit.Color, bk);
    EXPECT_EQ(c.Select.Color, bk);
    // The letters and backgrounds of their own stay.
    EXPECT_EQ(c.Hit.BkColor, 0x0000FFFFu);
    EXPECT_EQ(c.Select.BkColor, 0x00FF8080u);
    EXPECT_EQ(c.Mail.Color, 0x008080FFu);
}

// --- spacing

struct SpacingCase {
    // Text put into the field, the text the field then shows, and the value the margin receives.
    const char* typed;
    const char* shown;
    int applied;
};

TEST_F(SettingsDialog, aSpacingFieldPassesOnWhatIsTypedWithinTheControlsRange) {
    // The cases trace the range 0 to 100. "-5" shows as 0; "150" stays shown but the margin gets
    // 100; an empty or "-" text gives 0.
    const SpacingCase cases[] = {
        {"7", "7", 7},       {"-5", "0", 0}, {"150", "150", 100},
        {"100", "100", 100}, {"", "", 0}, // a cleared field reads as 0
        {"-", "-", 0},                    // so does a half-typed number
        {"0", "0", 0},
    };
    for (QSpinBox* field : {form2->SpinEdit1, form2->SpinEdit2}) {
        for (const SpacingCase& c : cases) {
            SCOPED_TRACE(std::string(field == form2->SpinEdit1 ? "line " : "char ") + c.typed);
            // Setting 9 first makes each case a real change and proves the field feeds its margin:
            // Line for SpinEdit1 and Character for SpinEdit2.
            type(*field, QStringLiteral("9"));
            ASSERT_EQ(field == form2->SpinEdit1 ? editor().Margin().Line
                                                : editor().Margin().Character,
                      9);
            type(*field, QString::fromUtf8(c.typed));
            EXPECT_EQ(field->cleanText(), QString::fromUtf8(c.shown));
            const TEditorMargin& m = editor().Margin();
            EXPECT_EQ(field == form2->SpinEdit1 ? m.Line : m.Character, c.applied);
        }
    }
}

TEST_F(SettingsDialog, keysTypedIntoAFieldApplyAsTheyGo) {
    // Selecting all makes the typed keys replace the shown number.
    form2->SpinEdit1->selectAll();
    QTest::keyClicks(form2->SpinEdit1, QStringLiteral("12"));
    EXPECT_EQ(editor().Margin().Line, 12);
    // Up steps 12 to 13 and leaves the number selected, so End is needed before deleting.
    QTest::keyClick(form2->SpinEdit1, Qt::Key_Up);
    EXPECT_EQ(editor().Margin().Line, 13);
    QTest::keyClick(form2->SpinEdit1, Qt::Key_End); // stepping selected the number
    // With the cursor at the end, Backspace removes the 3 and then the 1, and the emptied field
    // applies as 0.
    QTest::keyClick(form2->SpinEdit1, Qt::Key_Backspace);
    EXPECT_EQ(editor().Margin().Line, 1);
    QTest::keyClick(form2->SpinEdit1, Qt::Key_Backspace);
    EXPECT_EQ(editor().Margin().Line, 0);
    // Typing "-5" key by key leaves the field showing 0 and the margin at 0.
    QTest::keyClicks(form2->SpinEdit1, QStringLiteral("-5"));
    EXPECT_EQ(form2->SpinEdit1->text(), QStringLiteral("0"));
    EXPECT_EQ(editor().Margin().Line, 0);
}

// Line spacing 150 applies as 100, so the row grows by 100 − 1 over the design spacing of 1.
// Character spacing 3 widens each column by 3 from 0.
TEST_F(SettingsDialog, wideLineSpacingSpacesTheRows) {
    const int rowHeight = editor().RowHeight();
    type(*form2->SpinEdit1, QStringLiteral("150"));
    EXPECT_EQ(editor().RowHeight(), rowHeight - 1 + 100); // the design spacing was 1
    const int colWidth = editor().ColumnWidth();
    type(*form2->SpinEdit2, QStringLiteral("3"));
    EXPECT_EQ(editor().ColumnWidth(), colWidth + 3);
}

// --- the wrap re-derivation

struct WrapCase {
    int columns; // whole columns of the pane after the change
    // The wrap width expected once the spacing has been typed.
    int wrapByte;
};

// Runs the wrap test once for each WrapCase through the same fixture.
class SettingsDialogWrap : public SettingsDialog, public ::testing::WithParamInterface<WrapCase> {};

// The pane is sized to `columns` at a character spacing of 2, then the spacing
// is typed as 2 from 0.
TEST_P(SettingsDialogWrap, theCharacterSpacingReDerivesTheWrapWidthWithoutRoundingToEven) {
    // The window is shown so that the pane has a real size to count columns in.
    form->show();
    editor().Margin().Character = 2;
    editor().ApplySettings();
    // The pane is sized at spacing 2 and the spacing is then dropped to 0, so typing 2 brings back
    // exactly GetParam().columns. The wrap width of 40 and the panel text "before" show whether
    // the change reached them.
    ASSERT_TRUE(test::bringPaneToColumns(*form, GetParam().columns));
    editor().Margin().Character = 0;
    editor().ApplySettings();
    editor().SetWrapByte(40);
    form->setStatusPanelText(2, QStringLiteral("before"));

    type(*form2->SpinEdit2, QStringLiteral("2"));
    ASSERT_EQ(editor().VisibleColumns(), GetParam().columns);
    // The expected values are columns − 2 held between 20 and 250. 101 gives 99 and 23 gives 21,
    // odd values kept as they are; 251 and 300 stop at 250; 12 gives 20.
    EXPECT_EQ(editor().WrapByte(), GetParam().wrapByte);
    EXPECT_EQ(form->statusPanelText(2),
              QStringLiteral(" 折返し桁数:") + QString::number(GetParam().wrapByte));
}

// Each case is named by its column count.
INSTANTIATE_TEST_SUITE_P(Widths, SettingsDialogWrap,
                         ::testing::Values(WrapCase{101, 99}, WrapCase{100, 98}, WrapCase{251, 250},
                                           WrapCase{300, 250}, WrapCase{250, 248}, WrapCase{23, 21},
                                           WrapCase{22, 20}, WrapCase{12, 20}),
                         [](const auto& info) { return std::to_string(info.param.columns); });

TEST_F(SettingsDialog, withWrappingOffTheSpacingLeavesTheWrapWidthAndThePanel) {
    form->show();
    // The action toggles word wrap, and the ASSERT confirms it ended up off.
    form->AutoReturnF->trigger(); // wrapping off
    ASSERT_FALSE(editor().WordWrap());
    editor().SetWrapByte(40);
    form->setStatusPanelText(2, QStringLiteral("before"));
    type(*form2->SpinEdit2, QStringLiteral("2"));
    EXPECT_EQ(editor().Margin().Character, 2);
    // With wrap off the spacing still reaches the margin, but the wrap width of 40 and panel 2
    // stay.
    EXPECT_EQ(editor().WrapByte(), 40);
    EXPECT_EQ(form->statusPanelText(2), QStringLiteral("before"));
}

TEST_F(SettingsDialog, aWrapWidthEqualToTheColumnsIsLeftAlone) {
    form->show();
    // When the wrap width already equals the visible columns, typing a spacing of 0 neither
    // changes it nor rewrites panel 2.
    const int columns = editor().VisibleColumns();
    editor().SetWrapByte(columns);
    form->setStatusPanelText(2, QStringLiteral("before"));
    type(*form2->SpinEdit2, QStringLiteral("0"));
    EXPECT_EQ(editor().WrapByte(), columns);
    EXPECT_EQ(form->statusPanelText(2), QStringLiteral("before"));
}

TEST_F(SettingsDialog, showingTheDialogRunsTheFieldHandlersOfChangedValues) {
    form->show();
    // The pane's spacing of 1 differs from the field, so showing the dialog sets the field to 1
    // and its change handler works out the wrap width again.
    editor().Margin().Character = 1;
    editor().ApplySettings();
    editor().SetWrapByte(40);
    form->Setting->trigger();
    EXPECT_EQ(form2->SpinEdit2->value(), 1);
    const int columns = editor().VisibleColumns();
    // Columns held within 23..250 put columns − 2 in 21..248, clear of both the floor and the cap.
    ASSERT_TRUE(columns >= 23 && columns <= 250) << columns;
    EXPECT_EQ(editor().WrapByte(), columns - 2);
}

// --- fonts

TEST_F(SettingsDialog, theEditorFontButtonSetsTheFontKeepsItsColourAndReDerivesTheWidth) {
    form->show();
    editor().SetWrapByte(40);
    const QFont before = editor().EditorFont();

    form2->ButEditfontset->click(); // cancelled: nothing changes
    ASSERT_EQ(dialogs.count(Kind::Font), 1u);
    // The font dialog is preset with the editor's current font.
    EXPECT_EQ(dialogs.shown().back().font, before);
    EXPECT_EQ(editor().EditorFont(), before);
    EXPECT_EQ(editor().WrapByte(), 40);

    QFont chosen = before;
    chosen.setPointSize(20);
    chosen.setItalic(true);
    dialogs.answerFont(chosen);
    form2->ButEditfontset->click();
    EXPECT_EQ(editor().EditorFont(), chosen);
    // The letter colour stays 0x00C0C0C0 when the chosen font is applied.
    EXPECT_EQ(editor().FontColor(), 0x00C0C0C0u);
    const int columns = editor().VisibleColumns();
    // At least 23 columns keeps columns − 2 above the floor of 20, so only the cap of 250 needs
    // the min.
    ASSERT_GE(columns, 23);
    EXPECT_EQ(editor().WrapByte(), std::min(columns - 2, 250));
    EXPECT_EQ(form->statusPanelText(2),
              QStringLiteral(" 折返し桁数:") + QString::number(editor().WrapByte()));
}

// --- programs

struct ProgramCase {
    // The path the program has before the click, and the folder the file dialog must open in.
    const char* current;
    const char* folder;
};

TEST_F(SettingsDialog, theProgramButtonsStartInTheProgramsFolderAndTakeTheChosenFile) {
    // The folder is everything before the last slash. "/thunderbird" gives "/", and a bare name or
    // an empty path gives an empty folder.
    const ProgramCase cases[] = {
        {"/usr/bin/thunderbird", "/usr/bin"},
        {"/thunderbird", "/"},
        {"thunderbird", ""},
        {"", ""},
        {"/opt/メール ソフト/bin/mailer", "/opt/メール ソフト/bin"},
    };
    // Pairs each button with the setter and getter of the path it edits, so one loop covers both
    // mailer and browser.
    struct Button {
        QPushButton* button;
        std::function<void(const QString&)> set;
        std::function<QString()> get;
    };
    const Button buttons[] = {
        {form2->ButMSoftselect, [&](const QString& p) { form->setMailerPath(p); },
         [&] { return form->mailerPath(); }},
        {form2->ButBrawserselect, [&](const QString& p) { form->setBrowserPath(p); },
         [&] { return form->browserPath(); }},
    };
    for (const Button& b : buttons) {
        for (const ProgramCase& c : cases) {
            SCOPED_TRACE(b.button->objectName().toStdString() + " " + c.current);
            b.set(QString::fromUtf8(c.current));
            dialogs.clearShown();
            b.button->click(); // cancelled
            // Each click opens exactly one open-file dialog, with the request checked field by
            // field below.
            ASSERT_EQ(dialogs.count(Kind::OpenFile), 1u);
            const FileDialogRequest& r = dialogs.shown().back().request;
            EXPECT_EQ(r.folder, QString::fromUtf8(c.folder));
            EXPECT_EQ(r.title, QString());
            EXPECT_EQ(r.fileName, QString());
            EXPECT_EQ(r.filter, QStringLiteral(".EXEﾌｧｲﾙ|*.exe|全てのファイル|*.*"));
            EXPECT_EQ(r.filterIndex, 2); // programs here have no ".exe"
            EXPECT_EQ(r.options, unsigned(ofHideReadOnly | ofFileMustExist | ofEnableSizing));
            // A cancelled dialog leaves the path as it was.
            EXPECT_EQ(b.get(), QString::fromUtf8(c.current));

            // An answered dialog replaces the path with the chosen file, whatever the old path
            // was.
            dialogs.answerFile(QStringLiteral("/usr/local/bin/chosen"));
            b.button->click();
            EXPECT_EQ(b.get(), QStringLiteral("/usr/local/bin/chosen"));
        }
    }
}

TEST_F(SettingsDialog, theDateLabelShowsTheDateAloneAfterAProgramDialog) {
    form->Setting->trigger();
    EXPECT_EQ(form2->Label7->text(), QStringLiteral("2024/03/05 09:08"));
    // No answer is queued, so the program dialog is cancelled, yet the label still drops the time.
    form2->ButBrawserselect->click();
    EXPECT_EQ(form2->Label7->text(), QStringLiteral("2024/03/05"));
    form2->ButSettingEnd->click();
    // Hiding the dialog and showing it again brings back the date with the time.
    form->Setting->trigger();
    EXPECT_EQ(form2->Label7->text(), QStringLiteral("2024/03/05 09:08"));
}

// --- backup

TEST_F(SettingsDialog, theBackupBoxFollowsTheTimerAndSwitchesItWithAFreshInterval) {
    // A new program starts with backups off: the box unchecked and the timer stopped.
    EXPECT_FALSE(form2->CheckBoxAutoBackup->isChecked());
    EXPECT_FALSE(form->Timer1->isActive());

    form2->CheckBoxAutoBackup->click();
    EXPECT_TRUE(form->Timer1->isActive());
    // 600000 ms is ten minutes. A remaining time above 590000 shows that the click started the
    // timer anew.
    EXPECT_EQ(form->Timer1->interval(), 600000);
    EXPECT_GT(form->Timer1->remainingTime(), 590000);

    form2->CheckBoxAutoBackup->click();
    EXPECT_FALSE(form->Timer1->isActive());

    // Showing the dialog takes the timer's state again.
    form->Timer1->start();
    form->Setting->trigger();
    EXPECT_TRUE(form2->CheckBoxAutoBackup->isChecked());
}

// --- kept across runs

TEST_F(SettingsDialog, everyChangeIsStoredAtExitAndComesBackAtTheNextStart) {
    // Ends the run begun by SetUp and writes a settings file holding only Backup=ON, with CR LF
    // line endings, before the next start reads it.
    exit();
    test::writeBytes(program.settingsFile(), "[Timer]\r\nBackup=ON\r\n");
    start();
    ASSERT_TRUE(form->Timer1->isActive());
    ASSERT_TRUE(form2->CheckBoxAutoBackup->isChecked()); // taken from the timer at creation

    // Each answer is queued just before the button whose dialog should take it.
    form->Setting->trigger();
    dialogs.answerColor(QColor(0xFF, 0xFF, 0xF0));
    form2->ButBkcolor->click();
    dialogs.answerColor(QColor(0xFF, 0x80, 0x00));
    form2->ButSearchcharcolor->click();
    dialogs.answerColor(QColor(0xFF, 0x00, 0x00));
    form2->ButEofcolor->click();
    dialogs.answerColor(QColor(0x11, 0x22, 0x33));
    form2->ButEditcharcolor->click();
    dialogs.answerColor(QColor(0x80, 0x00, 0x80));
    form2->ButViewercharcolor->click();
    QFont font = editor().EditorFont();
    font.setPointSize(18);
    dialogs.answerFont(font);
    form2->ButEditfontset->click();
    // 150 is stored as 100, because the field applies at most 100.
    type(*form2->SpinEdit1, QStringLiteral("150"));
    type(*form2->SpinEdit2, QStringLiteral("3"));
    dialogs.answerFile(QStringLiteral("/usr/bin/thunderbird"));
    form2->ButMSoftselect->click();
    dialogs.answerFile(QStringLiteral("/usr/bin/firefox"));
    form2->ButBrawserselect->click();
    form2->CheckBoxAutoBackup->click(); // off
    // The wrap width depends on the pane size after the font and spacing changes, so it is read
    // rather than computed.
    const int wrapByte = editor().WrapByte();
    // Every queued answer must have been taken by its intended dialog with none left over, or the
    // stored values would not match the clicks.
    ASSERT_TRUE(dialogs.mismatches().empty());
    ASSERT_EQ(dialogs.pendingAnswers(), 0u);
    exit();

    // Colours are written as "$" and eight hex digits in the held byte order, or by name, as the
    // red end-of-file mark and the purple outline colour show.
    EXPECT_EQ(stored("Editor", "BkColor"), "$00F0FFFF");
    EXPECT_EQ(stored("Editor", "HitBkColor"), "$000080FF");
    EXPECT_EQ(stored("Editor", "EofColor"), "clRed");
    EXPECT_EQ(stored("Editor", "FontColor"), "$00332211");
    EXPECT_EQ(stored("Outline", "FontColor"), "clPurple");
    EXPECT_EQ(stored("Editor", "FontSize"), "18");
    EXPECT_EQ(stored("Editor", "MarginLine"), "100");
    EXPECT_EQ(stored("Editor", "MarginChar"), "3");
    EXPECT_EQ(stored("Editor", "WrapByte"), std::to_string(wrapByte));
    EXPECT_EQ(stored("Soft", "Mailer"), "/usr/bin/thunderbird");
    EXPECT_EQ(stored("Soft", "Brawser"), "/usr/bin/firefox");
    // The box was clicked off, so "OFF" replaces the "ON" written before the run.
    EXPECT_EQ(stored("Timer", "Backup"), "OFF");

    // A second start reads the written file back.
    start();
    const std::uint32_t bk = 0x00F0FFFF;
    const TEditorViewColors& c = editor().ViewColors();
    EXPECT_EQ(editor().Color(), bk);
    // The background read from the file is also spread over the six places derived from it.
    for (std::uint32_t derived : {c.DBCS.BkColor, c.Mail.BkColor, c.Reserve.BkColor, c.Url.BkColor,
                                  c.Hit.Color, c.Select.Color})
        EXPECT_EQ(derived, bk);
    EXPECT_EQ(c.Hit.BkColor, 0x000080FFu);
    // The stored "clRed" comes back as 0x000000FF, with red in the low byte.
    EXPECT_EQ(editor().Marks().EofMark.Color, 0x000000FFu);
    EXPECT_EQ(editor().FontColor(), 0x00332211u);
    EXPECT_EQ(form->outlineFontColor(), 0x00800080u);
    EXPECT_EQ(editor().EditorFont().pointSize(), 18);
    EXPECT_EQ(editor().Margin().Line, 100);
    EXPECT_EQ(editor().Margin().Character, 3);
    EXPECT_EQ(editor().WrapByte(), wrapByte);
    EXPECT_EQ(form->mailerPath(), QStringLiteral("/usr/bin/thunderbird"));
    EXPECT_EQ(form->browserPath(), QStringLiteral("/usr/bin/firefox"));
    EXPECT_FALSE(form->Timer1->isActive()); // no backups in the next run
    EXPECT_FALSE(form2->CheckBoxAutoBackup->isChecked());
    // No error message was shown while the settings were read.
    EXPECT_TRUE(dialogs.texts(Kind::Error).empty());
}

} // namespace
} // namespace sorvin
