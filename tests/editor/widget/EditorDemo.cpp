// A small window with the editing control, for looking at it by eye:
//   xvfb-run -s "-screen 0 1280x800x24" ./editor_widget_demo [seconds]
#include "editor/widget/TEditor.h"
#include "text/Cp932Codec.h"

#include <QApplication>
#include <QTimer>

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
    editor.Lines().load(sorvin::Cp932Codec::fromUtf8(sample));
    editor.SetWrapByte(60);
    editor.resize(760, 420);
    editor.move(20, 20);
    editor.show();
    editor.setFocus();
    editor.SetSelStart(40);
    if (argc > 1)
        QTimer::singleShot(std::atoi(argv[1]) * 1000, &app, &QApplication::quit);
    return app.exec();
}
