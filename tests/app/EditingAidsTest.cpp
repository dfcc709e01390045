// Date insertions, character counts, jumps and the editing font, through the
// window's menus.
#include "AppTestSupport.h"

#include "app/QtUserDialogs.h"
#include "editor/widget/TEditor.h"
#include "settings/IniFile.h"

#include <QAction>
#include <QCheckBox>
#include <QFontDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace sorvin {
namespace {

using Kind = ScriptedUserDialogs::Kind;

class EditingAidsTest : public ::testing::Test {
protected:
    void SetUp() override { form = program.makeForm(dialogs); }

    TEditor& editor() const { return *form->Editor1; }
    void load(const std::string& bytes) { editor().Lines().load(bytes); }
    void select(std::ptrdiff_t from, std::ptrdiff_t length) {
        editor().SetSelStart(from);
        editor().SetSelLength(length);
    }

    test::ProgramFolder program;
    ScriptedUserDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

TEST_F(EditingAidsTest, dateAndDateTimeReplaceTheSelectionAtTheCaret) {
    auto env = program.environment();
    env.clock = [] { return QDateTime(QDate(987, 1, 2), QTime(21, 4, 5)); };
    form = std::make_unique<TForm1>(dialogs, env);
    load("abXYcd");
    select(2, 2);
    form->mnuGetDay->trigger();
    EXPECT_EQ(editor().Lines().wholeText(), "ab0987/01/02cd");
    EXPECT_EQ(editor().CaretOffset(), 12);
    EXPECT_EQ(editor().SelLength(), 0);
    form->PasteDayTime->trigger(); // the context menu's twin; 24-hour clock
    EXPECT_EQ(editor().Lines().wholeText(), "ab0987/01/020987/01/02 21:04:05cd");
    form->PasteDay->trigger();
    form->mnuGetDateTime->trigger();
    EXPECT_EQ(editor().Lines().wholeText(),
              "ab0987/01/020987/01/02 21:04:050987/01/020987/01/02 21:04:05cd");
}

TEST_F(EditingAidsTest, totalCountLeavesOutLineBreaks) {
    struct Case {
        const char* text;
        int count;
    };
    const Case cases[] = {
        {"", 0},
        {"ab\r\n\x82\xA0\x82\xA2", 4},     // ab / あい
        {"ab\r\n\x82\xA0\x82\xA2\r\n", 4}, // the same with a final break
        {"\r\n\r\n\r\n", 0},               // three empty lines
        {"\xB1\xB2\t\t", 4},               // ｱｲ and two tabs
        {"\x82\xA0\r\nb", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        load(c.text);
        dialogs.clearShown();
        form->CountChar2->trigger();
        EXPECT_EQ(dialogs.texts(Kind::Message),
                  std::vector<QString>{QStringLiteral("総文字数は%1文字です。").arg(c.count)});
    }
}

TEST_F(EditingAidsTest, selectionCountLeavesOutLineBreaks) {
    struct Case {
        const char* text;
        std::ptrdiff_t from, length;
        int count;
    };
    const Case cases[] = {
        {"x\x82\xA0\r\nby", 1, 5, 2}, // あ CR LF b
        {"ab\r\ncd", 0, 4, 2},        // ends just after the line break
        {"ab\r\ncd", 1, 0, 0},        // no selection
        {"\xB1\t\x82\xA0z", 0, 4, 3}, // ｱ, tab, あ
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        load(c.text);
        select(c.from, c.length);
        dialogs.clearShown();
        form->SelectChrCount->trigger();
        EXPECT_EQ(dialogs.texts(Kind::Message),
                  std::vector<QString>{QStringLiteral("選択文字数は%1文字です。").arg(c.count)});
    }
}

TEST_F(EditingAidsTest, selectAllToggles) {
    form->mnuSelectAll1->trigger(); // empty text: nothing to see
    EXPECT_EQ(editor().SelLength(), 0);
    EXPECT_EQ(editor().TextLength(), 0);
    load("ab\r\ncd");
    editor().SetSelStart(3);
    form->SelectAll->trigger();
    EXPECT_EQ(editor().SelLength(), 6);
    form->SelectAll->trigger();
    EXPECT_EQ(editor().SelLength(), 0);
    EXPECT_EQ(editor().CaretOffset(), 0); // where the selection began
}

// The jumps, with wrapping on (the design width of 80): the middle is the first
// row of line count div 2, the end is the end of the last line's text.
TEST_F(EditingAidsTest, jumpsGoToStartMiddleAndEnd) {
    const std::string longA(200, 'a');
    const std::string longB(170, 'b');
    struct Case {
        const char* name;
        std::string text;
        std::ptrdiff_t middle, end;
    };
    const Case cases[] = {
        {"one line", "abc", 0, 3},
        {"two lines", "ab\r\ncd", 4, 6},
        {"two lines and a final break", "ab\r\ncd\r\n", 4, 6},
        {"five lines", "1\r\n22\r\n333\r\n4\r\n55", 7, 17},
        {"an empty last line", "a\r\n\r\n", 3, 3},
        {"wrapped lines", longA + "\r\n" + longB, 202, 372},
    };
    ASSERT_TRUE(editor().WordWrap());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.text);
        editor().SelectAll();
        form->jumpE->trigger();
        EXPECT_EQ(editor().CaretOffset(), c.end);
        EXPECT_EQ(editor().SelLength(), 0);
        editor().SelectAll();
        form->jumpC->trigger();
        EXPECT_EQ(editor().CaretOffset(), c.middle);
        EXPECT_EQ(editor().SelLength(), 0);
        form->jumpH->trigger();
        EXPECT_EQ(editor().CaretOffset(), 0);
    }
    // The wrapped case lands on the first row of its line, not the middle row.
    EXPECT_EQ(editor().RowCount(), 6);
    form->jumpC->trigger();
    EXPECT_EQ(editor().CaretRow(), 3);
}

TEST_F(EditingAidsTest, jumpsOnAnEmptyTextMoveNothing) {
    for (QAction* jump : {form->jumpH, form->jumpC, form->jumpE}) {
        jump->trigger();
        EXPECT_EQ(editor().CaretOffset(), 0);
        EXPECT_EQ(editor().TextLength(), 0);
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(EditingAidsTest, jumpsScrollTheCaretIntoViewAndFocusThePane) {
    form->show();
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "line\r\n";
    load(text + "last");
    form->jumpE->trigger();
    EXPECT_EQ(editor().CaretRow(), 500);
    EXPECT_LE(editor().TopRow(), 500);
    EXPECT_GT(editor().TopRow() + editor().VisibleRows(), 500);
    EXPECT_EQ(form->focusWidget(), form->Editor1);
    form->jumpH->trigger();
    EXPECT_EQ(editor().TopRow(), 0);
}

// The font is taken as a whole, colour and wrap width stay, and the settings
// file has it at exit. Cancel changes nothing.
TEST_F(EditingAidsTest, editingFontComesFromTheFontDialog) {
    const QFont before = editor().EditorFont();
    const TColor color = editor().FontColor();
    const int wrap = editor().WrapByte();
    dialogs.answerFont(std::nullopt);
    form->FontChange1->trigger();
    EXPECT_EQ(editor().EditorFont(), before);

    QFont chosen(QStringLiteral("IPAPGothic"));
    chosen.setPointSize(20);
    chosen.setBold(true);
    dialogs.answerFont(chosen);
    form->SetFont->trigger();
    EXPECT_EQ(dialogs.count(Kind::Font), 2u);
    EXPECT_EQ(editor().EditorFont(), chosen);
    EXPECT_EQ(editor().FontColor(), color);
    EXPECT_EQ(editor().WrapByte(), wrap);

    form.reset();
    IniFile ini(program.settingsFile().toStdString());
    EXPECT_EQ(ini.readString("EDitor", "FontName", ""), "IPAPGothic");
    EXPECT_EQ(ini.readString("EDitor", "FontSize", ""), "20");
}

// The desktop's font dialog: confirmed without a change it gives the font back
// under its classic name (not the face it stands for, nor the dialog's fallback),
// and it offers no effects.
TEST(QtUserDialogsTest, fontDialogConfirmedUnchangedKeepsTheFont) {
    test::application();
    QFont initial(QStringLiteral("ＭＳ ゴシック"));
    initial.setPointSize(14);
    bool effectsShown = true;
    QTimer::singleShot(0, [&effectsShown] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        effectsShown = false;
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            effectsShown = effectsShown || box->isVisibleTo(dialog);
        dialog->accept();
    });
    QtUserDialogs dialogs;
    const std::optional<QFont> chosen = dialogs.chooseFont(initial);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->family(), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(chosen->pointSize(), 14);
    EXPECT_FALSE(effectsShown);
}

} // namespace
} // namespace sorvin
