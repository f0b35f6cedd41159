#include "app/Windows.h"

#include <iterator>
#include <memory>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "app/MainCommands.h"
#include "disk/D64.h"
#include "ui/LiveUpdateLink.h"
#include "ui/MachineView.h"
#include "ui/Seam.h"
#include "ui/ToolWindow.h"
#include "ui/WindowList.h"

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

template <class T, T** Global>
QWidget* Get()
{
    return *Global;
}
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

struct WindowRow {
    WindowId Id; // its row in the window list (its global's name and first caption)
    // Makes the window into its global; the main window is every other window's parent.
    QWidget* (*Create)(const Services& s, QWidget* mainWindow);
    QWidget* (*Window)();
    void (*Clear)();
    FirstPlace Place; // where it first appears
};

// A row of window class T with global G, made as new T(<the services named>, mainWindow); the
// services are named as members of `s` (Services).
#define PIXLOR_WINDOW(T, G, ...)                                                                          \
    WindowId::G, [](const Services& s, QWidget* mainWindow) -> QWidget* { return G = new T(__VA_ARGS__, mainWindow); }, \
        &Get<T, &G>, &Forget<T, &G>

// The windows in the order of the window list: the main window first, every other window
// hidden. A view of the machine (ui::TMachineView) joins the refresh list as it is made, so the
// refresh order is this order too.
constexpr WindowRow WindowTable[] = {
    {WindowId::MainWnd, &MakeMainWindow, &Get<TMainWnd, &MainWnd>, &Forget<TMainWnd, &MainWnd>, OnScreen},
    {PIXLOR_WINDOW(TNewRegViewWnd, NewRegViewWnd, s.m, s.Undo, *s.Live, *s.MainView), OnScreen},
    {PIXLOR_WINDOW(TPreferences, Preferences, s.m), OnMain},
    {PIXLOR_WINDOW(TSpriteViewWnd, SpriteViewWnd, s.m, s.Undo), OnScreen},
    {PIXLOR_WINDOW(TJXMemoryTransfer, JXMemoryTransfer, s.m, s.Links), OnMain},
    {PIXLOR_WINDOW(TProcessorWnd, ProcessorWnd, s.m), OnScreen},
    {PIXLOR_WINDOW(TSecondViewWnd, SecondViewWnd, s.m, *s.MainView), OnScreen},
    {PIXLOR_WINDOW(TSpriteEdWnd, SpriteEdWnd, s.m, s.Undo), OnScreen},
    {PIXLOR_WINDOW(TCharSetWnd, CharSetWnd, s.m, *s.MainView), OnScreen},
    {PIXLOR_WINDOW(TClearDlg, ClearDlg, s.m, s.Undo), OnScreen},
    {PIXLOR_WINDOW(TColorEditorWin, ColorEditorWin, s.m), OnMain},
    {PIXLOR_WINDOW(TAssemblerWnd, AssemblerWnd, s.m, s.Undo), OnScreen},
    {PIXLOR_WINDOW(TAboutDlg, AboutDlg, s.m), OnScreen},
    {PIXLOR_WINDOW(TBitmapMemView, BitmapMemView, s.m), OnMain},
    {PIXLOR_WINDOW(TCharEdWnd, CharEdWnd, s.m, s.Undo, *s.MainView, *s.Live), OnScreen},
    {PIXLOR_WINDOW(TCalcConverter, CalcConverter, s.m), OnMain},
    {PIXLOR_WINDOW(TGotoAddress, GotoAddress, s.m, s.Links), OnMain},
    {PIXLOR_WINDOW(TImportCharsetDlg, ImportCharsetDlg, s.m), OnScreen},
    {PIXLOR_WINDOW(TLoadFileAsForm, LoadFileAsForm, s.m), OnMain},
    {PIXLOR_WINDOW(TImportPicDlg, ImportPicDlg, s.m), OnScreen},
    {PIXLOR_WINDOW(TColorWnd, ColorWnd, s.m, *s.Live), OnScreen},
    {PIXLOR_WINDOW(TLoadD64, LoadD64, s.m), OnMain},
    {PIXLOR_WINDOW(TEditDirectoryWin, EditDirectoryWin, s.m), OnScreen},
    {PIXLOR_WINDOW(TMonitorWnd, MonitorWnd, s.m, s.Links), OnScreen},
    // The mount dialog runs the two dialogs made before it.
    {PIXLOR_WINDOW(TMountDiskDlg, MountDiskDlg, s.m, *s.MainView, *EditDirectoryWin, *LoadFileAsForm), OnScreen},
};

#undef PIXLOR_WINDOW

static_assert(std::size(WindowTable) == WindowCount);
static_assert(
    [] {
        for (int i = 0; i < WindowCount; ++i)
            if (int(WindowTable[i].Id) != i)
                return false;
        return true;
    }(),
    "the windows are made in the order of the window list");

// The machine of the windows still to be made, while there are any.
MachineState* PendingMachine = nullptr;

void CreateMainWindow(MachineState& m)
{
    TheLinks = std::make_unique<LinkSession>();
    TheUndo = std::make_unique<UndoBuffer>();
    WindowTable[0].Create(Services{m, *TheUndo, *TheLinks, nullptr, nullptr}, nullptr);
    TheCommands = std::make_unique<MainCommands>(*MainWnd, m, *TheLinks);
    PendingMachine = &m;
}

void CreateOtherWindows(MachineState& m)
{
    const Services services{m, *TheUndo, *TheLinks, MainWnd, &TheCommands->Links()};
    for (const WindowRow& row : WindowTable) {
        if (row.Id == WindowId::MainWnd)
            continue;
        QWidget* w = row.Create(services, MainWnd);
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
    // The main view keeps the second view current.
    MainWnd->SecondView = SecondViewWnd;
    // Edit > Clear, Edit > Preferences and Help > About run their dialogs.
    MainWnd->ClearDialog = ClearDlg;
    MainWnd->PreferencesDialog = Preferences;
    MainWnd->AboutDialog = AboutDlg;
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
    TheCommands->Pictures().ImportDialog = ImportPicDlg;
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
    for (int device = DiskDrives::FirstDevice; device < DiskDrives::FirstDevice + DiskDrives::Count; ++device)
        MountDiskDlg->Drives.Drive(device)->OnNotice = notice;
    LoadD64->Screen.Disk.OnNotice = notice;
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
    // The first frame shows the window commands as they are once their windows are attached.
    for (int slot = LayoutMainWindow + 1; slot < LayoutWindowCount; ++slot)
        MainWnd->EnableWindowCommands(LayoutWindow(slot), true);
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
        row.Clear();
    TheLinks.reset();
    TheUndo.reset();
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
