#include "AppTestSupport.h"

#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace sorvin {
namespace {

TEST(QtTranslationsTest, theStandardDialogsSpeakJapanese) {
    QTranslator* translator = installQtTranslations(test::application());
    ASSERT_NE(translator, nullptr);
    // The standard buttons and the file dialog's own texts.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
              QStringLiteral("キャンセル"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"),
              QStringLiteral("Look in:"));
    // The other tests of this program meet Qt's texts as they were.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

} // namespace
} // namespace sorvin
