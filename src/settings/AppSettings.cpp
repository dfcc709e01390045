/*
 * Reads and writes the program's settings record through an IniFile, one section and key per
 * field. The read goes through the keys in SettingsKey order, each inside a step that first
 * records its key in stoppedAt. When a conversion throws, the record therefore shows how far the
 * read got, and the caller applies only the keys before that one. A missing key gives the field's
 * default from a default-made AppSettings, and the window bounds are then kept inside the work
 * area. The write sends each key to the file at once, so a failure stops every key after it.
 */
#include "AppSettings.h"

#include "PropertyStream.h"

namespace sorvin {
namespace {

using settings::Color;

// These are the section names as they appear in the file. IniFile compares names without regard to
// case, so kEditor and kEDitor reach one section.
constexpr std::string_view kForm = "Form";
constexpr std::string_view kSoft = "Soft";
constexpr std::string_view kEditor = "Editor";
// The same section as kEditor; the font name and style have always been
// written under this spelling, which decides the header's case in a new file.
constexpr std::string_view kEDitor = "EDitor";
constexpr std::string_view kOutline = "Outline";
constexpr std::string_view kTimer = "Timer";
constexpr std::string_view kRecentFile = "RecentFile";

// A missing key is read as an empty text and handed to settings::integerOr together with the
// default, which decides the result for both missing and unreadable values.
std::int32_t readInteger(const IniFile& ini, std::string_view section, std::string_view key,
                         std::int32_t defaultValue) {
    return settings::integerOr(ini.readString(section, key, ""), defaultValue);
}

// A missing key reads as the default's own text, as the platform's colour
// reader does; only a present value can fail.
Color readColor(const IniFile& ini, std::string_view section, std::string_view key,
                Color defaultValue) {
    return settings::parseColor(
        ini.readString(section, key, settings::colorToString(defaultValue)));
}

// The default goes in as its switch text, so a missing key passes through parseSwitch the same way
// as a stored one.
bool readSwitch(const IniFile& ini, std::string_view section, std::string_view key,
                bool defaultValue) {
    return settings::parseSwitch(
        ini.readString(section, key, settings::switchToString(defaultValue)));
}

std::string recentFileKey(std::size_t index) {
    return "File" + std::to_string(index + 1);
}

} // namespace

// Each side is tested on its own. Example: in a work area of 0,0,1920,1080, a top of 1000 exceeds
// 1080 - 100 and becomes 0, and a height of 1200 is cut to 1080 while the top stays as set.
WindowBounds placeInWorkArea(WindowBounds b, const WorkArea& area) {
    if (b.top < area.top)
        b.top = area.top;
    if (b.top > area.bottom - 100)
        b.top = area.top;
    if (b.left < area.left)
        b.left = area.left;
    if (b.left > area.right - 100)
        b.left = area.left;
    if (b.height > area.bottom - area.top)
        b.height = area.bottom - area.top;
    if (b.width > area.right - area.left)
        b.width = area.right - area.left;
    return b;
}

// Each read is wrapped in step, which records the key in s.stoppedAt before running the read. When
// a read throws, stoppedAt still names that key, so wasRead is false for it and for every key
// after it.
void readAppSettings(const IniFile& ini, AppSettings& s, const WorkArea& area) {
    using K = SettingsKey;
    // stoppedAt names the key being read, so it is left at the key that throws.
    auto step = [&s](SettingsKey key, auto read) {
        s.stoppedAt = key;
        read();
    };
    // The defaults put the window at the work area's top left corner with half its height and
    // width, e.g. 540 high for a work area running from 0 to 1080.
    step(K::Window, [&] {
        WindowBounds b;
        b.top = readInteger(ini, kForm, "Top", area.top);
        b.left = readInteger(ini, kForm, "Left", area.left);
        b.height = readInteger(ini, kForm, "Height", (area.bottom - area.top) / 2);
        b.width = readInteger(ini, kForm, "Width", (area.right - area.left) / 2);
        s.window = placeInWorkArea(b, area);
    });
    step(K::IOFilePath, [&] { s.ioFilePath = ini.readString(kForm, "IOFilePath", ""); });
    step(K::Brawser, [&] { s.browserPath = ini.readString(kSoft, "Brawser", ""); });
    step(K::Mailer, [&] { s.mailerPath = ini.readString(kSoft, "Mailer", ""); });

    // Missing keys take their defaults from this default-made record, so changing an initialiser
    // in AppSettings also changes what a missing key reads as.
    const AppSettings d; // the defaults
    step(K::EofColor, [&] { s.eofColor = readColor(ini, kEditor, "EofColor", d.eofColor); });
    step(K::RetColor, [&] { s.retColor = readColor(ini, kEditor, "RetColor", d.retColor); });
    step(K::WrapColor, [&] { s.wrapColor = readColor(ini, kEditor, "WrapColor", d.wrapColor); });
    step(K::MailColor, [&] { s.mailColor = readColor(ini, kEditor, "MailColor", d.mailColor); });
    step(K::UrlColor, [&] { s.urlColor = readColor(ini, kEditor, "UrlColor", d.urlColor); });
    step(K::SelectBkColor,
         [&] { s.selectBkColor = readColor(ini, kEditor, "SelectBkColor", d.selectBkColor); });
    step(K::HitBkColor,
         [&] { s.hitBkColor = readColor(ini, kEditor, "HitBkColor", d.hitBkColor); });
    step(K::MarginLine,
         [&] { s.marginLine = readInteger(ini, kEditor, "MarginLine", d.marginLine); });
    step(K::MarginChar,
         [&] { s.marginChar = readInteger(ini, kEditor, "MarginChar", d.marginChar); });
    step(K::WrapByte, [&] { s.wrapByte = readInteger(ini, kEditor, "WrapByte", d.wrapByte); });
    // Read once: the six View colours here and the control's Color further down
    // all take this one value.
    step(K::BkColor, [&] { s.bkColor = readColor(ini, kEditor, "BkColor", d.bkColor); });

    step(K::OutlineFontColor,
         [&] { s.outlineFont.color = readColor(ini, kOutline, "FontColor", d.outlineFont.color); });
    step(K::OutlineFontName,
         [&] { s.outlineFont.name = ini.readString(kOutline, "FontName", d.outlineFont.name); });
    step(K::OutlineFontSize,
         [&] { s.outlineFont.size = readInteger(ini, kOutline, "FontSize", d.outlineFont.size); });
    step(K::OutlineFontStyle, [&] {
        s.outlineFont.style =
            settings::fontStyleFromInteger(readInteger(ini, kOutline, "FontStyle", 0));
    });
    step(K::OutlineBkColor,
         [&] { s.outlineBkColor = readColor(ini, kOutline, "BkColor", d.outlineBkColor); });

    // This step reads nothing. It only moves stoppedAt past EditorColor, so wasRead lets the GUI
    // give bkColor to the control's own Color once the read reaches here.
    step(K::EditorColor, [] {});
    step(K::EditorFontColor,
         [&] { s.editorFont.color = readColor(ini, kEditor, "FontColor", d.editorFont.color); });
    step(K::EditorFontName,
         [&] { s.editorFont.name = ini.readString(kEDitor, "FontName", d.editorFont.name); });
    step(K::EditorFontSize,
         [&] { s.editorFont.size = readInteger(ini, kEDitor, "FontSize", d.editorFont.size); });
    step(K::EditorFontStyle, [&] {
        s.editorFont.style =
            settings::fontStyleFromInteger(readInteger(ini, kEDitor, "FontStyle", 0));
    });

    step(K::Backup, [&] { s.backup = readSwitch(ini, kTimer, "Backup", false); });
    // An empty stored value counts as missing, so the password is never empty after this step.
    step(K::BackupPassword, [&] {
        s.backupPassword = ini.readString(kTimer, "BackupPassword", kDefaultBackupPassword);
        if (s.backupPassword.empty())
            s.backupPassword = kDefaultBackupPassword;
    });
    step(K::WordWrap, [&] { s.wordWrap = readSwitch(ini, kEditor, "WordWrap", true); });
    step(K::PrintSettings, [&] { s.printSettings = loadPrintSettings(ini); });
    // Every entry is either set or reset, so an entry left in s from earlier does not survive a
    // key that is now missing or empty.
    step(K::RecentFiles, [&] {
        for (std::size_t i = 0; i < s.recentFiles.size(); ++i) {
            std::string path = ini.readString(kRecentFile, recentFileKey(i), "");
            if (path.empty())
                s.recentFiles[i].reset();
            else
                s.recentFiles[i] = std::move(path);
        }
    });
    s.stoppedAt = SettingsKey::End;
}

// The order below is the write order. Each writeString commits to the file and the first failure
// throws, so the keys after a failure keep their old values in the file.
void writeAppSettings(IniFile& ini, const AppSettings& s) {
    using settings::colorToString;
    using settings::integerToString;
    auto color = [&](std::string_view section, std::string_view key, Color value) {
        ini.writeString(section, key, colorToString(value));
    };
    auto integer = [&](std::string_view section, std::string_view key, std::int32_t value) {
        ini.writeString(section, key, integerToString(value));
    };

    // Existing keys are rewritten where they stand in the file. Only keys that are new get
    // inserted at the end of their section.
    integer(kForm, "Top", s.window.top);
    integer(kForm, "Height", s.window.height);
    integer(kForm, "Left", s.window.left);
    integer(kForm, "Width", s.window.width);
    ini.writeString(kForm, "IOFilePath", s.ioFilePath);

    ini.writeString(kSoft, "Brawser", s.browserPath);
    ini.writeString(kSoft, "Mailer", s.mailerPath);

    color(kEditor, "EofColor", s.eofColor);
    color(kEditor, "RetColor", s.retColor);
    color(kEditor, "WrapColor", s.wrapColor);
    color(kEditor, "MailColor", s.mailColor);
    color(kEditor, "UrlColor", s.urlColor);
    color(kEditor, "SelectBkColor", s.selectBkColor);
    color(kEditor, "HitBkColor", s.hitBkColor);
    integer(kEditor, "MarginLine", s.marginLine);
    integer(kEditor, "MarginChar", s.marginChar);
    integer(kEditor, "WrapByte", s.wrapByte);
    color(kEditor, "BkColor", s.bkColor);
    color(kEditor, "FontColor", s.editorFont.color);
    ini.writeString(kEDitor, "FontName", s.editorFont.name);
    // FontSize is written under kEditor although it is read under kEDitor; both spellings find the
    // same section.
    integer(kEditor, "FontSize", s.editorFont.size);
    ini.writeString(kEDitor, "FontStyle", settings::fontStyleToString(s.editorFont.style));

    color(kOutline, "FontColor", s.outlineFont.color);
    ini.writeString(kOutline, "FontName", s.outlineFont.name);
    integer(kOutline, "FontSize", s.outlineFont.size);
    ini.writeString(kOutline, "FontStyle", settings::fontStyleToString(s.outlineFont.style));

    ini.writeString(kTimer, "Backup", settings::switchToString(s.backup));
    ini.writeString(kEditor, "WordWrap", settings::switchToString(s.wordWrap));

    // Unset entries are skipped, not deleted, so their File keys keep what the file held.
    for (std::size_t i = 0; i < s.recentFiles.size(); ++i) {
        if (s.recentFiles[i])
            ini.writeString(kRecentFile, recentFileKey(i), *s.recentFiles[i]);
    }
}

// The stream is kept by settings::storeByteStream under the print section and key prefix, which
// loadPrintSettings reads back through loadByteStream.
void storePrintSettings(IniFile& ini, std::string_view stream) {
    settings::storeByteStream(ini, settings::kPrintSettingsSection, settings::kPrintSettingsPrefix,
                              stream);
}

std::string loadPrintSettings(const IniFile& ini) {
    return settings::loadByteStream(ini, settings::kPrintSettingsSection,
                                    settings::kPrintSettingsPrefix);
}

} // namespace sorvin
