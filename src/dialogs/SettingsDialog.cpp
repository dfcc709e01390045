/*
 * Runs the modeless fixed-size "各種設定" window that edits TForm1's editor colours, fonts, line and
 * character spacing, wrap width, mail and browser program paths, and automatic backup. Controls
 * are placed at fixed design positions without layouts. Each click, field change or toggle goes
 * through runHandler, so every handler runs inside m_form1.runCommand. The spin fields share the
 * map m_handledText, which lets each new field text reach its handler only once. Each show started
 * by the program reloads the fields from the editor, and those reloads run the field handlers
 * again.
 */
#include "dialogs/SettingsDialog.h"

#include "app/MEdit.h"
#include "app/UserDialogs.h"
#include "dialogs/DialogPlacement.h"
#include "editor/widget/QtColors.h"
#include "editor/widget/TEditor.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>

#include <limits>

namespace sorvin {

namespace {

const QString kFormFontName = QStringLiteral("ＭＳ Ｐゴシック");
constexpr int kFormFontPixels = 16;
constexpr int kHeadingFontPixels = 19;
constexpr int kUrlCaptionPixels = 15;
constexpr int kButtonHeight = 25;
constexpr int kColorButtonWidth = 145;

// Sizes are in pixels, not points, so text keeps its design size whatever the screen resolution.
QFont formFont(int pixels, bool bold = false) {
    QFont font(kFormFontName);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The folder of a program path as the file dialog starts in it: no trailing
// separator except for the root, nothing for a bare name or an empty path.
QString folderOf(const QString& path) {
    // Only '/' is looked for: "/usr/bin/mail" gives "/usr/bin", "/mail" gives "/", and "mail" or
    // "" gives an empty folder.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// The wrap width for a pane of `columns` whole columns: two columns to spare,
// within 20 ... 250. Unlike the window's own derivation it is not made even.
int wrapWidthFor(int columns) {
    // For example, 80 columns give 78, 300 give 250, 23 give 21, and 22 or fewer give 20.
    if (columns >= 251)
        return 250;
    if (columns >= 23)
        return columns - 2;
    return 20;
}

} // namespace

// Description and pattern pairs separated by '|': executable files first, then all files.
const QString TForm2::kProgramFilter = QStringLiteral(".EXEﾌｧｲﾙ|*.exe|全てのファイル|*.*");

TForm2::TForm2(TForm1& form1)
    : QDialog(&form1, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_form1(form1) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("各種設定"));
    setModal(false);
    setFont(formFont(kFormFontPixels));
    // Fixed dialog border: the client area keeps its design size.
    setFixedSize(391, 412);
    move(placeInArea(QPoint(408, 141), size(), form1.environment().workArea()));
    buildControls();
    // FormCreate runs only after buildControls has made the check box it sets.
    m_form1.runCommand([this] { FormCreate(); });
}

QLabel* TForm2::addLabel(const char* name, int x, int y, const QString& text, bool heading) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    if (heading)
        label->setFont(formFont(kHeadingFontPixels, true));
    label->move(x, y);
    // With no layout, the label is sized to its text here; a later text change needs another
    // adjustSize, as FormShow does.
    label->adjustSize();
    return label;
}

void TForm2::runHandler(void (TForm2::*handler)()) {
    // Every control handler goes through this one call, so each runs through TForm1::runCommand.
    m_form1.runCommand([this, handler] { (this->*handler)(); });
}

QPushButton* TForm2::addButton(const char* name, int x, int y, int width, const QString& caption,
                               void (TForm2::*handler)()) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    // With auto-default off, pressing Enter in a spin field does not click one of these buttons.
    button->setAutoDefault(false);
    button->setGeometry(x, y, width, kButtonHeight);
    connect(button, &QPushButton::clicked, this, [this, handler] { runHandler(handler); });
    return button;
}

QSpinBox* TForm2::addSpinEdit(const char* name, int x, int y, void (TForm2::*handler)()) {
    auto* field = new QSpinBox(this);
    field->setObjectName(QLatin1String(name));
    // The fields have no range of their own: the handlers bound what they pass on.
    field->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    field->setFont(formFont(kFormFontPixels, true));
    field->setGeometry(x, y, 65, 24);
    // The handler runs once for every new text of the field: typed, half-typed
    // (which the field's value signal skips), stepped or set by the program
    // (which its editor's text signal skips).
    const auto changed = [this, field, handler] {
        // Typing "12" makes both signals fire for "1" and again for "12", yet the handler runs
        // only twice. Half-typed text such as "-" still reaches it, and fieldValue reads that text
        // as 0.
        QString& handled = m_handledText[field];
        if (field->text() == handled)
            return;
        handled = field->text();
        runHandler(handler);
    };
    // Seeding the map with the starting text means a signal that brings no new text is skipped.
    m_handledText.insert(field, field->text());
    connect(field, &QSpinBox::valueChanged, this, changed);
    connect(field->findChild<QLineEdit*>(), &QLineEdit::textChanged, this, changed);
    return field;
}

void TForm2::buildControls() {
    Label1 = addLabel("Label1", 16, 8, QStringLiteral("[ 　 色の設定   　]"), true);
    Label8 = addLabel("Label8", 184, 8, QStringLiteral("日付"), false);
    Label7 = addLabel("Label7", 224, 8, QString(), false);
    Label2 = addLabel("Label2", 200, 32, QStringLiteral("[ 文字フォント設定 ]"), true);
    Label3 = addLabel("Label3", 200, 136, QStringLiteral("[ 行間・文字間設定 ]"), true);
    Label4 = addLabel("Label4", 200, 160, QStringLiteral("行間隔設定"), false);
    Label5 = addLabel("Label5", 200, 192, QStringLiteral("文字間隔設定"), false);
    Label6 = addLabel("Label6", 200, 232, QStringLiteral("[ 起動ソフト設定 ]"), true);
    Label9 = addLabel("Label9", 192, 328, QStringLiteral("[自動ﾊﾞｯｸｱｯﾌﾟ設定]"), true);

    const int w = kColorButtonWidth;
    ButEditcharcolor = addButton("ButEditcharcolor", 24, 29, w, QStringLiteral("エディタ文字"),
                                 &TForm2::ButEditcharcolorClick);
    ButEofcolor = addButton("ButEofcolor", 24, 141, w, QStringLiteral("ファイルの終わり"),
                            &TForm2::ButEofcolorClick);
    Butretcolor = addButton("Butretcolor", 24, 181, w, QStringLiteral("リタン記号"),
                            &TForm2::ButretcolorClick);
    Butorikaesicol = addButton("Butorikaesicol", 24, 221, w, QStringLiteral("折返し位置"),
                               &TForm2::ButorikaesicolClick);
    ButMadresscolor = addButton("ButMadresscolor", 24, 261, w, QStringLiteral("メールアドレス"),
                                &TForm2::ButMadresscolorClick);
    ButUrlcolor = addButton("ButUrlcolor", 24, 301, w, QStringLiteral("インターネットアドレス"),
                            &TForm2::ButUrlcolorClick);
    ButUrlcolor->setFont(formFont(kUrlCaptionPixels));
    ButSelectcharcolor = addButton("ButSelectcharcolor", 25, 341, w, QStringLiteral("選択文字背景"),
                                   &TForm2::ButSelectcharcolorClick);
    ButEditfontset = addButton("ButEditfontset", 201, 61, 153, QStringLiteral("ｴﾃﾞｨﾀ文字設定"),
                               &TForm2::ButEditfontsetClick);
    SpinEdit1 = addSpinEdit("SpinEdit1", 307, 160, &TForm2::SpinEdit1Change);
    SpinEdit2 = addSpinEdit("SpinEdit2", 307, 193, &TForm2::SpinEdit2Change);
    ButBkcolor =
        addButton("ButBkcolor", 24, 104, w, QStringLiteral(" 背  景"), &TForm2::ButBkcolorClick);
    ButSearchcharcolor = addButton("ButSearchcharcolor", 24, 376, w, QStringLiteral("検索文字背景"),
                                   &TForm2::ButSearchcharcolorClick);
    ButSettingEnd = addButton("ButSettingEnd", 192, 376, 161, QStringLiteral("設定終了"),
                              &TForm2::ButSettingEndClick);
    ButSettingEnd->setFont(formFont(kFormFontPixels, true));
    ButMSoftselect = addButton("ButMSoftselect", 200, 256, 161, QStringLiteral("メールソフト指定"),
                               &TForm2::ButMSoftselectClick);
    ButBrawserselect =
        addButton("ButBrawserselect", 200, 288, 161, QStringLiteral("ｲﾝﾀｰﾈｯﾄﾌﾞﾗｳｻﾞ指定"),
                  &TForm2::ButBrawserselectClick);
    ButViewerfontset = addButton("ButViewerfontset", 200, 96, 153, QStringLiteral("ﾋﾞｭｰﾜｰ文字設定"),
                                 &TForm2::ButViewerfontsetClick);
    ButViewercharcolor = addButton("ButViewercharcolor", 24, 64, w, QStringLiteral("ビューワ文字"),
                                   &TForm2::ButViewercharcolorClick);

    CheckBoxAutoBackup = new QCheckBox(QStringLiteral("ﾁｪｯｸでON （10分間隔）"), this);
    CheckBoxAutoBackup->setObjectName(QStringLiteral("CheckBoxAutoBackup"));
    CheckBoxAutoBackup->move(192, 352);
    CheckBoxAutoBackup->adjustSize();
    // Ticked or cleared by a click or by the program: the timer follows either way.
    connect(CheckBoxAutoBackup, &QCheckBox::toggled, this,
            [this] { runHandler(&TForm2::CheckBoxAutoBackupClick); });

    // Tab moves through the controls in this list order, not in their screen order.
    QWidget* const tabOrder[] = {
        ButEditcharcolor, ButEofcolor,        Butretcolor,       Butorikaesicol, ButMadresscolor,
        ButUrlcolor,      ButSelectcharcolor, ButEditfontset,    SpinEdit1,      SpinEdit2,
        ButBkcolor,       ButSearchcharcolor, ButSettingEnd,     ButMSoftselect, ButBrawserselect,
        ButViewerfontset, ButViewercharcolor, CheckBoxAutoBackup};
    for (std::size_t i = 0; i + 1 < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);
}

// --- life cycle

void TForm2::FormCreate() {
    // Setting the box fires its toggled signal, which passes the same value back to setAutoBackup.
    CheckBoxAutoBackup->setChecked(m_form1.autoBackup());
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window; only
    // shows made by the program reload the fields.
    if (!event->spontaneous())
        runHandler(&TForm2::FormShow);
}

void TForm2::FormShow() {
    Label7->setText(m_form1.now().toString(QStringLiteral("yyyy/MM/dd HH:mm")));
    Label7->adjustSize();
    // A field whose shown value changes runs its handler, as a typed change does.
    SpinEdit1->setValue(m_form1.Editor1->Margin().Line);
    // Each setValue that changes the shown text runs SpinEdit1Change or SpinEdit2Change, which
    // apply the margins again.
    SpinEdit2->setValue(m_form1.Editor1->Margin().Character);
    CheckBoxAutoBackup->setChecked(m_form1.autoBackup());
}

void TForm2::OpenDialog1Show() {
    // Called before each program file dialog opens, so the label shows the date only.
    Label7->setText(m_form1.now().toString(QStringLiteral("yyyy/MM/dd")));
    Label7->adjustSize();
}

void TForm2::ButSettingEndClick() {
    close();
}

// --- colours

std::optional<std::uint32_t> TForm2::askColor(std::uint32_t current) const {
    // The stored colour is turned into a QColor against the editor's palette, and the chosen
    // colour back into the stored form; a cancelled dialog gives std::nullopt and changes nothing.
    const std::optional<QColor> chosen =
        m_form1.dialogs().chooseColor(qColorOf(current, m_form1.Editor1->palette()));
    if (!chosen)
        return std::nullopt;
    return settingsColorOf(*chosen);
}

// `target` refers into the editor's own settings, so the new value takes effect when ApplySettings
// runs.
void TForm2::chooseEditorColor(std::uint32_t& target) {
    if (const auto color = askColor(target)) {
        target = *color;
        m_form1.Editor1->ApplySettings();
    }
}

void TForm2::ButEditcharcolorClick() {
    if (const auto color = askColor(m_form1.Editor1->FontColor()))
        m_form1.Editor1->SetFontColor(*color);
}

void TForm2::ButEofcolorClick() {
    chooseEditorColor(m_form1.Editor1->Marks().EofMark.Color);
}

void TForm2::ButretcolorClick() {
    chooseEditorColor(m_form1.Editor1->Marks().RetMark.Color);
}

void TForm2::ButorikaesicolClick() {
    chooseEditorColor(m_form1.Editor1->Marks().WrapMark.Color);
}

void TForm2::ButMadresscolorClick() {
    chooseEditorColor(m_form1.Editor1->ViewColors().Mail.Color);
}

void TForm2::ButUrlcolorClick() {
    chooseEditorColor(m_form1.Editor1->ViewColors().Url.Color);
}

void TForm2::ButSelectcharcolorClick() {
    chooseEditorColor(m_form1.Editor1->ViewColors().Select.BkColor);
}

void TForm2::ButSearchcharcolorClick() {
    chooseEditorColor(m_form1.Editor1->ViewColors().Hit.BkColor);
}

void TForm2::ButBkcolorClick() {
    TEditor& editor = *m_form1.Editor1;
    if (const auto color = askColor(editor.Color())) {
        // The new background goes into the view colours before ApplySettings, and SetColor then
        // sets the editor's own colour to the same value.
        takeBackground(editor.ViewColors(), *color);
        editor.ApplySettings();
        editor.SetColor(*color);
    }
}

void TForm2::ButViewercharcolorClick() {
    if (const auto color = askColor(m_form1.outlineFontColor()))
        m_form1.setOutlineFontColor(*color);
}

// --- fonts

// The font colour stays the editing control's own: the dialog offers no colour.
void TForm2::ButEditfontsetClick() {
    TEditor& editor = *m_form1.Editor1;
    const std::optional<QFont> font = m_form1.dialogs().chooseFont(editor.EditorFont());
    if (!font)
        return;
    // A new font changes how many columns fit, so the wrap width is worked out again.
    editor.SetEditorFont(*font);
    rederiveWrapWidth();
}

void TForm2::ButViewerfontsetClick() {
    m_form1.FontSetClick();
}

// --- spacing

int TForm2::fieldValue(const QSpinBox& field) {
    // The field's clean text is read rather than value(), so half-typed text such as "-" or ""
    // counts as 0 instead of the last value.
    bool ok = false;
    const int value = field.cleanText().toInt(&ok);
    return ok ? value : 0;
}

void TForm2::SpinEdit1Change() {
    const int value = fieldValue(*SpinEdit1);
    // A negative value is not applied. setValue(0) changes the text, and the changed text runs
    // this handler again, which then applies 0.
    if (value < 0) {
        SpinEdit1->setValue(0); // runs this handler again
        return;
    }
    m_form1.Editor1->Margin().Line = value;
    m_form1.Editor1->ApplySettings();
}

void TForm2::SpinEdit2Change() {
    const int value = fieldValue(*SpinEdit2);
    if (value < 0) {
        SpinEdit2->setValue(0); // runs this handler again
        return;
    }
    m_form1.Editor1->Margin().Character = value;
    m_form1.Editor1->ApplySettings();
    // Character spacing changes how many columns fit, so the wrap width follows.
    rederiveWrapWidth();
}

void TForm2::rederiveWrapWidth() {
    TEditor& editor = *m_form1.Editor1;
    // Nothing changes while word wrap is off or while the wrap column already equals the visible
    // column count.
    if (!editor.WordWrap() || editor.WrapByte() == editor.VisibleColumns())
        return;
    const int width = wrapWidthFor(editor.VisibleColumns());
    editor.SetWrapByte(width);
    // Status panel 2 shows the new width, for example " 折返し桁数:78" for 80 visible columns.
    m_form1.setStatusPanelText(2, QStringLiteral(" 折返し桁数:") + QString::number(width));
}

// --- programs

std::optional<QString> TForm2::askProgramPath(const QString& current) {
    FileDialogRequest request;
    // The dialog starts in the folder of the current program path, or with no folder when that
    // path has none.
    request.folder = folderOf(current);
    request.filter = kProgramFilter;
    request.filterIndex = kProgramFilterIndex;
    request.options = ofHideReadOnly | ofFileMustExist | ofEnableSizing;
    OpenDialog1Show();
    return m_form1.dialogs().openFileName(request);
}

void TForm2::ButMSoftselectClick() {
    // A cancelled file dialog keeps the current mailer path.
    if (const auto path = askProgramPath(m_form1.mailerPath()))
        m_form1.setMailerPath(*path);
}

void TForm2::ButBrawserselectClick() {
    if (const auto path = askProgramPath(m_form1.browserPath()))
        m_form1.setBrowserPath(*path);
}

// --- backup

void TForm2::CheckBoxAutoBackupClick() {
    // Runs on every toggle, whether from a click, FormCreate or FormShow, so the backup setting
    // always follows the box.
    m_form1.setAutoBackup(CheckBoxAutoBackup->isChecked());
}

} // namespace sorvin
