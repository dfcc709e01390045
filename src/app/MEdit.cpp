/*
 * Builds the main window and wires every user action to its handler. The constructor creates the
 * widgets, toolbar, menus, context menus and window-level shortcuts, then runs FormCreate.
 * Signals, shortcuts and events all reach their handlers through runCommand, so an escaping
 * exception becomes an error box instead of leaving the event loop. addItem records each menu key
 * in m_shortcuts, and buildShortcuts turns that list into QShortcuts. runShortcut then decides per
 * key press whether the editing pane's context-menu item or the main-menu item runs. An event
 * filter on the editor gives those keys priority over the control and scrolls one row per wheel
 * message; FormDestroy runs at most once.
 */
#include "app/MEdit.h"

#include "aids/TextSearch.h"
#include "app/FindDialog.h"
#include "app/StatusPanel.h"
#include "app/ToolbarImages.h"
#include "app/UserDialogs.h"
#include "editor/widget/FontSubstitutions.h"
#include "editor/widget/TEditor.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace sorvin {

namespace {

// Widths handed to the four status panels. buildComponents indexes this array and m_panels with
// the same counter, so its length must match m_panels' four slots.
constexpr int kPanelWidths[4] = {100, 80, 100, 200};
// In milliseconds, as QTimer::setInterval takes it: 600000 ms is 600 s.
constexpr int kBackupInterval = 600000; // ten minutes

} // namespace

TForm1::TForm1(UserDialogs& dialogs, FormEnvironment environment, QWidget* parent)
    : QMainWindow(parent), m_dialogs(dialogs), m_environment(std::move(environment)),
      // The markers of the runs live beside the backups they vouch for.
      m_runMarker(m_environment.files.backupFolder + QStringLiteral(".runs/")) {
    registerFontSubstitutions();
    setObjectName(QStringLiteral("Form1"));
    setWindowIcon(makeProgramIcon());
    QFont formFont(QStringLiteral("ＭＳ Ｐゴシック"));
    formFont.setPixelSize(16);
    setFont(formFont);
    resize(871, 561); // design size, replaced by the placement rule

    // The order matters. buildComponents creates MainMenu1, ToolBar1, ImageList1 and Editor1,
    // which the toolbar, menu and popup builders use. buildShortcuts needs the list that every
    // earlier addItem call filled.
    buildComponents();
    buildToolBar();
    buildMenus();
    buildPopupMenus();
    buildShortcuts();
    // Menus and the status bar speak in the desktop's font, not the form's.
    const QFont systemFont = QApplication::font();
    // Every widget in this list is created by the build steps above, so this loop must stay after
    // them.
    for (QWidget* w : std::initializer_list<QWidget*>{MainMenu1, StatusBar1, PopupMenu1, PopupMenu2,
                                                      File1, Edit1, SSoftl, Help1})
        w->setFont(systemFont);

    // FormCreate goes through runCommand, so a failure while starting up shows an error box. The
    // constructor still completes, with whatever state FormCreate reached.
    runCommand([this] { FormCreate(); });
}

// FormDestroy guards itself with m_destroyed, so this call does nothing if it already ran.
TForm1::~TForm1() {
    FormDestroy();
}

void TForm1::attachWindows(TForm2* form2, TForm3* form3, TPasswordDlg* passwordDlg) {
    m_form2 = form2;
    m_form3 = form3;
    m_passwordDlg = passwordDlg;
}

// An exception deriving from std::exception is shown with its what() text read as UTF-8; any other
// exception gets a fixed message. Nothing is rethrown and nothing is rolled back.
void TForm1::runCommand(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& e) {
        m_dialogs.errorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        m_dialogs.errorBox(QStringLiteral("不明なエラーが発生しました"));
    }
}

QString TForm1::applicationTitle() const {
    return windowIconText();
}

// The icon text is what the desktop shows for the program's taskbar entry and
// icon. Not the application display name: Qt appends that to the title of
// every window, and the caption must stay the path exactly.
void TForm1::setApplicationTitle(const QString& title) {
    setWindowIconText(title);
}

QString TForm1::statusPanelText(int index) const {
    // at() throws std::out_of_range for an index outside 0..3. A negative index becomes a huge
    // size_t after the cast, so it throws too, and runCommand reports it.
    return m_panels.at(static_cast<std::size_t>(index))->text();
}

void TForm1::setStatusPanelText(int index, const QString& text) {
    m_panels.at(static_cast<std::size_t>(index))->setText(text);
}

// --- construction

void TForm1::buildComponents() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setFixedHeight(28);
    // Hiding the toggle action keeps the toolbar from being switched off through its show/hide
    // entry.
    ToolBar1->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(26);
    // Panels are named Panel0 to Panel3 and added left to right. The panel at index i takes width
    // kPanelWidths[i], for example 100 for panel 0 and 200 for panel 3.
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        auto* panel = new StatusPanel(kPanelWidths[i], StatusBar1);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        StatusBar1->addWidget(panel);
        m_panels[i] = panel;
    }
    setStatusBar(StatusBar1);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(8);
    Splitter1->setChildrenCollapsible(false);

    // The pane and the editor are created as children of the splitter. The explicit addWidget
    // calls below fix their order as index 0 and 1, which the stretch factors and sizes rely on.
    Outline1 = new HeadlinePane(Splitter1);
    Outline1->setObjectName(QStringLiteral("Outline1"));
    Outline1->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Design values, replaced by the settings file.
    setOutlineFontColor(0x80000008); // clWindowText
    setOutlineBkColor(0x00E1FFFF);   // pale yellow
    QFont outlineFont(QStringLiteral("ＭＳ ゴシック"));
    outlineFont.setPointSize(12);
    Outline1->setFont(outlineFont);

    Editor1 = new TEditor(Splitter1);
    Editor1->setObjectName(QStringLiteral("Editor1"));

    Splitter1->addWidget(Outline1);
    Splitter1->addWidget(Editor1);
    // With stretch 0 against 1, all the extra width from a window resize goes to the editor, and
    // the pane keeps its width.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({201, 662});
    // The pane stays hidden until the viewer is switched on. FormCreate hides it again and sets
    // ViewerOn to 0.
    Outline1->hide();
    setCentralWidget(Splitter1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Only the interval is set here; nothing in this constructor starts the timer.
    Timer1->setInterval(kBackupInterval);

    // Must come before buildToolBar, which takes each button's icon from this list by index.
    ImageList1 = makeToolbarImages();

    FindDialog1 = new FindDialog(this);
    connect(FindDialog1, &FindDialog::findNext, this,
            [this] { runCommand([this] { FindDialog1Find(); }); });

    // Each connection below wraps its handler in runCommand, so a throwing handler shows an error
    // box instead of escaping into the event loop.
    connect(Timer1, &QTimer::timeout, this, [this] { runCommand([this] { Timer1Timer(); }); });
    connect(Splitter1, &QSplitter::splitterMoved, this,
            [this] { runCommand([this] { Splitter1Moved(); }); });
    // A click on a node, or Enter on the current one, jumps to it.
    connect(Outline1, &HeadlinePane::clicked, this,
            [this] { runCommand([this] { Outline1Click(); }); });
    connect(Outline1, &HeadlinePane::activated, this,
            [this] { runCommand([this] { Outline1Click(); }); });
    connect(Editor1, &TEditor::OnCaretMoved, this,
            [this] { runCommand([this] { Editor1CaretMoved(); }); });
    connect(Editor1, &TEditor::OnChange, this, [this] { runCommand([this] { Editor1Change(); }); });
    connect(Editor1, &TEditor::OnDblClick, this,
            [this] { runCommand([this] { Editor1DblClick(); }); });

    // The window's own shortcuts come before the control's keys, and the wheel
    // follows the window's one-row rule wherever it turns over the pane.
    Editor1->installEventFilter(this);
    Editor1->viewport()->installEventFilter(this);
    Editor1->verticalScrollBar()->installEventFilter(this);
    Editor1->horizontalScrollBar()->installEventFilter(this);
}

// The handler is captured as a member-function pointer and called on this window. The triggered
// signal's checked argument is ignored.
void TForm1::connectCommand(QAction* action, void (TForm1::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, handler] { runCommand([this, handler] { (this->*handler)(); }); });
}

// Creates one menu item, optionally connects it to a handler, and records its key for the
// window-level shortcut dispatch.
QAction* TForm1::addItem(QMenu* menu, const char* name, const QString& caption,
                         const QKeySequence& shortcut, void (TForm1::*handler)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty()) {
        // Shown in the menu; the key itself is dispatched by the window (runShortcut),
        // so that the pane's context menu comes first while the pane has the focus.
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WidgetShortcut);
        // The test compares against the PopupMenu2 pointer as it stands now. While buildMenus
        // runs, PopupMenu2 is still null, so a main-menu item added with a null menu must carry no
        // shortcut, or it would be filed as a popup item.
        const bool popup = menu == PopupMenu2;
        // Items sharing a key share one binding. For example, Ctrl+U from mnuUndo (main) and Undo1
        // (popup) end up as one entry holding both. A second item of the same kind with the same
        // key replaces the first in its slot.
        auto it = std::find_if(m_shortcuts.begin(), m_shortcuts.end(),
                               [&](const ShortcutBinding& b) { return b.key == shortcut; });
        if (it == m_shortcuts.end())
            it = m_shortcuts.insert(m_shortcuts.end(), ShortcutBinding{shortcut, nullptr, nullptr});
        (popup ? it->popupItem : it->mainItem) = action;
    }
    // A null menu puts the item straight on the menu bar as a top-level command, as Find1, Viewer
    // and Setting are.
    if (menu)
        menu->addAction(action);
    else
        MainMenu1->addAction(action);
    // Items built without a handler, such as the recent-file entries, are connected by their
    // caller.
    if (handler)
        connectCommand(action, handler);
    return action;
}

// Unlike addItem, this needs a non-null menu.
QAction* TForm1::addSeparator(QMenu* menu, const char* name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

QToolButton* TForm1::addToolButton(const char* name, const QString& hint, int picture,
                                   void (TForm1::*handler)()) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(QLatin1String(name));
    // QList::value returns an empty icon for an index outside the list, so a bad picture number
    // gives a blank button instead of a crash.
    button->setIcon(ImageList1.value(picture));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // Without focus, a click leaves the keyboard focus where it was, for example on the editing
    // pane. runShortcut uses that focus to choose the popup item.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(33, 24);
    connect(button, &QToolButton::clicked, this,
            [this, handler] { runCommand([this, handler] { (this->*handler)(); }); });
    ToolBar1->addWidget(button);
    return button;
}

// A sunken vertical line of the given width that only spaces the buttons apart.
QWidget* TForm1::addToolSeparator(const char* name, int width) {
    auto* separator = new QFrame(ToolBar1);
    separator->setObjectName(QLatin1String(name));
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setFixedSize(width, 20);
    ToolBar1->addWidget(separator);
    return separator;
}

// Buttons appear in call order, and the picture numbers 0 to 11 take the images in that same
// order.
void TForm1::buildToolBar() {
    ToolButton18 = addToolSeparator("ToolButton18", 9);
    ToolButtonNew = addToolButton("ToolButtonNew", QStringLiteral("新規"), 0, &TForm1::New1Click);
    ToolButtonOpen =
        addToolButton("ToolButtonOpen", QStringLiteral("開く"), 1, &TForm1::Open1Click);
    ToolButtonSave =
        addToolButton("ToolButtonSave", QStringLiteral("上書き保存"), 2, &TForm1::Save1Click);
    ToolButton11 = addToolSeparator("ToolButton11", 8);
    ToolButtonUndo =
        addToolButton("ToolButtonUndo", QStringLiteral("元に戻す"), 3, &TForm1::mnuUndoClick);
    ToolButtonCopy =
        addToolButton("ToolButtonCopy", QStringLiteral("コピー"), 4, &TForm1::mnuCopyClick);
    ToolButtonCut =
        addToolButton("ToolButtonCut", QStringLiteral("切り抜き"), 5, &TForm1::mnuCutClick);
    ToolButtonPaste =
        addToolButton("ToolButtonPaste", QStringLiteral("貼り付け"), 6, &TForm1::mnuPasteClick);
    ToolButton12 = addToolSeparator("ToolButton12", 8);
    ToolButtonSerach =
        addToolButton("ToolButtonSerach", QStringLiteral("検索"), 7, &TForm1::Find1Click);
    ToolButton13 = addToolSeparator("ToolButton13", 8);
    ToolButtonBrawser =
        addToolButton("ToolButtonBrawser", QStringLiteral("ﾌﾞﾗｳｻﾞ起動"), 8, &TForm1::SBrowserClick);
    ToolButtonMail =
        addToolButton("ToolButtonMail", QStringLiteral("ﾒｰﾙｿﾌﾄ起動"), 9, &TForm1::SMailClick);
    ToolButton14 = addToolSeparator("ToolButton14", 8);
    ToolButtonViewer =
        addToolButton("ToolButtonViewer", QStringLiteral("ﾋﾞｭｰﾜｰON/OFF"), 10, &TForm1::ViewerClick);
    ToolButton15 = addToolSeparator("ToolButton15", 8);
    ToolButtonSetting =
        addToolButton("ToolButtonSetting", QStringLiteral("各種設定"), 11, &TForm1::SettingClick);
}

void TForm1::buildMenus() {
    const QKeySequence none;
    // Naming the menu's own action too means a lookup by name finds the menu-bar entry as well as
    // the menu.
    auto submenu = [this](const char* name, const QString& caption) {
        auto* menu = new QMenu(caption, this);
        menu->setObjectName(QLatin1String(name));
        menu->menuAction()->setObjectName(QLatin1String(name));
        MainMenu1->addMenu(menu);
        return menu;
    };

    File1 = submenu("File1", QStringLiteral("ファイル(&F)"));
    New1 = addItem(File1, "New1", QStringLiteral("新規(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N),
                   &TForm1::New1Click);
    Open1 = addItem(File1, "Open1", QStringLiteral("開く(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O),
                    &TForm1::Open1Click);
    Save1 = addItem(File1, "Save1", QStringLiteral("上書き保存(&S)"),
                    QKeySequence(Qt::CTRL | Qt::Key_S), &TForm1::Save1Click);
    SaveAs1 = addItem(File1, "SaveAs1", QStringLiteral("名前を付けて保存(&A)"), none,
                      &TForm1::SaveAs1Click);
    SaveWrapped = addItem(File1, "SaveWrapped", QStringLiteral("折り返し位置で改行して保存"), none,
                          &TForm1::SaveWrappedClick);
    SaveJis = addItem(File1, "SaveJis", QStringLiteral("JIS (ISO-2022-JP) で保存"), none,
                      &TForm1::SaveJisClick);
    // The print caption ends in a blank.
    Print1 = addItem(File1, "Print1", QStringLiteral("印刷 "), none, &TForm1::Print1Click);
    Exit1 = addItem(File1, "Exit1", QStringLiteral("終了(&Q)"), none, &TForm1::Exit1Click);
    N17 = addSeparator(File1, "N17");
    PlusOne =
        addItem(File1, "PlusOne", QStringLiteral("もうひとつ起動"), none, &TForm1::PlusOneClick);
    N2 = addSeparator(File1, "N2");
    SecretOpen = addItem(File1, "SecretOpen", QStringLiteral("暗号ﾌｧｲﾙ開く(&Y)"), none,
                         &TForm1::SecretOpenClick);
    SecretSave = addItem(File1, "SecretSave", QStringLiteral("暗号化保存(&X)"), none,
                         &TForm1::SecretSaveClick);
    N1 = addSeparator(File1, "N1");
    // The five items are named RecentFile1Menu to RecentFile5Menu (i + 1). They stay hidden until
    // a path is put into them.
    for (std::size_t i = 0; i < RecentFileMenu.size(); ++i) {
        const QByteArray name = "RecentFile" + QByteArray::number(qsizetype(i + 1)) + "Menu";
        QAction* item = addItem(File1, name.constData(), QString(), none, nullptr);
        item->setVisible(false);
        // The handler receives the item itself, so one handler serves all five entries.
        connect(item, &QAction::triggered, this,
                [this, item] { runCommand([this, item] { RecentFile1MenuClick(item); }); });
        RecentFileMenu[i] = item;
    }
    // These named copies read indices 0 to 4, so RecentFileMenu must keep at least five entries.
    RecentFile1Menu = RecentFileMenu[0];
    RecentFile2Menu = RecentFileMenu[1];
    RecentFile3Menu = RecentFileMenu[2];
    RecentFile4Menu = RecentFileMenu[3];
    RecentFile5Menu = RecentFileMenu[4];

    Edit1 = submenu("Edit1", QStringLiteral("編集(&E)"));
    // Opening the Edit menu refreshes Undo and Redo. runShortcut calls the same handler before
    // triggering an Edit-menu key.
    connect(Edit1, &QMenu::aboutToShow, this, [this] { runCommand([this] { Edit1Click(); }); });
    mnuUndo = addItem(Edit1, "mnuUndo", QStringLiteral("元に戻す(&U)"),
                      QKeySequence(Qt::CTRL | Qt::Key_U), &TForm1::mnuUndoClick);
    mnuRedo = addItem(Edit1, "mnuRedo", QStringLiteral("やり直し(&R)"),
                      QKeySequence(Qt::CTRL | Qt::Key_R), &TForm1::mnuRedoClick);
    N3 = addSeparator(Edit1, "N3");
    mnuCut = addItem(Edit1, "mnuCut", QStringLiteral("切り取り(&X)"),
                     QKeySequence(Qt::CTRL | Qt::Key_X), &TForm1::mnuCutClick);
    mnuCopy = addItem(Edit1, "mnuCopy", QStringLiteral("コピー(&C)"),
                      QKeySequence(Qt::CTRL | Qt::Key_C), &TForm1::mnuCopyClick);
    mnuPaste = addItem(Edit1, "mnuPaste", QStringLiteral("貼り付け(&P)"),
                       QKeySequence(Qt::CTRL | Qt::Key_P), &TForm1::mnuPasteClick);
    mnuDelete = addItem(Edit1, "mnuDelete", QStringLiteral("選択部分文字削除(&D)"), none,
                        &TForm1::mnuDeleteClick);
    mnuSelectAll1 = addItem(Edit1, "mnuSelectAll1", QStringLiteral("すべてを選択(&A)"),
                            QKeySequence(Qt::CTRL | Qt::Key_A), &TForm1::mnuSelectAll1Click);
    N4 = addSeparator(Edit1, "N4");
    AutoReturnF = addItem(Edit1, "AutoReturnF", QStringLiteral("自動桁折り返しON"), none,
                          &TForm1::AutoReturnFClick);
    N7 = addSeparator(Edit1, "N7");
    mnuGetDay = addItem(Edit1, "mnuGetDay", QStringLiteral("日付の貼り付け(&D)"), none,
                        &TForm1::mnuGetDayClick);
    mnuGetDateTime = addItem(Edit1, "mnuGetDateTime", QStringLiteral("日時の貼り付け(&T)"), none,
                             &TForm1::mnuGetDateTimeClick);
    Sigh = addItem(Edit1, "Sigh", QStringLiteral("署名の貼り付け(&S)"), none, &TForm1::SighClick);
    N13 = addSeparator(Edit1, "N13");
    CountChar2 =
        addItem(Edit1, "CountChar2", QStringLiteral("総文字数算出"), none, &TForm1::CountCharClick);
    SelCountChar = addItem(Edit1, "SelCountChar", QStringLiteral("選択部分文字数算出"), none,
                           &TForm1::SelCountCharClick);
    PreSendCheck = addItem(Edit1, "PreSendCheck", QStringLiteral("送信前チェック"),
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K),
                           &TForm1::PreSendCheckClick);
    CopyWrapped = addItem(Edit1, "CopyWrapped", QStringLiteral("折り返し位置で改行してコピー"), none,
                          &TForm1::CopyWrappedClick);
    N6 = addSeparator(Edit1, "N6");
    FontChange1 = addItem(Edit1, "FontChange1", QStringLiteral("フォントの設定(&F)"), none,
                          &TForm1::FontChange1Click);
    N9 = addSeparator(Edit1, "N9");
    DelRt = addItem(Edit1, "DelRt", QStringLiteral("ﾋﾞｭｰﾜｰ用改行削除"), none, &TForm1::DelRtClick);

    Find1 = addItem(nullptr, "Find1", QStringLiteral("検索(&S)"), none, &TForm1::Find1Click);

    SSoftl = submenu("SSoftl", QStringLiteral("ソフト起動(&A)"));
    SMail =
        addItem(SSoftl, "SMail", QStringLiteral("メールソフト起動(&M)"), none, &TForm1::SMailClick);
    SBrowser = addItem(SSoftl, "SBrowser", QStringLiteral("ブラウザ起動(&B)"), none,
                       &TForm1::SBrowserClick);

    Viewer =
        addItem(nullptr, "Viewer", QStringLiteral("ﾋﾞｭｰﾜｰON/OFF(&V)"), none, &TForm1::ViewerClick);
    Setting =
        addItem(nullptr, "Setting", QStringLiteral("各種設定(&P)"), none, &TForm1::SettingClick);

    Help1 = submenu("Help1", QStringLiteral("ヘルプ(&H)"));
    Help = addItem(Help1, "Help", QStringLiteral("ヘルプ(&H)"), none, &TForm1::HelpClick);
}

// PopupMenu1 is the window's own context menu. PopupMenu2 is handed to the editor at the end, once
// all its items exist.
void TForm1::buildPopupMenus() {
    const QKeySequence none;

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ReViewer1 = addItem(PopupMenu1, "ReViewer1", QStringLiteral("ﾋﾞｭｰﾜｰ再表示(&R)"), none,
                        &TForm1::ReViewer1Click);
    N19 = addSeparator(PopupMenu1, "N19");
    FontSet = addItem(PopupMenu1, "FontSet", QStringLiteral("フォントの設定"), none,
                      &TForm1::FontSetClick);
    N10 = addSeparator(PopupMenu1, "N10");
    D1 = addItem(PopupMenu1, "D1", QStringLiteral("ﾋﾞｭｰﾜｰ用改行削除(&D)"), none,
                 &TForm1::DelRtClick);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Opening PopupMenu2 refreshes Undo1 and Repeat1. runShortcut calls the same handler before a
    // popup key runs.
    connect(PopupMenu2, &QMenu::aboutToShow, this,
            [this] { runCommand([this] { PopupMenu2Popup(); }); });
    QMenu* m = PopupMenu2;
    Undo1 = addItem(m, "Undo1", QStringLiteral("元に戻す(&U)"), QKeySequence(Qt::CTRL | Qt::Key_U),
                    &TForm1::mnuUndoClick);
    Repeat1 = addItem(m, "Repeat1", QStringLiteral("やり直し(&R)"),
                      QKeySequence(Qt::CTRL | Qt::Key_R), &TForm1::mnuRedoClick);
    N5 = addSeparator(m, "N5");
    Cut1 = addItem(m, "Cut1", QStringLiteral("切り取り(&X)"), QKeySequence(Qt::CTRL | Qt::Key_X),
                   &TForm1::mnuCutClick);
    Copy1 = addItem(m, "Copy1", QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C),
                    &TForm1::mnuCopyClick);
    Paste1 = addItem(m, "Paste1", QStringLiteral("貼り付け(&P)"),
                     QKeySequence(Qt::CTRL | Qt::Key_P), &TForm1::mnuPasteClick);
    SelectDel = addItem(m, "SelectDel", QStringLiteral("選択部分文字削除(&D)"), none,
                        &TForm1::mnuDeleteClick);
    SelectAll = addItem(m, "SelectAll", QStringLiteral("すべてを選択(&A)"),
                        QKeySequence(Qt::CTRL | Qt::Key_A), &TForm1::mnuSelectAll1Click);
    N15 = addSeparator(m, "N15");
    jumpH = addItem(m, "jumpH", QStringLiteral("文頭へ移動"), QKeySequence(Qt::CTRL | Qt::Key_Home),
                    &TForm1::jumpHClick);
    jumpC = addItem(m, "jumpC", QStringLiteral("真ん中あたりへ"), none, &TForm1::jumpCClick);
    jumpE = addItem(m, "jumpE", QStringLiteral("文末へ移動"), QKeySequence(Qt::CTRL | Qt::Key_End),
                    &TForm1::jumpEClick);
    N8 = addSeparator(m, "N8");
    ViewONOFF1 = addItem(m, "ViewONOFF1", QStringLiteral("ﾋﾞｭｰﾜｰON/OFF(&V)"),
                         QKeySequence(Qt::CTRL | Qt::Key_V), &TForm1::ViewerClick);
    N14 = addSeparator(m, "N14");
    AutoReturnF2 = addItem(m, "AutoReturnF2", QStringLiteral("自動桁折り返しON"), none,
                           &TForm1::AutoReturnF2Click);
    N12 = addSeparator(m, "N12");
    PasteDay =
        addItem(m, "PasteDay", QStringLiteral("日付の貼り付け"), none, &TForm1::mnuGetDayClick);
    PasteDayTime = addItem(m, "PasteDayTime", QStringLiteral("日時の貼り付け"), none,
                           &TForm1::mnuGetDateTimeClick);
    popmnusigh =
        addItem(m, "popmnusigh", QStringLiteral("署名の貼り付け(&S)"), none, &TForm1::SighClick);
    N11 = addSeparator(m, "N11");
    CountChar =
        addItem(m, "CountChar", QStringLiteral("総文字数算出"), none, &TForm1::CountCharClick);
    SelectChrCount = addItem(m, "SelectChrCount", QStringLiteral("選択部分文字数算出"), none,
                             &TForm1::SelCountCharClick);
    PreSendCheckPopup = addItem(m, "PreSendCheckPopup", QStringLiteral("送信前チェック"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K),
                                &TForm1::PreSendCheckClick);
    N16 = addSeparator(m, "N16");
    SetFont =
        addItem(m, "SetFont", QStringLiteral("フォントの設定"), none, &TForm1::FontChange1Click);

    Editor1->SetPopupMenu(PopupMenu2);
}

// One QShortcut per distinct key, active anywhere in the window. The lambda captures the index
// rather than a reference, so it stays valid if m_shortcuts reallocates.
void TForm1::buildShortcuts() {
    for (std::size_t i = 0; i < m_shortcuts.size(); ++i) {
        auto* shortcut = new QShortcut(m_shortcuts[i].key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, i] { runCommand([this, i] { runShortcut(m_shortcuts[i]); }); });
    }
}

// A key of the menus: while the editing pane has the focus its context menu's
// item comes first, otherwise the main menu's. As when the menu is opened, the
// menu's opening handler first brings the item's enabled state up to date; a
// disabled item does nothing.
void TForm1::runShortcut(const ShortcutBinding& binding) {
    QAction* item = nullptr;
    const QWidget* focus = QApplication::focusWidget();
    const bool paneFocused = focus && (focus == Editor1 || Editor1->isAncestorOf(focus));
    // Example: Ctrl+U with the editor focused refreshes and triggers Undo1. With the headline pane
    // focused it refreshes and triggers mnuUndo. Ctrl+Home has no main-menu item, so away from the
    // editor it does nothing.
    if (binding.popupItem && paneFocused) {
        PopupMenu2Popup();
        item = binding.popupItem;
    } else if (binding.mainItem) {
        // Only Edit-menu items have enablement that Edit1Click refreshes, so File keys such as
        // Ctrl+S skip the call.
        if (Edit1->actions().contains(binding.mainItem))
            Edit1Click();
        item = binding.mainItem;
    }
    if (item && item->isEnabled())
        item->trigger();
}

bool TForm1::isProgramShortcut(const QKeyEvent& event) const {
    // The keypad flag is removed so that the number-pad Home and End match the recorded Ctrl+Home
    // and Ctrl+End.
    const QKeySequence key(
        QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
    return std::any_of(m_shortcuts.begin(), m_shortcuts.end(),
                       [&](const ShortcutBinding& b) { return b.key == key; });
}

// --- window events

void TForm1::closeEvent(QCloseEvent* event) {
    // A failing close handler leaves the window open.
    event->ignore();
    // The event was already ignored, so returning here keeps the window open while the headline
    // scan runs.
    if (m_headlineScanRunning)
        return;
    runCommand([this, event] { FormClose(event); });
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Before the first show the pane has not been laid out yet; showEvent
    // derives the first width.
    if (Editor1->isVisible())
        runCommand([this] { FormResize(); });
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous shows come from the window system, for example restoring from minimized. Only
    // the program's own show derives the width here.
    if (!event->spontaneous())
        runCommand([this] { FormResize(); });
}

void TForm1::wheelEvent(QWheelEvent* event) {
    runCommand([this, event] { wheelScroll(*event); });
    // Accepted so the wheel message goes no further up the parent chain.
    event->accept();
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    // The headline pane, the toolbar, the status bar and the splitter have no
    // context menu of their own: theirs is the window's.
    PopupMenu1->exec(event->globalPos());
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // Ignoring the override and filtering it out stops the editor from claiming the key, so the
    // window's QShortcut receives it.
    if (event->type() == QEvent::ShortcutOverride && watched == Editor1 &&
        isProgramShortcut(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    // The editor widget itself is not in this list; only its viewport and scroll bars hand their
    // wheel messages to wheelScroll.
    if (event->type() == QEvent::Wheel &&
        (watched == Editor1->viewport() || watched == Editor1->verticalScrollBar() ||
         watched == Editor1->horizontalScrollBar())) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        runCommand([this, wheel] { wheelScroll(*wheel); });
        wheel->accept();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// One wheel message scrolls exactly one row, whatever the size of the turn:
// up when the wheel turned away from the user.
void TForm1::wheelScroll(const QWheelEvent& event) {
    // Only the sign counts. A turn of +360 scrolls one row up, just as +120 does, and -15 scrolls
    // one row down.
    const int delta = event.angleDelta().y();
    // A purely horizontal turn or the empty begin/end events of a touchpad are
    // not vertical wheel messages.
    if (delta == 0)
        return;
    Editor1->ScrollRows(delta > 0 ? 1 : -1);
}

// --- handlers of the window

void TForm1::FormCreate() {
    // Resets the viewer state and starts a new text first. readSettings runs last, so the settings
    // file overrides the design values set during construction.
    Outline1->hide();
    ViewerOn = 0;
    DelRt->setEnabled(false);
    New1Click();
    readSettings();
}

void TForm1::FormClose(QCloseEvent* event) {
    // Ignored again so that every early return below leaves the window open; only the final accept
    // lets it close.
    event->ignore();
    switch (askToSaveChanges()) {
    case SavePrompt::Stop:
        return;
    case SavePrompt::SavedAs:
        // A cancelled or failed Save As must not lose the text: the window stays.
        if (Editor1->Modified())
            return;
        break;
    case SavePrompt::GoOn:
        break;
    }
    event->accept();
}

void TForm1::FormDestroy() {
    // Both the destructor and other callers may reach this, and the guard keeps the steps from
    // running twice.
    if (m_destroyed)
        return;
    m_destroyed = true;
    // Each step runs in its own runCommand, so a failure while writing the settings still lets the
    // run marker end cleanly and the outline data be disposed.
    runCommand([this] { writeSettings(); });
    m_runMarker.endCleanly();
    runCommand([this] { DisposeOutlinedata(); });
}

// A resize and a moved splitter both change the editor's width, so both recompute the columns the
// same way.
void TForm1::FormResize() {
    ColReform();
}

void TForm1::Splitter1Moved() {
    ColReform();
}

// close() goes through closeEvent, so the save prompt and the headline-scan check apply to this
// command as well.
void TForm1::Exit1Click() {
    close();
}

void TForm1::Edit1Click() {
    mnuRedo->setEnabled(Editor1->CanRedo());
    mnuUndo->setEnabled(Editor1->CanUndo());
}

void TForm1::PopupMenu2Popup() {
    Repeat1->setEnabled(Editor1->CanRedo());
    Undo1->setEnabled(Editor1->CanUndo());
}

// The new instance starts with no arguments, which is the same as an empty command line.
void TForm1::PlusOneClick() {
    startAnotherInstance({});
}

void TForm1::startAnotherInstance(const QStringList& arguments) {
    // A new, independent instance: no shell, not waited for.
    if (!QProcess::startDetached(m_environment.executablePath, arguments, QDir::currentPath()))
        throw std::runtime_error("起動出来ませんでした");
}

std::size_t TForm1::AnsiSearch(std::string_view pattern, std::string_view text,
                               std::int64_t startPos) const {
    // The sorvin:: qualification is needed: an unqualified name would find this member again and
    // call itself.
    return sorvin::AnsiSearch(pattern, text, startPos);
}

std::vector<std::size_t> TForm1::SearchPos(std::string_view text, std::string_view pattern) const {
    return sorvin::SearchPos(text, pattern);
}

} // namespace sorvin
