// The settings file of the main window: read while the window is created,
// written while it is destroyed.
#include "app/MEdit.h"

#include "documents/RecentFiles.h"

#include "app/NativePath.h"
#include "app/SjisText.h"
#include "app/UserDialogs.h"
#include "editor/widget/QtColors.h"
#include "editor/widget/TEditor.h"
#include "printing/ComponentStream.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QTimer>

#include <optional>

namespace sorvin {

namespace {

// A font size of the settings: points, or pixels when negative (a negative
// size is a height in pixels).
void setFontSize(QFont& font, std::int32_t size) {
    // A size of zero matches neither branch, so the font keeps the size it already had.
    if (size > 0)
        font.setPointSize(size);
    else if (size < 0)
        font.setPixelSize(-size);
}

// A font given in pixels is stored in points as at 96 dots per inch, the
// resolution its design height was given for.
std::int32_t fontSize(const QFont& font) {
    // QFont reports a point size of -1 when the font was sized in pixels. That case falls through
    // to the conversion below.
    if (font.pointSize() > 0)
        return font.pointSize();
    // Adding 48 (half of 96) rounds to the nearest point instead of truncating. For example, 13 px
    // gives (936 + 48) / 96 = 10 pt, where 13 × 0.75 is 9.75.
    return (font.pixelSize() * 72 + 48) / 96;
}

// Each of the four flags is set or cleared, so a style of 0 turns off any bold, italic, underline
// or strike-out the font had. This is the inverse of fontStyle below.
void setFontStyle(QFont& font, settings::FontStyle style) {
    font.setBold((style & settings::kFontBold) != 0);
    font.setItalic((style & settings::kFontItalic) != 0);
    font.setUnderline((style & settings::kFontUnderline) != 0);
    font.setStrikeOut((style & settings::kFontStrikeOut) != 0);
}

// Builds the bit set from the font's four attributes, starting from 0. A plain font therefore
// stores 0.
settings::FontStyle fontStyle(const QFont& font) {
    settings::FontStyle style = 0;
    if (font.bold())
        style |= settings::kFontBold;
    if (font.italic())
        style |= settings::kFontItalic;
    if (font.underline())
        style |= settings::kFontUnderline;
    if (font.strikeOut())
        style |= settings::kFontStrikeOut;
    return style;
}

} // namespace

// The raw settings value is kept in m_outlineFontColor so currentSettings writes back exactly what
// was read. When qColorOf yields an invalid colour, the palette keeps its present text colours but
// is still reapplied.
void TForm1::setOutlineFontColor(std::uint32_t color) {
    m_outlineFontColor = color;
    QPalette palette = Outline1->palette();
    const QColor c = qColorOf(color, palette);
    if (c.isValid()) {
        palette.setColor(QPalette::Text, c);
        palette.setColor(QPalette::WindowText, c);
    }
    Outline1->setPalette(palette);
}

// Works like setOutlineFontColor, but only the Base role (the background behind the text) is
// changed.
void TForm1::setOutlineBkColor(std::uint32_t color) {
    m_outlineBkColor = color;
    QPalette palette = Outline1->palette();
    const QColor c = qColorOf(color, palette);
    if (c.isValid())
        palette.setColor(QPalette::Base, c);
    Outline1->setPalette(palette);
}

// Shows at most one error box. If both the file read and applySettings fail, the print-settings
// message replaces the conversion message.
void TForm1::readSettings() {
    const QRect r = m_environment.workArea();
    // Right and bottom are one past the last pixel: left 0 and width 1920 give right 1920.
    const WorkArea area{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    AppSettings settings;
    std::optional<QString> failure;
    {
        // The IniFile lives only in this block, so it is gone before anything is applied to the
        // window.
        const IniFile ini(nativePath(settingsFilePath()));
        try {
            readAppSettings(ini, settings, area);
        } catch (const settings::ConversionError& e) {
            // The read stops at the bad value; what was read before it applies.
            failure = QString::fromUtf8(e.what());
        }
    }
    // Runs even after a conversion error, so the keys read before the bad value still take effect.
    if (std::optional<QString> streamFailure = applySettings(settings))
        failure = std::move(streamFailure);
    if (failure)
        m_dialogs.errorBox(*failure);
}

// Every item is applied only if its key was read. A key missing from the file leaves the widget's
// current value in place. Returns the print-settings error text, or nothing when everything was
// applied.
std::optional<QString> TForm1::applySettings(const AppSettings& s) {
    using K = SettingsKey;
    if (s.wasRead(K::Window)) {
        move(s.window.left, s.window.top);
        resize(s.window.width, s.window.height);
    }
    if (s.wasRead(K::IOFilePath))
        m_lastFolder = pathFromNative(s.ioFilePath);
    if (s.wasRead(K::Brawser))
        m_browserPath = pathFromNative(s.browserPath);
    if (s.wasRead(K::Mailer))
        m_mailerPath = pathFromNative(s.mailerPath);

    // These are references into the editor. The assignments below change its marks, colours and
    // margin directly, and take effect on the ApplySettings call that follows.
    TEditorMarks& marks = Editor1->Marks();
    TEditorViewColors& colors = Editor1->ViewColors();
    TEditorMargin& margin = Editor1->Margin();
    if (s.wasRead(K::EofColor))
        marks.EofMark.Color = s.eofColor;
    if (s.wasRead(K::RetColor))
        marks.RetMark.Color = s.retColor;
    if (s.wasRead(K::WrapColor))
        marks.WrapMark.Color = s.wrapColor;
    if (s.wasRead(K::MailColor))
        colors.Mail.Color = s.mailColor;
    if (s.wasRead(K::UrlColor))
        colors.Url.Color = s.urlColor;
    if (s.wasRead(K::SelectBkColor))
        colors.Select.BkColor = s.selectBkColor;
    if (s.wasRead(K::HitBkColor))
        colors.Hit.BkColor = s.hitBkColor;
    if (s.wasRead(K::MarginLine))
        margin.Line = s.marginLine;
    if (s.wasRead(K::MarginChar))
        margin.Character = s.marginChar;
    // Comes before SetWrapByte and the background, so those are set on an editor that already has
    // the new marks and margin.
    Editor1->ApplySettings();
    if (s.wasRead(K::WrapByte))
        Editor1->SetWrapByte(s.wrapByte);
    // A second ApplySettings is needed because takeBackground changes the view colours after the
    // first one has run.
    if (s.wasRead(K::BkColor)) {
        takeBackground(colors, s.bkColor);
        Editor1->ApplySettings();
    }

    // The font is copied, changed field by field, and set once, so each field missing from the
    // file keeps its current value.
    QFont outlineFont = Outline1->font();
    if (s.wasRead(K::OutlineFontColor))
        setOutlineFontColor(s.outlineFont.color);
    if (s.wasRead(K::OutlineFontName))
        outlineFont.setFamily(fromSjis(s.outlineFont.name));
    if (s.wasRead(K::OutlineFontSize))
        setFontSize(outlineFont, s.outlineFont.size);
    if (s.wasRead(K::OutlineFontStyle))
        setFontStyle(outlineFont, s.outlineFont.style);
    Outline1->setFont(outlineFont);
    if (s.wasRead(K::OutlineBkColor))
        setOutlineBkColor(s.outlineBkColor);

    if (s.wasRead(K::EditorColor))
        Editor1->SetColor(s.bkColor);
    if (s.wasRead(K::EditorFontColor))
        Editor1->SetFontColor(s.editorFont.color);
    // Handled the same way as the outline font: only the read fields change, then the font is set
    // back in a single call.
    QFont editorFont = Editor1->EditorFont();
    if (s.wasRead(K::EditorFontName))
        editorFont.setFamily(fromSjis(s.editorFont.name));
    if (s.wasRead(K::EditorFontSize))
        setFontSize(editorFont, s.editorFont.size);
    if (s.wasRead(K::EditorFontStyle))
        setFontStyle(editorFont, s.editorFont.style);
    Editor1->SetEditorFont(editorFont);

    if (s.wasRead(K::Backup))
        setAutoBackup(s.backup);
    if (s.wasRead(K::BackupPassword))
        m_backupPassword = s.backupPassword;

    if (s.wasRead(K::WordWrap)) {
        Editor1->SetWordWrap(s.wordWrap);
        // AutoReturnOff is the inverse of wordWrap. The caption names what a click will do, as in
        // AutoReturnFClick, which reads the same flag.
        AutoReturnOff = s.wordWrap ? 0 : 1;
        const QString caption =
            s.wordWrap ? QStringLiteral("自動桁折り返しOFF") : QStringLiteral("自動桁折り返しON");
        AutoReturnF->setText(caption);
        AutoReturnF2->setText(caption);
    }

    // An empty stream is skipped, so the print component keeps its defaults.
    if (s.wasRead(K::PrintSettings) && !s.printSettings.empty()) {
        try {
            StringsPrinter1.readStream(s.printSettings);
        } catch (const printing::ComponentStreamError& e) {
            // The component keeps what it read before the fault; the read of
            // the settings stops here, so the recent files stay empty.
            return QString::fromUtf8(e.what());
        }
    }

    // Menu entries are numbered from 1. A slot with no stored path leaves its menu item untouched.
    if (s.wasRead(K::RecentFiles)) {
        for (std::size_t i = 0; i < RecentFileMenu.size(); ++i) {
            if (!s.recentFiles[i])
                continue;
            RecentFileMenu[i]->setText(
                recentFileCaption(static_cast<int>(i) + 1, pathFromNative(*s.recentFiles[i])));
            RecentFileMenu[i]->setVisible(true);
        }
    }
    return std::nullopt;
}

// Unlike applySettings, this fills every field from the live widgets, whether or not it was ever
// read.
AppSettings TForm1::currentSettings() const {
    AppSettings s;
    s.window = {y(), x(), height(), width()};
    s.ioFilePath = nativePath(m_lastFolder);
    s.browserPath = nativePath(m_browserPath);
    s.mailerPath = nativePath(m_mailerPath);

    const TEditorMarks& marks = Editor1->Marks();
    const TEditorViewColors& colors = Editor1->ViewColors();
    const TEditorMargin& margin = Editor1->Margin();
    s.eofColor = marks.EofMark.Color;
    s.retColor = marks.RetMark.Color;
    s.wrapColor = marks.WrapMark.Color;
    s.mailColor = colors.Mail.Color;
    s.urlColor = colors.Url.Color;
    s.selectBkColor = colors.Select.BkColor;
    s.hitBkColor = colors.Hit.BkColor;
    s.marginLine = margin.Line;
    s.marginChar = margin.Character;
    s.wrapByte = Editor1->WrapByte();
    s.bkColor = Editor1->Color();

    const QFont outlineFont = Outline1->font();
    // Sizes are always stored in points, with pixel fonts converted by fontSize. The colour is the
    // raw value kept by setOutlineFontColor.
    s.outlineFont = {toSjis(outlineFont.family()), fontSize(outlineFont), fontStyle(outlineFont),
                     m_outlineFontColor};
    s.outlineBkColor = m_outlineBkColor;

    const QFont editorFont = Editor1->EditorFont();
    s.editorFont = {toSjis(editorFont.family()), fontSize(editorFont), fontStyle(editorFont),
                    Editor1->FontColor()};

    s.backup = autoBackup();
    s.backupPassword = m_backupPassword;
    s.wordWrap = Editor1->WordWrap();
    s.printSettings = StringsPrinter1.toStream();
    // The stored path is recovered from each menu caption. A menu item with an empty caption
    // leaves its slot unset.
    for (std::size_t i = 0; i < RecentFileMenu.size(); ++i) {
        const QString caption = RecentFileMenu[i]->text();
        if (!caption.isEmpty())
            s.recentFiles[i] = nativePath(recentFilePath(caption));
    }
    return s;
}

// The snapshot is taken in full before anything is written.
void TForm1::writeSettings() {
    IniFile ini(nativePath(settingsFilePath()));
    writeAppSettings(ini, currentSettings());
}

} // namespace sorvin
