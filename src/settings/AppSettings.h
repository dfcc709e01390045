#pragma once

#include "IniFile.h"
#include "SettingsValues.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The program's settings as one record, read at start and written at exit.
//
// FormCreate:
//     AppSettings s;                       // the keys' defaults
//     try {
//         IniFile ini(iniPath);            // closed on every path
//         readAppSettings(ini, s, workArea);
//     } catch (const settings::ConversionError& e) {
//         error = e.what();                // shown in the error box afterwards
//     }
//     // Apply in read order, each field only when s.wasRead(its key): the
//     // components of the keys not reached keep their design values and the
//     // recent-file list stays empty.
//
// FormDestroy: fill a record from the running state (window bounds, the three
// paths, the editing control's colours, margins, wrap width, Color and font, the
// headline pane's font, Timer1, WordWrap, the recent-file captions without their
// "&n " prefix), then
//     IniFile ini(iniPath);
//     writeAppSettings(ini, s);            // IniWriteError: show what(), go on ending
//
// Print1Click, after the dialog returned true:
//     IniFile ini(iniPath);
//     storePrintSettings(ini, printerStream);
//
// All texts (paths, font names, the password) are Shift-JIS bytes.
namespace sorvin {

// The desktop work area of the primary display, in pixels (right and bottom
// exclusive, as Windows reports them).
struct WorkArea {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct WindowBounds {
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t height = 0;
    std::int32_t width = 0;
};

// The start-up placement rule: a window above or too far below (less than 100
// pixels from the bottom) goes to the top of the work area, the same for left
// and right; a window larger than the work area is shrunk without moving.
WindowBounds placeInWorkArea(WindowBounds bounds, const WorkArea& area);

struct FontSetting {
    std::string name;      // Shift-JIS bytes
    std::int32_t size = 0; // points
    settings::FontStyle style = 0;
    settings::Color color = 0;
};

// "ＭＳ ゴシック" in Shift-JIS.
inline constexpr std::string_view kDefaultFontName =
    "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";
inline constexpr std::string_view kDefaultBackupPassword = "zulp.";

// Every key in the order FormCreate reads it. The GUI applies a field only when
// wasRead() says its key was reached: a bad colour stops the read there, and
// the components behind it keep their design values.
enum class SettingsKey : int {
    Window,           // Form: Top, Left, Height, Width (placed in the work area)
    IOFilePath,       // Form
    Brawser,          // Soft
    Mailer,           // Soft
    EofColor,         // Editor: Marks.EofMark.Color
    RetColor,         // Editor: Marks.RetMark.Color
    WrapColor,        // Editor: Marks.WrapMark.Color
    MailColor,        // Editor: View.Colors.Mail.Color
    UrlColor,         // Editor: View.Colors.Url.Color
    SelectBkColor,    // Editor: View.Colors.Select.BkColor
    HitBkColor,       // Editor: View.Colors.Hit.BkColor
    MarginLine,       // Editor: Margin.Line
    MarginChar,       // Editor: Margin.Character
    WrapByte,         // Editor: WrapOption.WrapByte
    BkColor,          // Editor: bkColor into View.Colors DBCS.BkColor, Hit.Color,
                      //   Mail.BkColor, Reserve.BkColor, Select.Color, Url.BkColor
    OutlineFontColor, // Outline: the headline pane's Font.Color
    OutlineFontName,  // Outline
    OutlineFontSize,  // Outline
    OutlineFontStyle, // Outline
    OutlineBkColor,   // Outline: the pane's Color (never written)
    EditorColor,      // Editor: bkColor into the editing control's own Color
    EditorFontColor,  // Editor
    EditorFontName,   // EDitor
    EditorFontSize,   // EDitor
    EditorFontStyle,  // EDitor
    Backup,           // Timer: Timer1 enabled
    BackupPassword,   // Timer: the backup password (never written)
    WordWrap,         // Editor: WordWrap, AutoReturnOff, the wrap items' captions
    PrintSettings,    // StringsPrinter1: the print component's stream
    RecentFiles,      // RecentFile: File1 ... File5
    End
};

// Every setting of the settings file, the fields in read order. A default-made
// record holds each key's default; the window bounds default to the work area
// and are set by readAppSettings.
struct AppSettings {
    WindowBounds window;
    std::string ioFilePath;  // the last folder
    std::string browserPath; // Soft/Brawser
    std::string mailerPath;  // Soft/Mailer

    settings::Color eofColor = settings::kClGray;
    settings::Color retColor = 0x00C08000;
    settings::Color wrapColor = 0x00C08000;
    settings::Color mailColor = 0x008080FF;
    settings::Color urlColor = 0x00FFFF80;
    settings::Color selectBkColor = 0x00FF8080;
    settings::Color hitBkColor = settings::kClYellow;
    std::int32_t marginLine = 1;
    std::int32_t marginChar = 0;
    std::int32_t wrapByte = 80;
    // Editor/BkColor: the pane's background. At start it goes to seven places
    // (see SettingsKey::BkColor and EditorColor); at exit it is written from the
    // editing control's own Color.
    settings::Color bkColor = 0x00004000;

    FontSetting outlineFont{std::string(kDefaultFontName), 12, 0, settings::kClWindowText};
    settings::Color outlineBkColor = 0x00E1FFFF; // read, never written

    FontSetting editorFont{std::string(kDefaultFontName), 14, 0, settings::kClSilver};

    bool backup = false; // Timer1 enabled
    // The backup password. The key is only ever set by editing the file; a missing
    // or empty value gives the built-in password.
    std::string backupPassword{kDefaultBackupPassword}; // read, never written
    bool wordWrap = true;

    // The print component's stream; empty when none is stored (the component
    // keeps its design values). Written by storePrintSettings, not at exit.
    std::string printSettings;

    // File1 ... File5: an entry is set for a non-empty stored path. At exit only
    // the entries that are set are written; the others leave their keys alone.
    std::array<std::optional<std::string>, 5> recentFiles;

    // The first key that readAppSettings did not reach (End after a full read or
    // for a record that was never read).
    SettingsKey stoppedAt = SettingsKey::End;
    bool wasRead(SettingsKey key) const { return key < stoppedAt; }
};

// FormCreate's read, in its order. Each key reached is set in `settings` (its
// stored value, or its default when missing); the fields of the keys after a
// failure are left as they were. The window bounds get the placement rule.
// Throws settings::ConversionError at a colour that is neither a name nor a
// number, leaving settings.stoppedAt at that key: the GUI shows what() in the
// error box and applies the fields of the keys read before it.
//
// The print stream is only read here; the GUI hands a non-empty printSettings to
// the print component, and when that rejects it, reports the error and skips
// the recent files, which come after it.
void readAppSettings(const IniFile& ini, AppSettings& settings, const WorkArea& area);

// FormDestroy's write, in its order: Form, Soft, Editor (FontName and FontStyle
// under the spelling "EDitor"), Outline (no BkColor), Timer (Backup only),
// WordWrap, then the recent files that are set. Every write goes to the file at
// once; the first failure throws IniWriteError ("<path> に書き込めません") and the
// keys after it are not written.
void writeAppSettings(IniFile& ini, const AppSettings& settings);

// The print settings of the print command, and their reading at start.
void storePrintSettings(IniFile& ini, std::string_view stream);
std::string loadPrintSettings(const IniFile& ini);

} // namespace sorvin
