// Starting the mail program and the browser, and opening the links of the text.
#include "AppTestSupport.h"

#include "editor/widget/TEditor.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace sorvin {
namespace {

using Kind = ScriptedUserDialogs::Kind;

const QString kFailed = QStringLiteral("起動出来ませんでした");

struct Launcher {
    const char* name;
    void (TForm1::*setPath)(const QString&);
    QAction* TForm1::*menuItem;
    QToolButton* TForm1::*button;
    QString emptyPathMessage;
};

const Launcher kLaunchers[] = {
    {"mail program", &TForm1::setMailerPath, &TForm1::SMail, &TForm1::ToolButtonMail,
     QStringLiteral("各種設定でﾒｰﾙｿﾌﾄを指定して下さい")},
    {"browser", &TForm1::setBrowserPath, &TForm1::SBrowser, &TForm1::ToolButtonBrawser,
     QStringLiteral("各種設定でｲﾝﾀｰﾈｯﾄﾌﾞﾗｳｻﾞを指定して下さい")},
};

// The file's contents once it exists, or nothing after a few seconds.
std::optional<std::string> waitForFile(const QString& path) {
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (QFile::exists(path)) {
            QThread::msleep(50); // let the script finish its line
            return test::readBytes(path);
        }
        QThread::msleep(20);
    }
    return std::nullopt;
}

TEST(LaunchCommandsTest, anEmptyPathAsksForTheSetting) {
    test::ProgramFolder program;
    for (const Launcher& l : kLaunchers) {
        SCOPED_TRACE(l.name);
        ScriptedUserDialogs dialogs;
        auto form = program.makeForm(dialogs);
        (form.get()->*l.setPath)(QString());
        (form.get()->*l.menuItem)->trigger();
        (form.get()->*l.button)->click();
        EXPECT_EQ(dialogs.texts(Kind::Message),
                  (std::vector<QString>{l.emptyPathMessage, l.emptyPathMessage}));
        EXPECT_EQ(dialogs.count(Kind::Error), 0u);
    }
}

// A program that cannot start is reported through the error box: a deleted
// file, a file that is not executable, and a path with an argument after it
// (the whole setting is the program: nothing splits it at spaces).
TEST(LaunchCommandsTest, aProgramThatCannotStartIsReported) {
    test::ProgramFolder program;
    const QString script = program.folder() + QStringLiteral("marker.sh");
    const QString marker = program.folder() + QStringLiteral("started");
    test::writeBytes(script, "#!/bin/sh\necho started > '" + marker.toStdString() + "'\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString plain = program.folder() + QStringLiteral("plain.txt");
    test::writeBytes(plain, "not a program\n");
    const QString paths[] = {program.folder() + QStringLiteral("deleted-mailer"), plain,
                             script + QStringLiteral(" --argument")};
    for (const Launcher& l : kLaunchers) {
        for (const QString& path : paths) {
            SCOPED_TRACE(std::string(l.name) + ": " + path.toStdString());
            ScriptedUserDialogs dialogs;
            auto form = program.makeForm(dialogs);
            (form.get()->*l.setPath)(path);
            (form.get()->*l.menuItem)->trigger();
            EXPECT_EQ(dialogs.texts(Kind::Error), std::vector<QString>{kFailed});
            EXPECT_EQ(dialogs.count(Kind::Message), 0u);
        }
    }
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(marker));
}

// The stored path starts as it is, spaces and all, with no arguments.
TEST(LaunchCommandsTest, theStoredPathStartsAsTheProgram) {
    test::ProgramFolder program;
    ASSERT_TRUE(QDir(program.folder()).mkdir(QStringLiteral("my programs")));
    for (const Launcher& l : kLaunchers) {
        SCOPED_TRACE(l.name);
        const QString marker = program.folder() + QString::fromLatin1(l.name) + ".started";
        const QString script =
            program.folder() + QStringLiteral("my programs/") + QString::fromLatin1(l.name);
        test::writeBytes(script, "#!/bin/sh\necho \"$#\" > '" + marker.toStdString() +
                                     ".part'\nmv '" + marker.toStdString() + ".part' '" +
                                     marker.toStdString() + "'\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ScriptedUserDialogs dialogs;
        auto form = program.makeForm(dialogs);
        (form.get()->*l.setPath)(script);
        (form.get()->*l.button)->click();
        EXPECT_TRUE(dialogs.shown().empty());
        EXPECT_EQ(waitForFile(marker), std::optional<std::string>("0\n")); // no arguments
    }
}

// A double click hands a URL or a mail address under the pointer to the
// desktop's handler; everything else opens nothing.
TEST(LaunchCommandsTest, doubleClickOpensLinks) {
    test::ProgramFolder program;
    ScriptedUserDialogs dialogs;
    std::vector<QUrl> opened;
    FormEnvironment env = program.environment();
    env.openLink = [&opened](const QUrl& url) { opened.push_back(url); };
    TForm1 form(dialogs, env);
    form.show();
    form.Editor1->Lines().load("see http://example.com/a?b=1#c now\r\n"
                               "www.example.jp/x\r\n"
                               "mail taro.y@example.co.jp\r\n"
                               "\x82\x94\x82\x81\x82\x92\x82\x8F\x81\x97\x82\x85\x81\x44\x82\x8A"
                               "\x82\x90\r\n"               // ｔａｒｏ＠ｅ．ｊｐ
                               "\x8A\xBF\x8E\x9A https\r\n" // 漢字 https
                               "\r\n"
                               "ftp://files.example.org\r\n");
    struct Case {
        std::ptrdiff_t row;
        int column;
        const char* expected; // nullptr: nothing opens
    };
    const Case cases[] = {
        {0, 10, "http://example.com/a?b=1#c"},
        {0, 1, nullptr},
        {1, 3, "http://www.example.jp/x"},
        {2, 8, "mailto:taro.y@example.co.jp"},
        {2, 1, nullptr},
        {3, 4, nullptr},
        {4, 1, nullptr},
        {4, 6, nullptr}, // "https" without ":" is a word
        {5, 0, nullptr},
        {6, 2, "ftp://files.example.org"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        opened.clear();
        const QPoint cell = form.Editor1->CellOrigin(c.row, c.column) +
                            QPoint(form.Editor1->ColumnWidth() / 2, form.Editor1->RowHeight() / 2);
        QTest::mouseDClick(form.Editor1->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        if (c.expected)
            EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QString::fromLatin1(c.expected))});
        else
            EXPECT_TRUE(opened.empty());
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

} // namespace
} // namespace sorvin
