#include "app/Windows.h"

#include <iterator>
#include <memory>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "disk/D64.h"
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
#include "editors/ColorWin.h"
#include "disk/D64Load.h"
#include "disk/EditDirectory.h"
#include "cpu6502/MonitorWin.h"
#include "disk/MountDiskWin.h"
#include "main/WindowLayout.h"
#include "link/LinkSession.h"

namespace pixlor::ui {

namespace {

// The links to the real C64, made with the windows and freed after them.
std::unique_ptr<LinkSession> TheLinks;

// Makes a window of class T into its global; the main window is every other window's parent.
template <class T, T** Global>
QWidget* Make(MachineState& m, LinkSession&, QWidget* mainWindow)
{
    *Global = new T(m, mainWindow);
    return *Global;
}
// The same for a window that sends to the real C64: it gets the link session.
template <class T, T** Global>
QWidget* MakeLinked(MachineState& m, LinkSession& links, QWidget* mainWindow)
{
    *Global = new T(m, links, mainWindow);
    return *Global;
}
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

template <>
QWidget* MakeLinked<TMainWnd, &MainWnd>(MachineState& m, LinkSession& links, QWidget*)
{
    MainWnd = new TMainWnd(m, links);
    return MainWnd;
}

constexpr bool Built = true;
[[maybe_unused]] constexpr bool StandIn = false; // for a window not finished yet
constexpr FirstPlace OnScreen = FirstPlace::CentredOnScreen, OnMain = FirstPlace::CentredOnMainWindow;

struct WindowRow {
    WindowId Id; // its row in the window list (its global's name and first caption)
    QWidget* (*Create)(MachineState& m, LinkSession& links, QWidget* mainWindow);
    QWidget* (*Window)();
    void (*Clear)();
    // False while the class is only a stand-in: the main window keeps the button and View item
    // that would show it disabled. A window that lands sets its row to Built.
    bool IsBuilt;
    FirstPlace Place; // where it first appears
};

#define PIXLOR_WINDOW(T, G) WindowId::G, &Make<T, &G>, &Get<T, &G>, &Forget<T, &G>
#define PIXLOR_LINKED_WINDOW(T, G) WindowId::G, &MakeLinked<T, &G>, &Get<T, &G>, &Forget<T, &G>

// The 25 windows in the order of the window list: the main window first, every other window
// hidden. A view of the machine (ui::TMachineView) joins the refresh list as it is made, so the
// refresh order is this order too.
constexpr WindowRow WindowTable[] = {
    {PIXLOR_LINKED_WINDOW(TMainWnd, MainWnd), Built, OnScreen},
    {PIXLOR_WINDOW(TNewRegViewWnd, NewRegViewWnd), Built, OnScreen},
    {PIXLOR_WINDOW(TPreferences, Preferences), Built, OnMain},
    {PIXLOR_WINDOW(TSpriteViewWnd, SpriteViewWnd), Built, OnScreen},
    {PIXLOR_LINKED_WINDOW(TJXMemoryTransfer, JXMemoryTransfer), Built, OnMain},
    {PIXLOR_WINDOW(TProcessorWnd, ProcessorWnd), Built, OnScreen},
    {PIXLOR_WINDOW(TSecondViewWnd, SecondViewWnd), Built, OnScreen},
    {PIXLOR_WINDOW(TSpriteEdWnd, SpriteEdWnd), Built, OnScreen},
    {PIXLOR_WINDOW(TCharSetWnd, CharSetWnd), Built, OnScreen},
    {PIXLOR_WINDOW(TClearDlg, ClearDlg), Built, OnScreen},
    {PIXLOR_WINDOW(TColorEditorWin, ColorEditorWin), Built, OnMain},
    {PIXLOR_WINDOW(TAssemblerWnd, AssemblerWnd), Built, OnScreen},
    {PIXLOR_WINDOW(TAboutDlg, AboutDlg), Built, OnScreen},
    {PIXLOR_WINDOW(TBitmapMemView, BitmapMemView), Built, OnMain},
    {PIXLOR_LINKED_WINDOW(TCharEdWnd, CharEdWnd), Built, OnScreen},
    {PIXLOR_WINDOW(TCalcConverter, CalcConverter), Built, OnMain},
    {PIXLOR_LINKED_WINDOW(TGotoAddress, GotoAddress), Built, OnMain},
    {PIXLOR_WINDOW(TImportCharsetDlg, ImportCharsetDlg), Built, OnScreen},
    {PIXLOR_WINDOW(TLoadFileAsForm, LoadFileAsForm), Built, OnMain},
    {PIXLOR_WINDOW(TImportPicDlg, ImportPicDlg), Built, OnScreen},
    {PIXLOR_WINDOW(TColorWnd, ColorWnd), Built, OnScreen},
    {PIXLOR_WINDOW(TLoadD64, LoadD64), Built, OnMain},
    {PIXLOR_WINDOW(TEditDirectoryWin, EditDirectoryWin), Built, OnScreen},
    {PIXLOR_LINKED_WINDOW(TMonitorWnd, MonitorWnd), Built, OnScreen},
    {PIXLOR_WINDOW(TMountDiskDlg, MountDiskDlg), Built, OnScreen},
};

#undef PIXLOR_WINDOW
#undef PIXLOR_LINKED_WINDOW

static_assert(std::size(WindowTable) == WindowCount);
static_assert(
    [] {
        for (int i = 0; i < WindowCount; ++i)
            if (int(WindowTable[i].Id) != i)
                return false;
        return true;
    }(),
    "the windows are made in the order of the window list");

} // namespace

namespace {

// The machine of the windows still to be made, while there are any.
MachineState* PendingMachine = nullptr;

void CreateMainWindow(MachineState& m)
{
    TheLinks = std::make_unique<LinkSession>();
    WindowTable[0].Create(m, *TheLinks, nullptr);
    PendingMachine = &m;
}

void CreateOtherWindows(MachineState& m)
{
    for (const WindowRow& row : WindowTable) {
        if (row.Id == WindowId::MainWnd)
            continue;
        QWidget* w = row.Create(m, *TheLinks, MainWnd);
        PlaceAtFirstShow(w, MainWnd, row.Place);
        // Once the main window is up its start has set up the machine: a view made after that
        // catches up as the earlier ones did.
        if (auto* view = dynamic_cast<TMachineView*>(w); view && MainWnd->isVisible())
            view->RefreshIfShown();
    }
    for (int slot = LayoutMainWindow + 1; slot < LayoutWindowCount; ++slot) {
        const WindowRow& row = WindowTable[int(LayoutWindowIds[size_t(slot)])];
        MainWnd->AttachWindow(LayoutWindow(slot), row.Window(), row.IsBuilt);
    }
    // The main view keeps the second view current.
    MainWnd->SecondView = SecondViewWnd;
    // The monitor works on the mount dialog's four drives.
    MonitorWnd->SetDrives(MountDiskDlg->Drives);
    // F9 on the main view edits the cell's colours in the colour editor.
    MainWnd->EditColorsHook = [](const std::array<int, 4>& indexes, std::array<int, 4>& chosen) {
        return ColorEditorWin->Edit(indexes, chosen);
    };
    // Notices of the disk images (their BAM check) reach the user as message boxes.
    const D64::NoticeHandler notice = [](const std::string& caption, const std::string& text) {
        ShowMessage(MainWnd, QString::fromStdString(caption), QString::fromStdString(text));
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
        MainWnd->EnableWindowCommands(LayoutWindow(slot), WindowTable[int(LayoutWindowIds[size_t(slot)])].IsBuilt);
    MainWnd->WindowsNeededHook = [] { MakeRemainingWindows(); };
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

bool WindowIsBuilt(const QWidget* window)
{
    for (const WindowRow& row : WindowTable)
        if (window && row.Window() == window)
            return row.IsBuilt;
    return false;
}

void DestroyWindows()
{
    // Every other window is a child of the main window and goes with it.
    PendingMachine = nullptr;
    if (MainWnd)
        MainWnd->SecondView = nullptr;
    delete MainWnd;
    for (const WindowRow& row : WindowTable)
        row.Clear();
    TheLinks.reset();
}

} // namespace pixlor::ui
