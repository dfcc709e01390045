/*
 * Builds the fixed-size, modeless about and help dialog: three tab pages of fixed note lines, the
 * last also holding the signature memo and its register button. The constructor builds every page
 * first and then runs FormCreate, which replaces the memo's sample with the signature file's text
 * when that file exists. ButSignClick writes the memo back to that file as Shift-JIS with CR LF
 * line ends. It refuses the whole text when any character has no Shift-JIS form.
 */
#include "dialogs/HelpDialog.h"

#include "app/MEdit.h"
#include "app/NativePath.h"
#include "app/SjisText.h"
#include "app/ToolbarImages.h"
#include "app/UserDialogs.h"
#include "dialogs/DialogPlacement.h"
#include "fileio/ReplaceFile.h"
#include "text/Cp932Codec.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace sorvin {

namespace {

// Family of the dialog, its tab bar and every note line. pixelFont sizes it in pixels, so the text
// keeps its size relative to the fixed 619 by 490 form.
const QString kFormFontName = QStringLiteral("ＭＳ Ｐゴシック");
constexpr int kFormFontPixels = 12;
constexpr int kPageFontPixels = 16;
// Vertical space between two numbered notes; the lines within a note are only the layout's 1-pixel
// spacing apart.
constexpr int kNoteGap = 6;

QFont pixelFont(const QString& family, int pixels, bool bold = false) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The memo's sample until a signature is registered: a placeholder name and
// address for the user to replace.
const QString kSampleSignature = QStringLiteral("●○●○●○●○●○●○●○●\n"
                                                "    This is 　Your Name\n"
                                                "    Please send me your mail\n"
                                                "    your.name@example.com\n"
                                                "           Thank you !\n"
                                                "●○●○●○●○●○●○●○●\n");

// The signature file's text for the memo: CR LF, lone CR and lone LF all end a
// line. Neither byte can be the second byte of a double-byte character, so the
// bytes are split before they are decoded.
QString memoTextOf(std::string bytes) {
    // Reserving the input size is enough: each byte yields at most one output byte, and a CR LF
    // pair yields one.
    std::string lines;
    lines.reserve(bytes.size());
    // Example: a, CR, LF, b, CR, c, LF becomes a, LF, b, LF, c, LF. The pair's CR turns into LF
    // and its LF is skipped, the lone CR turns into LF, and the lone LF is copied unchanged.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            lines += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            lines += bytes[i];
        }
    }
    return fromSjis(lines);
}

// The first character of `text` that has no Shift-JIS form, or nothing.
std::optional<QString> firstUnmappable(const QString& text) {
    // Steps one code point at a time. A high surrogate with a unit after it is taken with that
    // unit as a pair, so a character outside the Basic Multilingual Plane is encoded whole. For
    // "a" followed by such a character, i goes 0, 1, 3.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        // Each character is encoded on its own, so the first one the codec cannot map is the one
        // returned and named in the message.
        if (Cp932Codec::encode(utf16View(character)).unmappable > 0)
            return character;
        i += length;
    }
    return std::nullopt;
}

// One note of a help page: its lines one below the other.
void addLines(QVBoxLayout& page, std::initializer_list<QString> lines) {
    // Every line is its own label set to the 12-pixel form font, overriding the 16-pixel font the
    // tab widget passes to its pages.
    for (const QString& line : lines) {
        auto* label = new QLabel(line);
        label->setFont(pixelFont(kFormFontName, kFormFontPixels));
        page.addWidget(label);
    }
}

// Uses 12-pixel side margins, 8-pixel top and bottom margins and 1-pixel spacing, so a note's
// lines sit tight together.
QVBoxLayout* pageLayout(QWidget& page) {
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(1);
    return layout;
}

} // namespace

// The flags keep a fixed-size frame with only a title and a close button, leaving out the other
// window buttons.
TForm3::TForm3(TForm1& form1)
    : QDialog(&form1, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_form1(form1) {
    setObjectName(QStringLiteral("Form3"));
    // The caption starts with a blank.
    setWindowTitle(QStringLiteral(" ソルヴィンについて"));
    setModal(false);
    setFont(pixelFont(kFormFontName, kFormFontPixels));
    // The size is fixed before the move, because placeInArea needs the final size to keep the
    // dialog inside the work area.
    setFixedSize(619, 490);
    // The designed corner 398, 132 is pulled back into the main window's work area when the dialog
    // would reach past its right or bottom edge.
    move(placeInArea(QPoint(398, 132), size(), form1.environment().workArea()));

    TabbedNotebook1 = new QTabWidget(this);
    TabbedNotebook1->setObjectName(QStringLiteral("TabbedNotebook1"));
    // Pages inherit this 16-pixel font; the tab captions are set back to the 12-pixel form font on
    // the next line.
    TabbedNotebook1->setFont(pixelFont(kFormFontName, kPageFontPixels));
    TabbedNotebook1->tabBar()->setFont(pixelFont(kFormFontName, kFormFontPixels));
    TabbedNotebook1->setGeometry(rect());
    TabbedNotebook1->addTab(buildOverviewPage(), QStringLiteral("概要"));
    TabbedNotebook1->addTab(buildHelpPage1(), QStringLiteral("ヘルプ1/2"));
    TabbedNotebook1->addTab(buildHelpPage2(), QStringLiteral("ヘルプ2/2"));

    // FormCreate runs only after the pages exist, since it writes to MemoSign, which
    // buildHelpPage2 creates. It goes through runCommand, as ButSign's click does.
    m_form1.runCommand([this] { FormCreate(); });
}

// The lines of the pages keep the form's 12-pixel font: the longest of them
// fills most of the page's width at that size.
QWidget* TForm3::buildOverviewPage() {
    auto* page = new QWidget;
    QVBoxLayout* layout = pageLayout(*page);

    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("ソルヴィン　Ver.1.00"));
    title->setFont(pixelFont(kFormFontName, 16, true));
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setFixedSize(33, 33);
    icon->setPixmap(makeProgramIcon().pixmap(33, 33));
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(icon);
    layout->addLayout(titleRow);

    addLines(
        *layout,
        {QStringLiteral("1. 主な特徴"),
         QStringLiteral("①見出し表示が可能。見出しをクリックすることで、その行にジャンプします。"),
         QStringLiteral("②メールで使うと文字化けする可能性のある文字（機種依存文字）を赤色で"
                        "表示します。"),
         QStringLiteral("③右端での自動折り返しに対応しています（ON　OFF可）"),
         QStringLiteral("④メールソフト・ブラウザの起動が出来ます。（各種設定で登録のこと）"),
         QStringLiteral("⑤署名登録・貼り付けが出来ます。（ヘルプ2/2に登録のこと）"),
         QStringLiteral("⑥ファイルを暗号化出来ます。"),
         QStringLiteral("⑦自動保存に対応しています。"),
         QStringLiteral("⑧文末・文頭へのジャンプが可能です。"),
         QStringLiteral("⑨全文字数・選択部分文字数の算出が可能です。")});
    layout->addSpacing(kNoteGap);
    addLines(
        *layout,
        {QStringLiteral("２．ソルヴィンについて"),
         QStringLiteral("ソルヴィンは、日本語のメールの本文を書くためのテキストエディタです。"),
         QStringLiteral("文章はShift-JISのまま扱い、Qt 6とC++で作られています。"),
         QStringLiteral("ご意見・不具合の報告は、配布元のプロジェクトまでお寄せ下さい。")});
    layout->addSpacing(kNoteGap);
    addLines(*layout,
             {QStringLiteral("３．免責事項について"),
              QStringLiteral("このソフト(ソルヴィン)あるいはそれに関係して発生したいかなる"),
              QStringLiteral("損害についてもソフト制作者は責任を負いません。")});
    layout->addStretch();
    return page;
}

// The last note shows backupPassword() decoded from Shift-JIS. The page is built once, in the
// constructor, so the text keeps the value returned at that time.
QWidget* TForm3::buildHelpPage1() {
    auto* page = new QWidget;
    QVBoxLayout* layout = pageLayout(*page);
    addLines(*layout,
             {QStringLiteral("特にヘルプが必要な機能はありませんが、以下の点にご注意下さい。")});
    layout->addSpacing(kNoteGap);
    addLines(
        *layout,
        {QStringLiteral(
             "①エディタ上で赤く表示されるのは機種依存文字です。機種依存文字を使うと読み手側の"),
         QStringLiteral("環境によっては文字化けしますので使用しない様にしましょう。")});
    layout->addSpacing(kNoteGap);
    addLines(*layout,
             {QStringLiteral("②ビューワは「見出し表示」をします。空行が３つ（リタンキー連続３回）以"
                             "上続くとその次の行を"),
              QStringLiteral("「見出し」としてビューワに表示します。基本的には「メールの見出し」＋"
                             "「メールの内容」＋「３"),
              QStringLiteral("行連続改行」を繰り返すことにより、メールビューワとして利用することを"
                             "想定しています。"),
              QStringLiteral("※他にもいろいろ利用出来ると思います。工夫してみて下さい。")});
    layout->addSpacing(kNoteGap);
    addLines(
        *layout,
        {QStringLiteral("③ソフト起動の「メールソフト起動」「ブラウザ起動」を利用する為には、あらか"
                        "じめ「各種設定」で"),
         QStringLiteral("「メールソフト指定」「ｲﾝﾀｰﾈｯﾄﾌﾞﾗｳｻﾞ指定」を設定しておく必要があります。"),
         QStringLiteral("※メールソフト・ブラウザがある場所が分からない場合は、お使いのメールソフト"
                        "・ブラウザの"),
         QStringLiteral("アイコンを右クリックし「プロパティ」で確認してください。")});
    layout->addSpacing(kNoteGap);
    addLines(
        *layout,
        {QStringLiteral("④ファイルメニューの「暗号化保存」ではパスワードを入力します。"),
         QStringLiteral(
             "「暗号ファイル開く」では上記でセットしたパスワードを入力する必要があります。"),
         QStringLiteral("パスワードを忘れた場合は、開けません（救済不能）ので、ご注意下さい。"),
         QStringLiteral("※暗号化機能は簡易的なものです。強固なものではありません。")});
    layout->addSpacing(kNoteGap);
    addLines(
        *layout,
        {QStringLiteral("⑤各種設定の「自動バックアップ設定」にチェックを入れると、１０分間隔で自動"
                        "バックアップが"),
         QStringLiteral(
             "行われます。バックアップはソルヴィンがインストールされたフォルダの下のbackupという"),
         QStringLiteral("フォルダに作成され、ファイル名は「元のファイル名＋."
                        "sv」となります。新規ファイルの場合は"),
         QStringLiteral("元のファイル名がないので「ソルヴィン.sv」としています。"),
         QStringLiteral(
             "※この機能をONにしておくと、まさかの時でも１０分前の記録は残っているので安心です。"),
         QStringLiteral(
             "但しバックアップファイルが残りますので、必要が無くなったら自分で削除して下さい。"),
         QStringLiteral("※バックアップファイルは暗号ファイルとなります。開く際は「ファイル」-"
                        "「暗号ﾌｧｲﾙ開く」で開"),
         QStringLiteral("いて下さい。その際のパスワードは「") + fromSjis(m_form1.backupPassword()) +
             QStringLiteral("」です。")});
    layout->addStretch();
    return page;
}

QWidget* TForm3::buildHelpPage2() {
    auto* page = new QWidget;
    QVBoxLayout* layout = pageLayout(*page);
    addLines(*layout, {QStringLiteral("⑥「自動桁折り返しON」時は桁数を変更したりﾋﾞｭｰﾜｰを使うと、「"
                                      "元に戻す」が効かなくなります。"),
                       QStringLiteral("これを避けるには、編集メニューまたは右クリックで「自動桁折り"
                                      "返しOFF」を選択して下さい。"),
                       QStringLiteral("※「各種設定」で設定値を変更した時は、「元に戻す」が効かなく"
                                      "なります。ご注意下さい。")});
    layout->addSpacing(kNoteGap);
    addLines(
        *layout,
        {QStringLiteral(
             "⑦全ての設定値は Sorvin.ini に保存されています。初期設定に戻すにはこのファイルを削除"),
         QStringLiteral("して下さい。")});
    layout->addSpacing(kNoteGap);
    addLines(*layout, {QStringLiteral("⑧レジストリ等は一切使用していません。アンインストールする際"
                                      "はインストールしたフォルダ内"),
                       QStringLiteral(
                           "のファイル(Sorvin.exe・Sorvin.ini・SorvSigh.txt)を削除して下さい。")});
    layout->addSpacing(kNoteGap);
    addLines(*layout, {QStringLiteral(
                          "⑨「署名登録」を使用するには、下の「署名登録欄」を登録してください。")});
    layout->addSpacing(kNoteGap);

    auto* signRow = new QHBoxLayout;
    auto* signLabel = new QLabel(QStringLiteral("署名登録欄"));
    signLabel->setObjectName(QStringLiteral("LabelSign"));
    signLabel->setFont(pixelFont(kFormFontName, 19, true));
    ButSign = new QPushButton(QStringLiteral("署名登録ボタン"));
    ButSign->setObjectName(QStringLiteral("ButSign"));
    ButSign->setFixedSize(113, 33);
    // Not auto-default, so gaining focus never makes it the dialog's default button.
    ButSign->setAutoDefault(false);
    connect(ButSign, &QPushButton::clicked, this,
            [this] { m_form1.runCommand([this] { ButSignClick(); }); });
    signRow->addWidget(signLabel);
    signRow->addSpacing(24);
    signRow->addWidget(ButSign);
    signRow->addStretch();
    layout->addLayout(signRow);

    MemoSign = new QPlainTextEdit;
    MemoSign->setObjectName(QStringLiteral("MemoSign"));
    MemoSign->setFont(pixelFont(QStringLiteral("ＭＳ ゴシック"), 16));
    MemoSign->setFixedSize(577, 217);
    // No wrapping and both scroll bars always on: each signature line keeps only the breaks the
    // user types, and long lines scroll sideways.
    MemoSign->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoSign->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoSign->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoSign->setPlainText(kSampleSignature);
    layout->addWidget(MemoSign);
    layout->addStretch();
    return page;
}

QString TForm3::signatureFilePath() const {
    // programFolder() is joined without a separator, so its value has to end with one.
    return m_form1.programFolder() + QStringLiteral("SorvSigh.txt");
}

// Returns with the sample still in the memo when no file exists. A file that exists but cannot be
// opened or read throws std::runtime_error naming the path, and the memo is left unchanged.
void TForm3::FormCreate() {
    const QString path = signatureFilePath();
    if (!QFile::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("ファイル " + path + " は開けません").toStdString());
    // readAll alone cannot tell a failed read from an empty file, so the device's error is
    // checked; an empty file gives an empty memo.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(("ファイル " + path + " は読み込めません").toStdString());
    MemoSign->setPlainText(memoTextOf(bytes.toStdString()));
}

// The memo's lines joined by CR LF, a final one only when the text ends with
// a line break. A character without a Shift-JIS form is not written as a stand-in.
void TForm3::ButSignClick() {
    QString text = MemoSign->toPlainText();
    // Checked before anything is written, so a refused signature leaves the file as it was.
    if (const std::optional<QString> bad = firstUnmappable(text)) {
        m_form1.dialogs().messageBox(QStringLiteral("署名にShift-JISで表せない文字「") + *bad +
                                     QStringLiteral("」があるため、登録できませんでした。"));
        return;
    }
    // Example: "ab" LF "cd" LF is written as "ab" CR LF "cd" CR LF. The text "ab" LF "cd" ends
    // without a CR LF.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    replaceFile(nativePath(signatureFilePath()), toSjis(text));
}

} // namespace sorvin
