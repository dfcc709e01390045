#pragma once

#include "app/CrashRecovery.h"
#include "app/FormEnvironment.h"
#include "app/HeadlinePane.h"
#include "printing/TStringsPrinter.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace sorvin {

class FindDialog;
class StatusPanel;
class TEditor;
class MailCheckPane;
class TForm2;
class TForm3;
class TPasswordDlg;
class UserDialogs;
struct AppSettings;

// The main window: the document, its menus, toolbar, status bar, headline pane
// and editing pane. Components and menu items are public members under their
// given names; every user action is one handler slot, and one handler serves a
// menu item, its toolbar button and its context-menu twin.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window and runs FormCreate. Nothing is shown yet.
    TForm1(UserDialogs& dialogs, FormEnvironment environment, QWidget* parent = nullptr);
    // Runs FormDestroy (once) if it has not run yet.
    ~TForm1() override;

    // The other windows of the program, created after this one.
    void attachWindows(TForm2* form2, TForm3* form3, TPasswordDlg* passwordDlg);
    TForm2* Form2() const { return m_form2; }
    TForm3* Form3() const { return m_form3; }
    TPasswordDlg* PasswordDlg() const { return m_passwordDlg; }

    UserDialogs& dialogs() const { return m_dialogs; }
    const FormEnvironment& environment() const { return m_environment; }
    // The folder of the settings and signature files, with a trailing separator:
    // the executable's, or the user's configuration folder for an installed program.
    QString programFolder() const { return m_environment.files.folder; }
    // The settings file, named after the executable with ".ini" as extension.
    QString settingsFilePath() const { return m_environment.files.settingsFile; }
    QString signatureFilePath() const { return m_environment.files.signatureFile; }
    // The folder of the automatic backups, with a trailing separator.
    QString backupFolder() const { return m_environment.files.backupFolder; }
    QDateTime now() const { return m_environment.clock(); }

    // Runs one command: an exception that escapes it is shown in the standard
    // error box, and the program goes on with the state the command reached.
    void runCommand(const std::function<void()>& command);

    // --- document state
    // The application title: the task-bar text ("新規ファイル" or the file name).
    QString applicationTitle() const;
    void setApplicationTitle(const QString& title);

    // Values shared by the commands (the unit-level variables of the window).
    const QString& lastFolder() const { return m_lastFolder; }
    void setLastFolder(const QString& folder) { m_lastFolder = folder; }
    const QString& browserPath() const { return m_browserPath; }
    void setBrowserPath(const QString& path) { m_browserPath = path; }
    const QString& mailerPath() const { return m_mailerPath; }
    void setMailerPath(const QString& path) { m_mailerPath = path; }
    // The password of the automatic backups (Shift-JIS bytes, as in the settings).
    const std::string& backupPassword() const { return m_backupPassword; }
    // The current file's path; empty for a new text.
    QString documentPath() const;
    // The automatic backup's switch: on starts Timer1 with a fresh ten-minute
    // interval, off stops it (the settings dialog's check box).
    void setAutoBackup(bool on);
    bool autoBackup() const;

    // The text of a status panel (0 ... 3).
    QString statusPanelText(int index) const;
    void setStatusPanelText(int index, const QString& text);

    // The headline pane's font colour and background as settings colours (a
    // system colour keeps its identity).
    std::uint32_t outlineFontColor() const { return m_outlineFontColor; }
    void setOutlineFontColor(std::uint32_t color);
    std::uint32_t outlineBkColor() const { return m_outlineBkColor; }
    void setOutlineBkColor(std::uint32_t color);

    // While the headline scan lets the window work, viewer and document commands
    // are ignored and the window does not close.
    bool headlineScanRunning() const { return m_headlineScanRunning; }

    // `ViewerOn` and `AutoReturnOff`: 1 while the headline pane is shown, 1 while
    // automatic wrapping is off.
    std::int32_t ViewerOn = 0;
    std::int32_t AutoReturnOff = 0;

    // The search of the last find-next press (Shift-JIS text and Find options).
    std::string SearchText;
    std::uint16_t SearchOptions = 0;

    // --- components
    QMenuBar* MainMenu1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    HeadlinePane* Outline1 = nullptr;
    TEditor* Editor1 = nullptr;
    QTimer* Timer1 = nullptr;
    printing::TStringsPrinter StringsPrinter1;
    QList<QIcon> ImageList1;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    FindDialog* FindDialog1 = nullptr;

    // Toolbar, left to right; the separators are spacers of their width.
    QWidget* ToolButton18 = nullptr;
    QToolButton* ToolButtonNew = nullptr;
    QToolButton* ToolButtonOpen = nullptr;
    QToolButton* ToolButtonSave = nullptr;
    QWidget* ToolButton11 = nullptr;
    QToolButton* ToolButtonUndo = nullptr;
    QToolButton* ToolButtonCopy = nullptr;
    QToolButton* ToolButtonCut = nullptr;
    QToolButton* ToolButtonPaste = nullptr;
    QWidget* ToolButton12 = nullptr;
    QToolButton* ToolButtonSerach = nullptr;
    QWidget* ToolButton13 = nullptr;
    QToolButton* ToolButtonBrawser = nullptr;
    QToolButton* ToolButtonMail = nullptr;
    QWidget* ToolButton14 = nullptr;
    QToolButton* ToolButtonViewer = nullptr;
    QWidget* ToolButton15 = nullptr;
    QToolButton* ToolButtonSetting = nullptr;

    // Main menu.
    QMenu* File1 = nullptr;
    QAction* New1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* SaveAs1 = nullptr;
    QAction* Print1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* N17 = nullptr;
    QAction* PlusOne = nullptr;
    QAction* N2 = nullptr;
    QAction* SecretOpen = nullptr;
    QAction* SecretSave = nullptr;
    QAction* N1 = nullptr;
    QAction* SaveWrapped = nullptr;
    QAction* SaveJis = nullptr;
    std::array<QAction*, 5> RecentFileMenu{}; // RecentFile1Menu ... RecentFile5Menu
    QAction* RecentFile1Menu = nullptr;
    QAction* RecentFile2Menu = nullptr;
    QAction* RecentFile3Menu = nullptr;
    QAction* RecentFile4Menu = nullptr;
    QAction* RecentFile5Menu = nullptr;
    QMenu* Edit1 = nullptr;
    QAction* mnuUndo = nullptr;
    QAction* mnuRedo = nullptr;
    QAction* N3 = nullptr;
    QAction* mnuCut = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuPaste = nullptr;
    QAction* mnuDelete = nullptr;
    QAction* mnuSelectAll1 = nullptr;
    QAction* N4 = nullptr;
    QAction* AutoReturnF = nullptr;
    QAction* N7 = nullptr;
    QAction* mnuGetDay = nullptr;
    QAction* mnuGetDateTime = nullptr;
    QAction* Sigh = nullptr;
    QAction* N13 = nullptr;
    QAction* CountChar2 = nullptr;
    QAction* SelCountChar = nullptr;
    QAction* PreSendCheck = nullptr;
    QAction* CopyWrapped = nullptr;
    QAction* N6 = nullptr;
    QAction* FontChange1 = nullptr;
    QAction* N9 = nullptr;
    QAction* DelRt = nullptr;
    QAction* Find1 = nullptr;
    QMenu* SSoftl = nullptr;
    QAction* SMail = nullptr;
    QAction* SBrowser = nullptr;
    QAction* Viewer = nullptr;
    QAction* Setting = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Help = nullptr;

    // The window's context menu.
    QAction* ReViewer1 = nullptr;
    QAction* N19 = nullptr;
    QAction* FontSet = nullptr;
    QAction* N10 = nullptr;
    QAction* D1 = nullptr;

    // The editing pane's context menu.
    QAction* Undo1 = nullptr;
    QAction* Repeat1 = nullptr;
    QAction* N5 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* SelectDel = nullptr;
    QAction* SelectAll = nullptr;
    QAction* N15 = nullptr;
    QAction* jumpH = nullptr;
    QAction* jumpC = nullptr;
    QAction* jumpE = nullptr;
    QAction* N8 = nullptr;
    QAction* ViewONOFF1 = nullptr;
    QAction* N14 = nullptr;
    QAction* AutoReturnF2 = nullptr;
    QAction* N12 = nullptr;
    QAction* PasteDay = nullptr;
    QAction* PasteDayTime = nullptr;
    QAction* popmnusigh = nullptr;
    QAction* N11 = nullptr;
    QAction* CountChar = nullptr;
    QAction* SelectChrCount = nullptr;
    QAction* PreSendCheckPopup = nullptr;
    QAction* N16 = nullptr;
    QAction* SetFont = nullptr;

public slots:
    // --- window (MEdit.cpp)
    void FormCreate();
    void FormClose(QCloseEvent* event);
    void FormDestroy();
    void FormResize();
    void Splitter1Moved();
    void Exit1Click();
    void Edit1Click();
    void PopupMenu2Popup();
    void PlusOneClick();

    // --- caret status and wrap control (MEditStatus.cpp)
    void Editor1CaretMoved();
    void Editor1Change();
    void AutoReturnFClick();
    void AutoReturnF2Click();
    void ColReform();

    // --- plain-text documents and recent files (documents/DocumentCommands.cpp)
    void New1Click();
    void Open1Click();
    void Save1Click();
    void SaveAs1Click();
    void RecentFile1MenuClick(QObject* Sender);
    void RegistFileNameToHistory(const QString& path);

    // --- encrypted files and the automatic backup (CryptoCommands.cpp)
    void SecretOpenClick();
    void SecretSaveClick();
    void Timer1Timer();

    // --- headline viewer (ViewerCommands.cpp)
    void ViewerClick();
    void ReViewer1Click();
    void Outline1Click();
    void DisposeOutlinedata();
    void DelRtClick();
    void FontSetClick();

    // --- search, insertions, counts, jumps, launching (AidsCommands.cpp)
    void Find1Click();
    void FindDialog1Find();
    bool Search();
    void mnuUndoClick();
    void mnuRedoClick();
    void mnuCutClick();
    void mnuCopyClick();
    void mnuPasteClick();
    void mnuDeleteClick();
    void mnuSelectAll1Click();
    void mnuGetDayClick();
    void mnuGetDateTimeClick();
    void SighClick();
    void CountCharClick();
    void SelCountCharClick();
    void jumpHClick();
    void jumpCClick();
    void jumpEClick();
    void FontChange1Click();
    void SMailClick();
    void SBrowserClick();
    void Editor1DblClick();

    // Marks this run, and when an earlier run ended without a clean exit and left
    // backups, offers to open one (CrashRecovery.cpp's marker; CryptoCommands.cpp).
    void offerCrashRecovery();

    // --- the pre-send check, copies as sent, ISO-2022-JP (MailCheckCommands.cpp)
    void PreSendCheckClick();
    void CopyWrappedClick();
    void SaveWrappedClick();
    void SaveJisClick();

    // --- dialogs and printing (dialogs/DialogCommands.cpp)
    void SettingClick();
    void HelpClick();
    void Print1Click();

public:
    // The unsaved-changes prompt of every command that replaces or closes the
    // text: GoOn without changes or after "No"; Stop after "Cancel"; SavedAs after
    // "Yes", which has run Save As (completed or not) and ends the asking command.
    enum class SavePrompt { GoOn, Stop, SavedAs };
    SavePrompt askToSaveChanges();

    // The text searches of the main window (the engine's, under the window's names).
    std::size_t AnsiSearch(std::string_view pattern, std::string_view text,
                           std::int64_t startPos) const;
    std::vector<std::size_t> SearchPos(std::string_view text, std::string_view pattern) const;

    // The pre-send check's pane, made on first use.
    MailCheckPane& mailCheckPane();

    // The settings as they stand now, as FormDestroy writes them.
    AppSettings currentSettings() const;

    // A file named on the command line, opened as the open command opens the file
    // chosen in its dialog; a name with the encrypted extension goes through the
    // encrypted open with its password dialog.
    void openFromCommandLine(const QString& path);
    // Starts one more instance of this program with `arguments`, not waiting for it.
    void startAnotherInstance(const QStringList& arguments);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ShortcutBinding {
        QKeySequence key;
        QAction* mainItem = nullptr;  // in the main menu, or null
        QAction* popupItem = nullptr; // in PopupMenu2, or null
    };

    void buildComponents();
    void buildToolBar();
    void buildMenus();
    void buildPopupMenus();
    void buildShortcuts();
    QAction* addItem(QMenu* menu, const char* name, const QString& caption,
                     const QKeySequence& shortcut, void (TForm1::*handler)());
    QAction* addSeparator(QMenu* menu, const char* name);
    QToolButton* addToolButton(const char* name, const QString& hint, int picture,
                               void (TForm1::*handler)());
    QWidget* addToolSeparator(const char* name, int width);
    void connectCommand(QAction* action, void (TForm1::*handler)());
    void runShortcut(const ShortcutBinding& binding);
    bool isProgramShortcut(const QKeyEvent& event) const;
    void wheelScroll(const QWheelEvent& event);

    // The document's file on disk (documents/DocumentCommands.cpp). A failed load
    // or write throws and leaves the text and the document state as they were.
    void loadDocument(const QString& path);
    // The prompt as Open and the recent files use it: true when they may go on.
    bool mayReplaceDocument();
    void writeDocument(const QString& path);
    // The open command's steps after its dialog: load, document state, history,
    // headline pane and wrap width.
    void openPlainFile(const QString& path);
    // The encrypted open's steps after its file dialog: password, decryption,
    // load, encryption again (CryptoCommands.cpp).
    // With `knownPassword` (the backup's) no password is asked.
    void openEncryptedFile(const QString& path,
                           std::optional<std::string_view> knownPassword = std::nullopt);
    // Caption, application title, last folder and Save1 for a document that now has a file.
    void showDocumentFile(const QString& path);

    // A text just loaded that is ISO-2022-JP becomes Shift-JIS, as every text is here.
    void convertIso2022JpText();
    // The file of an export (a copy as sent, ISO-2022-JP), or nothing when cancelled.
    std::optional<QString> askExportFile(const QString& title);
    // Fills the headline pane from the text (ViewerCommands.cpp).
    void scanIntoOutline();

    // FormCreate's and FormDestroy's halves about the settings file (MEditSettings.cpp).
    void readSettings();
    // Returns the message of a print-settings stream that could not be read.
    std::optional<QString> applySettings(const AppSettings& settings);
    void writeSettings();

    UserDialogs& m_dialogs;
    FormEnvironment m_environment;
    TForm2* m_form2 = nullptr;
    TForm3* m_form3 = nullptr;
    TPasswordDlg* m_passwordDlg = nullptr;
    MailCheckPane* m_mailCheckPane = nullptr;
    RunMarker m_runMarker;

    std::array<StatusPanel*, 4> m_panels{};
    std::vector<ShortcutBinding> m_shortcuts;
    QString m_lastFolder;
    QString m_browserPath;
    QString m_mailerPath;
    std::string m_backupPassword;
    std::uint32_t m_outlineFontColor = 0;
    std::uint32_t m_outlineBkColor = 0;
    bool m_destroyed = false;
    bool m_headlineScanRunning = false;
    bool m_headlineScanDropped = false; // the viewer was closed under the running scan
};

} // namespace sorvin
