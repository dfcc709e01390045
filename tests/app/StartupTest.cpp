/*
 * Start-up tests of the main form. They cover placement without a settings file in a given work
 * area, the rule applied to stored bounds, creation of the four program windows, the complete
 * menus and toolbar, and how the status panels size themselves. makeForm may take a work-area
 * rectangle; the placement cases that omit it assume the area given in PlacementCase's comment.
 * Tests that check laid-out geometry call show() and processEvents() first so that pending layout
 * has run.
 */
#include "AppTestSupport.h"

#include "app/ProgramWindows.h"
#include "dialogs/HelpDialog.h"
#include "dialogs/PasswordDialog.h"
#include "dialogs/SettingsDialog.h"
#include "editor/widget/TEditor.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace sorvin {
namespace {

using test::ProgramFolder;
using Kind = ScriptedUserDialogs::Kind;

TEST(StartupTest, withoutSettingsFileTheWindowFillsTheTopLeftQuarterOfTheWorkArea) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    // A 1280 by 800 work area gives a window at the area's origin with half of each side, 640 by
    // 400.
    auto form = program.makeForm(dialogs, QRect(0, 0, 1280, 800));

    EXPECT_EQ(form->pos(), QPoint(0, 0));
    EXPECT_EQ(form->size(), QSize(640, 400));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ソルヴィン"));
    EXPECT_EQ(form->applicationTitle(), QStringLiteral("新規ファイル"));
    // Save1 stays disabled while the document has no file name, but the toolbar's Save button is
    // enabled.
    EXPECT_FALSE(form->Save1->isEnabled());
    EXPECT_TRUE(form->ToolButtonSave->isEnabled());
    EXPECT_EQ(form->Editor1->TextLength(), 0);
    EXPECT_FALSE(form->Editor1->Modified());
    // isVisibleTo checks the outline against the form, so the result holds even though the form
    // itself is not shown.
    EXPECT_FALSE(form->Outline1->isVisibleTo(form.get()));
    EXPECT_EQ(form->ViewerOn, 0);
    EXPECT_FALSE(form->DelRt->isEnabled());
    EXPECT_TRUE(form->D1->isEnabled());
    // Defaults: wrapping on, so the switch offers to turn it off; no backup.
    EXPECT_TRUE(form->Editor1->WordWrap());
    EXPECT_EQ(form->AutoReturnOff, 0);
    EXPECT_EQ(form->AutoReturnF->text(), QStringLiteral("自動桁折り返しOFF"));
    EXPECT_EQ(form->AutoReturnF2->text(), QStringLiteral("自動桁折り返しOFF"));
    EXPECT_FALSE(form->Timer1->isActive());
    // The backup timer is stopped but already has its interval of 600000 ms, ten minutes.
    EXPECT_EQ(form->Timer1->interval(), 600000);
    EXPECT_EQ(form->backupPassword(), "zulp.");
    for (QAction* item : form->RecentFileMenu) {
        EXPECT_FALSE(item->isVisible());
        EXPECT_TRUE(item->text().isEmpty());
    }
    EXPECT_TRUE(dialogs.shown().empty());
    // Reading creates nothing: the file appears at the first exit.
    EXPECT_FALSE(QFile::exists(program.settingsFile()));
}

TEST(StartupTest, theWindowStartsInAWorkAreaThatDoesNotBeginAtTheOrigin) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    // 1001 / 2 and 701 / 2 truncate to 500 and 350, and the window starts at the area's top-left
    // corner (40, 30), not at (0, 0).
    auto form = program.makeForm(dialogs, QRect(40, 30, 1001, 701));
    EXPECT_EQ(form->pos(), QPoint(40, 30));
    // Halves are truncated.
    EXPECT_EQ(form->size(), QSize(500, 350));
}

// One placement case: the four bounds written to the file and the bounds the form must end with.
struct PlacementCase {
    const char* name;
    int top, left, height, width;                 // stored
    int wantTop, wantLeft, wantHeight, wantWidth; // in a work area (0, 0) - (1024, 760)
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, storedBoundsFollowThePlacementRule) {
    const PlacementCase& c = GetParam();
    ProgramFolder program;
    // Writes only the four [Form] bounds, so every other setting keeps its design value.
    test::writeBytes(program.settingsFile(), "[Form]\r\nTop=" + std::to_string(c.top) +
                                                 "\r\nLeft=" + std::to_string(c.left) +
                                                 "\r\nHeight=" + std::to_string(c.height) +
                                                 "\r\nWidth=" + std::to_string(c.width) + "\r\n");
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    EXPECT_EQ(form->y(), c.wantTop);
    EXPECT_EQ(form->x(), c.wantLeft);
    EXPECT_EQ(form->height(), c.wantHeight);
    EXPECT_EQ(form->width(), c.wantWidth);
}

// The rule is seen at the boundaries. A top of 660 is kept and 661 is reset to 0; a left of 924 is
// kept and 925 is reset to 0. Each boundary is the area size minus 100 (760 − 100 and 1024 − 100).
// An oversize side is cut to the area, so a height of 2000 becomes 760 and the top stays at 100.
// Negative values become 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTest,
    ::testing::Values(PlacementCase{"inside", 50, 60, 500, 700, 50, 60, 500, 700},
                      PlacementCase{"aboveTheTop", -5, 60, 500, 700, 0, 60, 500, 700},
                      PlacementCase{"leftOfTheEdge", 50, -5, 500, 700, 50, 0, 500, 700},
                      // Too far down or right goes back to the edge, not just inside.
                      PlacementCase{"tooFarDown", 661, 60, 300, 700, 0, 60, 300, 700},
                      PlacementCase{"justHighEnough", 660, 60, 300, 700, 660, 60, 300, 700},
                      PlacementCase{"tooFarRight", 50, 925, 300, 600, 50, 0, 300, 600},
                      PlacementCase{"justLeftEnough", 50, 924, 300, 600, 50, 924, 300, 600},
                      // Too large shrinks to the work area without moving.
                      PlacementCase{"tooTall", 100, 60, 2000, 700, 100, 60, 760, 700},
                      PlacementCase{"tooWide", 50, 200, 500, 3000, 50, 200, 500, 1024},
                      // A maximised window's bounds reach past the edges: it fills the work area.
                      PlacementCase{"maximisedAtExit", -4, -4, 768, 1032, 0, 0, 760, 1024}),
    [](const auto& info) { return std::string(info.param.name); });

// createProgramWindows builds all four windows. form1 holds pointers to the other three, and only
// form1 is shown here.
TEST(StartupTest, theFourWindowsAreCreatedAndOnlyTheMainWindowIsShown) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    ProgramWindows windows = createProgramWindows(dialogs, program.environment());
    windows.form1->show();

    EXPECT_TRUE(windows.form1->isVisible());
    // ASSERT stops the test before a null pointer could be dereferenced below.
    ASSERT_NE(windows.form2, nullptr);
    ASSERT_NE(windows.form3, nullptr);
    ASSERT_NE(windows.passwordDlg, nullptr);
    EXPECT_EQ(windows.form1->Form2(), windows.form2);
    EXPECT_EQ(windows.form1->Form3(), windows.form3);
    EXPECT_EQ(windows.form1->PasswordDlg(), windows.passwordDlg);

    EXPECT_FALSE(windows.form2->isVisible());
    EXPECT_FALSE(windows.form3->isVisible());
    EXPECT_FALSE(windows.passwordDlg->isVisible());
    EXPECT_EQ(windows.form2->windowTitle(), QStringLiteral("各種設定"));
    EXPECT_EQ(windows.form3->windowTitle(), QStringLiteral(" ソルヴィンについて"));
    EXPECT_EQ(windows.passwordDlg->windowTitle(), QStringLiteral("パスワードダイアログ"));
    EXPECT_EQ(windows.form2->size(), QSize(391, 412));
    EXPECT_EQ(windows.form3->size(), QSize(619, 490));
    EXPECT_EQ(windows.passwordDlg->size(), QSize(233, 93));
    EXPECT_FALSE(windows.form2->isModal());
    EXPECT_FALSE(windows.form3->isModal());
    // Of the three secondary windows, only the password dialog is modal.
    EXPECT_TRUE(windows.passwordDlg->isModal());
}

// Expected object name, caption (UTF-8) and shortcut of one menu item. An empty QKeySequence means
// no shortcut.
struct ItemCase {
    const char* name;
    const char* caption;
    QKeySequence shortcut;
};

// Every item of the menus with its caption and shortcut, in menu order.
TEST(StartupTest, theMenusHoldEveryItemWithItsCaptionAndShortcut) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    // Builds Ctrl plus the given key, for the shortcuts listed below.
    const auto ctrl = [](int key) { return QKeySequence(Qt::CTRL | Qt::Key(key)); };
    const QKeySequence none;

    // Each menu is paired with its items in the order they appear, separators included.
    const std::vector<std::pair<QMenu*, std::vector<ItemCase>>> menus = {
        {form->File1,
         {{"New1", "新規(&N)", ctrl(Qt::Key_N)},
          {"Open1", "開く(&O)", ctrl(Qt::Key_O)},
          {"Save1", "上書き保存(&S)", ctrl(Qt::Key_S)},
          {"SaveAs1", "名前を付けて保存(&A)", none},
          {"SaveWrapped", "折り返し位置で改行して保存", none},
          {"SaveJis", "JIS (ISO-2022-JP) で保存", none},
          {"Print1", "印刷 ", none},
          {"Exit1", "終了(&Q)", none},
          {"N17", "", none},
          {"PlusOne", "もうひとつ起動", none},
          {"N2", "", none},
          {"SecretOpen", "暗号ﾌｧｲﾙ開く(&Y)", none},
          {"SecretSave", "暗号化保存(&X)", none},
          {"N1", "", none},
          {"RecentFile1Menu", "", none},
          {"RecentFile2Menu", "", none},
          {"RecentFile3Menu", "", none},
          {"RecentFile4Menu", "", none},
          {"RecentFile5Menu", "", none}}},
        {form->Edit1,
         {{"mnuUndo", "元に戻す(&U)", ctrl(Qt::Key_U)},
          {"mnuRedo", "やり直し(&R)", ctrl(Qt::Key_R)},
          {"N3", "", none},
          {"mnuCut", "切り取り(&X)", ctrl(Qt::Key_X)},
          {"mnuCopy", "コピー(&C)", ctrl(Qt::Key_C)},
          {"mnuPaste", "貼り付け(&P)", ctrl(Qt::Key_P)},
          {"mnuDelete", "選択部分文字削除(&D)", none},
          {"mnuSelectAll1", "すべてを選択(&A)", ctrl(Qt::Key_A)},
          {"N4", "", none},
          {"AutoReturnF", "自動桁折り返しOFF", none},
          {"N7", "", none},
          {"mnuGetDay", "日付の貼り付け(&D)", none},
          {"mnuGetDateTime", "日時の貼り付け(&T)", none},
          {"Sigh", "署名の貼り付け(&S)", none},
          {"N13", "", none},
          {"CountChar2", "総文字数算出", none},
          {"SelCountChar", "選択部分文字数算出", none},
          {"PreSendCheck", "送信前チェック", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K)},
          {"CopyWrapped", "折り返し位置で改行してコピー", none},
          {"N6", "", none},
          {"FontChange1", "フォントの設定(&F)", none},
          {"N9", "", none},
          {"DelRt", "ﾋﾞｭｰﾜｰ用改行削除", none}}},
        {form->SSoftl,
         {{"SMail", "メールソフト起動(&M)", none}, {"SBrowser", "ブラウザ起動(&B)", none}}},
        {form->Help1, {{"Help", "ヘルプ(&H)", none}}},
        {form->PopupMenu1,
         {{"ReViewer1", "ﾋﾞｭｰﾜｰ再表示(&R)", none},
          {"N19", "", none},
          {"FontSet", "フォントの設定", none},
          {"N10", "", none},
          {"D1", "ﾋﾞｭｰﾜｰ用改行削除(&D)", none}}},
        {form->PopupMenu2,
         {{"Undo1", "元に戻す(&U)", ctrl(Qt::Key_U)},
          {"Repeat1", "やり直し(&R)", ctrl(Qt::Key_R)},
          {"N5", "", none},
          {"Cut1", "切り取り(&X)", ctrl(Qt::Key_X)},
          {"Copy1", "コピー(&C)", ctrl(Qt::Key_C)},
          {"Paste1", "貼り付け(&P)", ctrl(Qt::Key_P)},
          {"SelectDel", "選択部分文字削除(&D)", none},
          {"SelectAll", "すべてを選択(&A)", ctrl(Qt::Key_A)},
          {"N15", "", none},
          {"jumpH", "文頭へ移動", ctrl(Qt::Key_Home)},
          {"jumpC", "真ん中あたりへ", none},
          {"jumpE", "文末へ移動", ctrl(Qt::Key_End)},
          {"N8", "", none},
          {"ViewONOFF1", "ﾋﾞｭｰﾜｰON/OFF(&V)", ctrl(Qt::Key_V)},
          {"N14", "", none},
          {"AutoReturnF2", "自動桁折り返しOFF", none},
          {"N12", "", none},
          {"PasteDay", "日付の貼り付け", none},
          {"PasteDayTime", "日時の貼り付け", none},
          {"popmnusigh", "署名の貼り付け(&S)", none},
          {"N11", "", none},
          {"CountChar", "総文字数算出", none},
          {"SelectChrCount", "選択部分文字数算出", none},
          {"PreSendCheckPopup", "送信前チェック", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K)},
          {"N16", "", none},
          {"SetFont", "フォントの設定", none}}},
    };
    // The item count is asserted before indexing so that the inner loop cannot run past the
    // actions. The menu's object name is printed on failure.
    for (const auto& [menu, items] : menus) {
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(items.size()))
            << menu->objectName().toStdString();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const ItemCase& want = items[i];
            QAction* got = actions[static_cast<qsizetype>(i)];
            SCOPED_TRACE(want.name);
            EXPECT_EQ(got->objectName(), QLatin1String(want.name));
            EXPECT_EQ(got->text(), QString::fromUtf8(want.caption));
            EXPECT_EQ(got->shortcut(), want.shortcut);
            // A separator is an item whose name starts with N and whose caption is empty. The
            // recent-file items also have empty captions but are not separators, because their
            // names start with R.
            const bool separator = want.name[0] == 'N' && want.caption[0] == '\0';
            EXPECT_EQ(got->isSeparator(), separator);
        }
    }

    // The menu bar: four submenus and three commands of its own.
    QStringList bar;
    // Each bar entry is recorded as objectName=text so that order, names and captions are checked
    // together.
    for (QAction* a : form->MainMenu1->actions())
        bar << a->objectName() + QLatin1Char('=') + a->text();
    EXPECT_EQ(
        bar,
        QStringList({QStringLiteral("File1=ファイル(&F)"), QStringLiteral("Edit1=編集(&E)"),
                     QStringLiteral("Find1=検索(&S)"), QStringLiteral("SSoftl=ソフト起動(&A)"),
                     QStringLiteral("Viewer=ﾋﾞｭｰﾜｰON/OFF(&V)"),
                     QStringLiteral("Setting=各種設定(&P)"), QStringLiteral("Help1=ヘルプ(&H)")}));
    // Find1, Viewer and Setting are commands placed directly on the bar, with no submenu.
    EXPECT_EQ(form->Find1->menu(), nullptr);
    EXPECT_EQ(form->Viewer->menu(), nullptr);
    EXPECT_EQ(form->Setting->menu(), nullptr);
}

TEST(StartupTest, theToolbarHoldsTheButtonsWithTheirHintsAndPictures) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    form->show();
    // One toolbar widget: name, tooltip, and width in pixels.
    struct Button {
        const char* name;
        const char* hint; // empty for a separator
        int width;
    };
    // Separators are the entries with an empty hint and a width of 8 or 9. Buttons are 33 wide.
    const std::vector<Button> want = {
        {"ToolButton18", "", 9},
        {"ToolButtonNew", "新規", 33},
        {"ToolButtonOpen", "開く", 33},
        {"ToolButtonSave", "上書き保存", 33},
        {"ToolButton11", "", 8},
        {"ToolButtonUndo", "元に戻す", 33},
        {"ToolButtonCopy", "コピー", 33},
        {"ToolButtonCut", "切り抜き", 33},
        {"ToolButtonPaste", "貼り付け", 33},
        {"ToolButton12", "", 8},
        {"ToolButtonSerach", "検索", 33},
        {"ToolButton13", "", 8},
        {"ToolButtonBrawser", "ﾌﾞﾗｳｻﾞ起動", 33},
        {"ToolButtonMail", "ﾒｰﾙｿﾌﾄ起動", 33},
        {"ToolButton14", "", 8},
        {"ToolButtonViewer", "ﾋﾞｭｰﾜｰON/OFF", 33},
        {"ToolButton15", "", 8},
        {"ToolButtonSetting", "各種設定", 33},
    };
    const QList<QAction*> actions = form->ToolBar1->actions();
    // The action count is asserted first so that each index below is valid.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(want.size()));
    int lastX = -1;
    for (std::size_t i = 0; i < want.size(); ++i) {
        QWidget* w = form->ToolBar1->widgetForAction(actions[static_cast<qsizetype>(i)]);
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(w->objectName(), QLatin1String(want[i].name));
        EXPECT_EQ(w->width(), want[i].width);
        // Each widget must start strictly to the right of the one before it.
        EXPECT_GT(w->x(), lastX); // left to right
        lastX = w->x();
        // A tool button must carry its hint and a picture. Any other widget must be a separator
        // with an empty hint.
        if (auto* button = qobject_cast<QToolButton*>(w)) {
            EXPECT_EQ(button->toolTip(), QString::fromUtf8(want[i].hint));
            EXPECT_FALSE(button->icon().isNull());
        } else {
            EXPECT_EQ(want[i].hint[0], '\0');
        }
    }
    // The image list holds 12 pictures, and each yields a 16 by 16 pixmap.
    EXPECT_EQ(form->ImageList1.size(), 12);
    for (const QIcon& picture : form->ImageList1)
        EXPECT_FALSE(picture.pixmap(16, 16).isNull());
}

} // namespace
} // namespace sorvin

namespace sorvin {
namespace {

// The status panels once had fixed widths that kept the window at least about
// 524 pixels wide, whatever the placement rule asked for.
TEST(StartupTest, theStatusPanelsGiveWaySoThePlacementRuleHolds) {
    // A fresh start in a 1024 by 760 area must give half of each side, 512 by 380. A stored 300 by
    // 300 must be kept even though the status panels' texts are wider.
    struct Case {
        const char* name;
        std::string settings;
        QSize want;
    } cases[] = {
        {"fresh start", "", QSize(512, 380)},
        {"stored width 300", "[Form]\r\nTop=0\r\nLeft=0\r\nHeight=300\r\nWidth=300\r\n",
         QSize(300, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder program;
        if (!c.settings.empty())
            test::writeBytes(program.settingsFile(), c.settings);
        ScriptedUserDialogs dialogs;
        auto form = program.makeForm(dialogs, QRect(0, 0, 1024, 760));
        form->show();
        // Lets the layout that show() queued run before the size is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(form->size(), c.want);
        // A narrow window cuts the panels' texts but keeps them.
        EXPECT_FALSE(form->statusPanelText(0).isEmpty());
    }
}

// With a 1280 by 800 area the window is 640 wide. The first panel must still be at least as wide
// as its text needs for a seven-digit row count.
TEST(StartupTest, theRowPanelShowsALargeRowCountWholeAtTheNormalSize) {
    ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs, QRect(0, 0, 1280, 800));
    form->show();
    const QString text = QStringLiteral(" 行： 1/3166350");
    form->setStatusPanelText(0, text);
    QCoreApplication::processEvents();
    // Finds the first status panel by its object name, "Panel0".
    auto* panel = form->findChild<QFrame*>(QStringLiteral("Panel0"));
    ASSERT_NE(panel, nullptr);
    EXPECT_GE(panel->width(), panel->sizeHint().width()); // all it asks for: nothing cut
}

} // namespace
} // namespace sorvin
