#include "AppTestSupport.h"

#include "editor/widget/TEditor.h"

#include <QAction>

#include <gtest/gtest.h>

namespace sorvin {
namespace {

// The clipboard and undo items of the Edit menu work on the pane.
TEST(EditCommandsTest, clipboardUndoAndSelectAllWorkOnThePane) {
    test::ProgramFolder program;
    ScriptedUserDialogs dialogs;
    auto form = program.makeForm(dialogs);
    auto text = [&] { return form->Editor1->Lines().wholeText(); };
    form->Editor1->SetSelText("hello");
    form->mnuSelectAll1->trigger();
    EXPECT_EQ(form->Editor1->SelLength(), 5);
    form->mnuSelectAll1->trigger(); // the second one takes the selection away
    EXPECT_EQ(form->Editor1->SelLength(), 0);
    form->mnuSelectAll1->trigger();
    form->mnuCopy->trigger();
    form->Editor1->SetSelStart(5);
    form->mnuPaste->trigger();
    EXPECT_EQ(text(), "hellohello");
    form->mnuUndo->trigger();
    EXPECT_EQ(text(), "hello");
    form->mnuRedo->trigger();
    EXPECT_EQ(text(), "hellohello");
    form->mnuSelectAll1->trigger();
    form->mnuCut->trigger();
    EXPECT_EQ(text(), "");
    form->mnuPaste->trigger();
    form->mnuSelectAll1->trigger();
    form->mnuDelete->trigger();
    EXPECT_EQ(text(), "");
}

} // namespace
} // namespace sorvin
