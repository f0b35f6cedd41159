#include "app/Windows.h"

#include <array>
#include <iterator>
#include <memory>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QToolButton>

#include "app/MainCommands.h"
#include "disk/D64.h"
#include "ui/LiveUpdateLink.h"
#include "ui/MachineView.h"
#include "ui/Seam.h"
#include "ui/ToolWindow.h"
#include "ui/WindowList.h"

#include "main/MainItems.h"
#include "main/main.h"
#include "editors/NewRegViewWin.h"
#include "main/PrefWin.h"
#include "editors/SpriteViewWin.h"
#include "link/JXMemTrans.h"
#include "cpu6502/ProcessorWin.h"
#include "editors/SecondViewWin.h"
#include "editors/SpriteEdWin.h"
#include "editors/CharSetWin.h"
#include "main/ClearDia.h"
#include "editors/ColorEditor.h"
#include "cpu6502/Assembler.h"
#include "main/AboutDia.h"
#include "editors/BitmapMemViewWnd.h"
#include "editors/CharEdWin.h"
#include "cpu6502/CalcCon.h"
#include "cpu6502/GotoAddr.h"
#include "editors/ImportCharset.h"
#include "pictures/LoadFileAsWin.h"
#include "pictures/ImportDia.h"
#include "pictures/PictureCommands.h"
#include "editors/ColorWin.h"
#include "disk/D64Load.h"
#include "disk/EditDirectory.h"
#include "cpu6502/MonitorWin.h"
#include "disk/MountDiskWin.h"
#include "main/WindowLayout.h"
#include "link/LinkCommands.h"
#include "link/LinkSession.h"
#include "machine/Undobuffer.h"

TMainWnd* MainWnd = nullptr;
TNewRegViewWnd* NewRegViewWnd = nullptr;
TPreferences* Preferences = nullptr;
TSpriteViewWnd* SpriteViewWnd = nullptr;
TJXMemoryTransfer* JXMemoryTransfer = nullptr;
TProcessorWnd* ProcessorWnd = nullptr;
TSecondViewWnd* SecondViewWnd = nullptr;
TSpriteEdWnd* SpriteEdWnd = nullptr;
TCharSetWnd* CharSetWnd = nullptr;
TClearDlg* ClearDlg = nullptr;
TColorEditorWin* ColorEditorWin = nullptr;
TAssemblerWnd* AssemblerWnd = nullptr;
TAboutDlg* AboutDlg = nullptr;
TBitmapMemView* BitmapMemView = nullptr;
TCharEdWnd* CharEdWnd = nullptr;
TCalcConverter* CalcConverter = nullptr;
TGotoAddress* GotoAddress = nullptr;
TImportCharsetDlg* ImportCharsetDlg = nullptr;
TLoadFileAsForm* LoadFileAsForm = nullptr;
TImportPicDlg* ImportPicDlg = nullptr;
TColorWnd* ColorWnd = nullptr;
TLoadD64* LoadD64 = nullptr;
TEditDirectoryWin* EditDirectoryWin = nullptr;
TMonitorWnd* MonitorWnd = nullptr;
TMountDiskDlg* MountDiskDlg = nullptr;

namespace pixlor::app {

using ui::FirstPlace;
using ui::TMachineView;
using ui::WindowCount;
using ui::WindowId;

namespace {

// The links to the real C64 and the one undo stack, made with the windows and freed after them;
// the main window's menu commands, made right after the main window and freed before it.
std::unique_ptr<LinkSession> TheLinks;
std::unique_ptr<UndoBuffer> TheUndo;
std::unique_ptr<MainCommands> TheCommands;

// What the windows are handed as they are made: each constructor takes the part it uses.
struct Services {
    MachineState& m;
    UndoBuffer& Undo;
    LinkSession& Links;
    MainViewPort* MainView; // the main window's view; null while the main window itself is made
    LiveUpdateLink* Live;   // the live-update link (the Transfer menu's commands); null likewise
};

// Every window the table has made, by id; null until it is made and again after DestroyWindows.
std::array<QWidget*, WindowCount> Made{};

template <class T, T** Global>
void Forget()
{
    *Global = nullptr;
}

// The main window has no parent and hands out the view the others get.
QWidget* MakeMainWindow(const Services& s, QWidget*)
{
    MainWnd = new TMainWnd(s.m, s.Undo);
    return MainWnd;
}

constexpr FirstPlace OnScreen = FirstPlace::CentredOnScreen, OnMain = FirstPlace::CentredOnMainWindow;

// How the main window's item shows a window: raised as the active window, or run modally.
enum class Shows { Active, Modal };
// The main window's item that shows a window and how, by the item's name (main/MainItems.h;
// nullptr: no item shows it), with the window button that toggles it (buttons::None: none).
// The button is down exactly while its window is shown, whatever shows or hides the window.
struct ShownBy {
    MenuItemName Item{nullptr};
    WindowButtonName Button = buttons::None;
    Shows How = Shows::Active;
};
constexpr ShownBy NoItem{};
constexpr ShownBy Item(MenuItemName item) { return {item, buttons::None, Shows::Active}; }
constexpr ShownBy ItemAndButton(MenuItemName item, WindowButtonName button) { return {item, button, Shows::Active}; }
constexpr ShownBy Modal(MenuItemName item) { return {item, buttons::None, Shows::Modal}; }

struct WindowRow {
    WindowId Id; // its row in the window list (its global's name and first caption)
    // Makes the window (into its global, when it has one); the main window is every other
    // window's parent.
    QWidget* (*Create)(const Services& s, QWidget* mainWindow);
    void (*Clear)(); // clears its global; null without one
    FirstPlace Place; // where it first appears
    ShownBy Shown;
    QWidget* Window() const { return Made[size_t(Id)]; }
};

// A row of window class T with global G, made as new T(<the services named>, mainWindow); the
// services are named as members of `s` (Services).
#define PIXLOR_WINDOW(T, G, ...)                                                                          \
    WindowId::G, [](const Services& s, QWidget* mainWindow) -> QWidget* { return G = new T(__VA_ARGS__, mainWindow); }, \
        &Forget<T, &G>
// The same for a window that no other window names: it has no global (tests find it by its id
// in AllWindows()).
#define PIXLOR_WINDOW_WITHOUT_GLOBAL(T, Id, ...)                                                           \
    WindowId::Id, [](const Services& s, QWidget* mainWindow) -> QWidget* { return new T(__VA_ARGS__, mainWindow); }, \
        nullptr

// The windows in the order of the window list: the main window first, every other window
// hidden. A view of the machine (ui::TMachineView) joins the refresh list as it is made, so the
// refresh order is this order too. The last column is the one way an item of the main window
// (and its window button) shows a window.
constexpr WindowRow WindowTable[] = {
    {WindowId::MainWnd, &MakeMainWindow, &Forget<TMainWnd, &MainWnd>, OnScreen, NoItem},
    {PIXLOR_WINDOW(TNewRegViewWnd, NewRegViewWnd, s.m, s.Undo, *s.Live, *s.MainView), OnScreen,
     ItemAndButton(items::Registers1, buttons::BtnRegisters)},
    // Edit > Preferences runs it and then writes the settings (the main window's Preferences1Click).
    {PIXLOR_WINDOW(TPreferences, Preferences, s.m), OnMain, NoItem},
    {PIXLOR_WINDOW(TSpriteViewWnd, SpriteViewWnd, s.m, s.Undo), OnScreen,
     ItemAndButton(items::Sprites1, buttons::BtnSprites)},
    {PIXLOR_WINDOW(TJXMemoryTransfer, JXMemoryTransfer, s.m, s.Links), OnMain, Item(items::Memorytransfer1)},
    {PIXLOR_WINDOW(TProcessorWnd, ProcessorWnd, s.m), OnScreen, Item(items::Processor1)},
    {PIXLOR_WINDOW(TSecondViewWnd, SecondViewWnd, s.m, *s.MainView), OnScreen,
     ItemAndButton(items::Secondview1, buttons::BtnSecondView)},
    {PIXLOR_WINDOW(TSpriteEdWnd, SpriteEdWnd, s.m, s.Undo), OnScreen,
     ItemAndButton(items::Spriteeditor1, buttons::BtnEditSprites)},
    {PIXLOR_WINDOW(TCharSetWnd, CharSetWnd, s.m, *s.MainView), OnScreen,
     ItemAndButton(items::Charset1, buttons::BtnCharset)},
    // Edit > Clear runs it and then sends the cleared picture (the main window's Clear1Click).
    {PIXLOR_WINDOW(TClearDlg, ClearDlg, s.m, s.Undo), OnScreen, NoItem},
    {PIXLOR_WINDOW(TColorEditorWin, ColorEditorWin, s.m), OnMain, NoItem},
    {PIXLOR_WINDOW(TAssemblerWnd, AssemblerWnd, s.m, s.Undo), OnScreen, Item(items::Assembler1)},
    {PIXLOR_WINDOW(TAboutDlg, AboutDlg, s.m), OnScreen, Modal(items::About1)},
    {PIXLOR_WINDOW(TBitmapMemView, BitmapMemView, s.m), OnMain, Item(items::Memotybitmap1)},
    {PIXLOR_WINDOW(TCharEdWnd, CharEdWnd, s.m, s.Undo, *s.MainView, *s.Live), OnScreen,
     ItemAndButton(items::Chareditor1, buttons::BtnEditCharset)},
    {PIXLOR_WINDOW(TCalcConverter, CalcConverter, s.m), OnMain, Item(items::Calcconverter1)},
    {PIXLOR_WINDOW(TGotoAddress, GotoAddress, s.m, s.Links), OnMain, Modal(items::Goaddress1)},
    {PIXLOR_WINDOW(TImportCharsetDlg, ImportCharsetDlg, s.m), OnScreen, NoItem},
    {PIXLOR_WINDOW(TLoadFileAsForm, LoadFileAsForm, s.m), OnMain, NoItem},
    {PIXLOR_WINDOW(TImportPicDlg, ImportPicDlg, s.m), OnScreen, NoItem},
    {PIXLOR_WINDOW(TColorWnd, ColorWnd, s.m, *s.Live), OnScreen, NoItem},
    {PIXLOR_WINDOW(TLoadD64, LoadD64, s.m), OnMain, NoItem},
    {PIXLOR_WINDOW(TEditDirectoryWin, EditDirectoryWin, s.m), OnScreen, NoItem},
    {PIXLOR_WINDOW(TMonitorWnd, MonitorWnd, s.m, s.Links), OnScreen,
     ItemAndButton(items::Monitor1, buttons::BtnMonitor)},
    // The mount dialog runs the two dialogs made before it.
    {PIXLOR_WINDOW(TMountDiskDlg, MountDiskDlg, s.m, *s.MainView, *EditDirectoryWin, *LoadFileAsForm), OnScreen,
     Modal(items::Mountdisk1)},
};

#undef PIXLOR_WINDOW
#undef PIXLOR_WINDOW_WITHOUT_GLOBAL

static_assert(std::size(WindowTable) == WindowCount);
static_assert(
    [] {
        for (int i = 0; i < WindowCount; ++i)
            if (int(WindowTable[i].Id) != i)
                return false;
        return true;
    }(),
    "the windows are made in the order of the window list");

// Keeps a window button down exactly while its window is shown: it follows the window's own
// show and hide events, so a layout, Escape or any code that shows or hides the window moves
// the button too.
class ButtonFollowsWindow : public QObject {
public:
    ButtonFollowsWindow(QWidget* window, QToolButton* button) : QObject(window), window_(window), button_(button)
    {
        window->installEventFilter(this);
        Follow();
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide)
            Follow();
        return false;
    }

private:
    void Follow()
    {
        if (button_)
            button_->setChecked(window_->isVisible());
    }
    QWidget* window_;
    QPointer<QToolButton> button_;
};

// The one route from the main window's items and window buttons to the windows they show:
// connected and enabled with the main window, they act once their window is made.
void ConnectShowCommands(TMainWnd& main)
{
    for (const WindowRow& row : WindowTable) {
        if (!row.Shown.Item.Name)
            continue;
        QAction& item = main.Item(row.Shown.Item);
        item.setEnabled(true);
        QObject::connect(&item, &QAction::triggered, &main, [&row] {
            QWidget* w = row.Window();
            if (!w)
                return;
            if (row.Shown.How == Shows::Modal)
                ui::seam().ShowModal(*qobject_cast<QDialog*>(w));
            else
                ui::ShowActive(w);
        });
        if (!row.Shown.Button.Name)
            continue;
        QToolButton* button = &main.Button(row.Shown.Button);
        button->setEnabled(true);
        QObject::connect(button, &QToolButton::clicked, &main, [&row, button] {
            QWidget* w = row.Window();
            if (!w)
                return;
            if (button->isChecked())
                ui::ShowActive(w);
            else
                w->hide();
        });
    }
}

// Once the windows are made, each window button follows its window.
void ConnectWindowButtons(TMainWnd& main)
{
    for (const WindowRow& row : WindowTable)
        if (row.Shown.Button.Name)
            new ButtonFollowsWindow(row.Window(), &main.Button(row.Shown.Button));
}

// The machine of the windows still to be made, while there are any.
MachineState* PendingMachine = nullptr;

void CreateMainWindow(MachineState& m)
{
    TheLinks = std::make_unique<LinkSession>();
    TheUndo = std::make_unique<UndoBuffer>();
    Made[0] = WindowTable[0].Create(Services{m, *TheUndo, *TheLinks, nullptr, nullptr}, nullptr);
    ConnectShowCommands(*MainWnd);
    TheCommands = std::make_unique<MainCommands>(*MainWnd, m, *TheLinks);
    PendingMachine = &m;
}

void CreateOtherWindows(MachineState& m)
{
    const Services services{m, *TheUndo, *TheLinks, MainWnd, &TheCommands->Links()};
    for (const WindowRow& row : WindowTable) {
        if (row.Id == WindowId::MainWnd)
            continue;
        QWidget* w = Made[size_t(row.Id)] = row.Create(services, MainWnd);
        ui::PlaceAtFirstShow(w, MainWnd, row.Place);
        // Once the main window is up its start has set up the machine: a view made after that
        // catches up as the earlier ones did.
        if (auto* view = dynamic_cast<TMachineView*>(w); view && MainWnd->isVisible())
            view->RefreshIfShown();
    }
    for (int slot = LayoutMainWindow + 1; slot < LayoutWindowCount; ++slot) {
        const WindowRow& row = WindowTable[int(LayoutWindowIds[size_t(slot)])];
        MainWnd->AttachWindow(LayoutWindow(slot), row.Window());
    }
    ConnectWindowButtons(*MainWnd);
    // The main view keeps the second view current.
    MainWnd->SecondView = SecondViewWnd;
    // Edit > Clear and Edit > Preferences run their dialogs.
    MainWnd->ClearDialog = ClearDlg;
    MainWnd->PreferencesDialog = Preferences;
    // The character editor's Charset menu loads and saves through the main window's file commands.
    CharEdWnd->LoadCharset = [] { MainWnd->memory1Click(); };
    CharEdWnd->SaveCharset = [] { MainWnd->savecharsClick(); };
    ConnectCharacterWindows(*CharEdWnd, *CharSetWnd, *ImportCharsetDlg);
    // A sprite picked in the sprite view goes to the sprite editor while it is shown.
    SpriteViewWnd->SpritePicked = [](int slot) {
        if (SpriteEdWnd->isVisible())
            SpriteEdWnd->SelectSpriteSlot(slot);
    };
    // "Import PC image..." runs the picture import, which starts from the Palette menu's
    // palette and leaves its choice there.
    TheCommands->SetImportDialog(*ImportPicDlg);
    ImportPicDlg->CheckedPalette = [] { return MainWnd->CheckedPalette(); };
    ImportPicDlg->ChoosePalette = [](int index) { MainWnd->ChoosePalette(index); };
    // The monitor works on the mount dialog's four drives.
    MonitorWnd->SetDrives(MountDiskDlg->Drives);
    // The assembler's Go! and the monitor's G show the CPU window at an address; Escape there
    // hands the focus back to the assembler or the monitor.
    AssemblerWnd->ShowCpuAt = [](uint16_t address) { ProcessorWnd->ShowAt(address); };
    MonitorWnd->ShowCpuAt = [](uint16_t address) { ProcessorWnd->ShowAt(address); };
    ProcessorWnd->ReturnFocus = [] {
        if (AssemblerWnd->isVisible())
            ui::Reactivate(AssemblerWnd);
        else if (MonitorWnd->isVisible())
            ui::Reactivate(MonitorWnd);
    };
    // F9 on the main view edits the cell's colours in the colour editor.
    MainWnd->EditColors = [](const std::array<int, 4>& indexes, std::array<int, 4>& chosen) {
        return ColorEditorWin->Edit(indexes, chosen);
    };
    // Notices of the disk images (their BAM check) reach the user as message boxes.
    const D64::NoticeHandler notice = [](const std::string& caption, const std::string& text) {
        ui::ShowMessage(MainWnd, QString::fromStdString(caption), QString::fromStdString(text));
    };
    MountDiskDlg->SetNoticeHandler(notice);
    LoadD64->SetNoticeHandler(notice);
}

// Watches the whole application until the other windows are made: the main window's first
// paint queues them behind the frame, and the first input makes them before it is handled, so
// every command, key and shortcut finds its window.
class RemainingWindowsMaker : public QObject {
public:
    explicit RemainingWindowsMaker(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Paint:
            if (!queued_ && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == MainWnd) {
                queued_ = true;
                QTimer::singleShot(0, this, [] { MakeRemainingWindows(); });
            }
            break;
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TabletPress:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::Drop:
            MakeRemainingWindows();
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool queued_ = false;
};

QPointer<RemainingWindowsMaker> Maker;

} // namespace

void ConnectCharacterWindows(TCharEdWnd& editor, TCharSetWnd& set, TImportCharsetDlg& import)
{
    editor.ImportCharset = [&import] {
        import.show();
        import.raise();
    };
    set.CharacterPicked = [&editor](uint8_t code) {
        if (!editor.isVisible())
            return false;
        editor.SelectChar(code);
        return true;
    };
    import.CharacterSetWindow = &set;
}

void CreateWindows(MachineState& m)
{
    CreateMainWindow(m);
    MakeRemainingWindows();
}

void CreateWindowsAfterFirstFrame(MachineState& m)
{
    CreateMainWindow(m);
    MainWnd->MakeRemainingWindows = [] { MakeRemainingWindows(); };
    Maker = new RemainingWindowsMaker(MainWnd);
}

void MakeRemainingWindows()
{
    if (!PendingMachine || !MainWnd)
        return;
    MachineState& m = *PendingMachine;
    PendingMachine = nullptr;
    if (Maker) {
        qApp->removeEventFilter(Maker);
        Maker->deleteLater();
    }
    CreateOtherWindows(m);
}

std::vector<QWidget*> AllWindows()
{
    MakeRemainingWindows();
    std::vector<QWidget*> windows;
    for (const WindowRow& row : WindowTable)
        windows.push_back(row.Window());
    return windows;
}

void DestroyWindows()
{
    // Every other window is a child of the main window and goes with it.
    PendingMachine = nullptr;
    if (MainWnd)
        MainWnd->SecondView = nullptr;
    TheCommands.reset();
    delete MainWnd;
    for (const WindowRow& row : WindowTable)
        if (row.Clear)
            row.Clear();
    Made.fill(nullptr);
    TheLinks.reset();
    TheUndo.reset();
}

std::vector<ShowCommand> ShowCommands()
{
    std::vector<ShowCommand> commands;
    for (const WindowRow& row : WindowTable)
        if (row.Shown.Item.Name)
            commands.push_back({row.Shown.Item.Name, row.Shown.Button.Name, row.Id, row.Shown.How == Shows::Modal});
    return commands;
}

UndoBuffer& UndoStack()
{
    return *TheUndo;
}

LinkSession& Links()
{
    return *TheLinks;
}

MainCommands& MainWindowCommands()
{
    return *TheCommands;
}

} // namespace pixlor::app
