// A small window with the editing control, for looking at it by eye:
//   xvfb-run -s "-screen 0 1280x800x24" ./editor_widget_demo [seconds [select|hit|preedit]]
#include "editor/widget/TEditor.h"
#include "text/Cp932Codec.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTimer>

#include <cstdlib>
#include <cstring>

// Shows a TEditor with Japanese and ASCII sample text wrapped at 60 bytes. An optional second
// argument first selects text, finds a hit, or shows a pre-edit.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    sorvin::TEditor editor;
    editor.setWindowTitle(QStringLiteral("TEditor"));
    const char* sample =
        "件名：来週の打ち合わせについて\n"
        "\n"
        "山田様、いつもお世話になっております。①議題は三つあります。"
        "ｶﾀｶﾅ（半角）の表記は避けてください。髙橋さんにも連絡済みです。\n"
        "資料は http://www.example.co.jp/docs/meeting.html にあります。\n"
        "ご質問は yamada-taro@example.co.jp までお願いします。\n"
        "\t字下げ（タブ）のある行と、ｱｲｳｴｵ、②③④、㈱、№、℡ などの文字。\n"
        "This line is plain ASCII text that is long enough to be wrapped by the control "
        "at the wrap width.\n"
        "以上、よろしくお願いいたします。";
    // The UTF-8 sample is converted to the editor's Shift-JIS bytes; the offsets used below count
    // those bytes.
    editor.Lines().load(sorvin::Cp932Codec::fromUtf8(sample));
    editor.SetWrapByte(60);
    editor.resize(760, 420);
    editor.move(20, 20);
    editor.show();
    editor.setFocus();
    // The caret is placed by byte offset; the modes below may move it again.
    editor.SetSelStart(40);
    // Any other mode value, or none, just shows the text.
    const char* mode = argc > 2 ? argv[2] : "";
    if (std::strcmp(mode, "select") == 0) {
        editor.SetSelStart(34);
        // Fifty Shift+Right presses extend the selection from offset 34.
        for (int i = 0; i < 50; ++i) {
            QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
            QApplication::sendEvent(&editor, &right);
        }
    } else if (std::strcmp(mode, "hit") == 0) {
        editor.Find(sorvin::Cp932Codec::fromUtf8("連絡"), sorvin::FindDown);
    } else if (std::strcmp(mode, "preedit") == 0) {
        // Ten bytes into the third row. The pre-edit is sent without a commit string, so the
        // buffer stays unchanged.
        editor.SetSelStart(editor.RowOffset(2) + 10);
        QInputMethodEvent preedit(QStringLiteral("にほんご"), {});
        QApplication::sendEvent(&editor, &preedit);
    }
    // The first argument is the number of seconds until the demo quits; std::atoi gives 0 for a
    // non-number, which quits as soon as the event loop runs.
    if (argc > 1)
        QTimer::singleShot(std::atoi(argv[1]) * 1000, &app, &QApplication::quit);
    return app.exec();
}
