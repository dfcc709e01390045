#pragma once

#include "app/FormEnvironment.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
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
class QTreeWidget;

namespace sorvin {

class StatusPanel;
class TEditor;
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
    // The executable's folder with a trailing separator.
    QString programFolder() const;
    // The settings file: the executable's path with ".ini" as extension.
    QString settingsFilePath() const;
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
    // The print component's settings as last read or stored (empty: design values).
    const std::string& printStream() const { return m_printStream; }
    void setPrintStream(std::string stream) { m_printStream = std::move(stream); }

    // The text of a status panel (0 ... 3).
    QString statusPanelText(int index) const;
    void setStatusPanelText(int index, const QString& text);

    // The headline pane's font colour and background as settings colours (a
    // system colour keeps its identity).
    std::uint32_t outlineFontColor() const { return m_outlineFontColor; }
    void setOutlineFontColor(std::uint32_t color);
    std::uint32_t outlineBkColor() const { return m_outlineBkColor; }
    void setOutlineBkColor(std::uint32_t color);

    // `ViewerOn` and `AutoReturnOff`: 1 while the headline pane is shown, 1 while
    // automatic wrapping is off.
    std::int32_t ViewerOn = 0;
    std::int32_t AutoReturnOff = 0;

    // --- components
    QMenuBar* MainMenu1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QTreeWidget* Outline1 = nullptr;
    TEditor* Editor1 = nullptr;
    QTimer* Timer1 = nullptr;
    QList<QIcon> ImageList1;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;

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

    // The settings as they stand now, as FormDestroy writes them.
    AppSettings currentSettings() const;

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
    // Caption, application title, last folder and Save1 for a document that now has a file.
    void showDocumentFile(const QString& path);

    // FormCreate's and FormDestroy's halves about the settings file (MEditSettings.cpp).
    void readSettings();
    void applySettings(const AppSettings& settings);
    void writeSettings();

    UserDialogs& m_dialogs;
    FormEnvironment m_environment;
    TForm2* m_form2 = nullptr;
    TForm3* m_form3 = nullptr;
    TPasswordDlg* m_passwordDlg = nullptr;

    std::array<StatusPanel*, 4> m_panels{};
    std::vector<ShortcutBinding> m_shortcuts;
    QString m_lastFolder;
    QString m_browserPath;
    QString m_mailerPath;
    std::string m_backupPassword;
    std::string m_printStream;
    std::uint32_t m_outlineFontColor = 0;
    std::uint32_t m_outlineBkColor = 0;
    bool m_destroyed = false;
};

} // namespace sorvin
