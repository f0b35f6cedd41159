// The program's windows, created once at start-up in a fixed order into their globals, which
// are declared here beside the window table that makes them.
#pragma once

#include <vector>

#include "machine/MachineState.h"
#include "ui/WindowList.h"

class QWidget;
class TAboutDlg;
class TAssemblerWnd;
class TBitmapMemView;
class TCalcConverter;
class TCharEdWnd;
class TCharSetWnd;
class TClearDlg;
class TColorEditorWin;
class TColorWnd;
class TEditDirectoryWin;
class TGotoAddress;
class TImportCharsetDlg;
class TImportPicDlg;
class TJXMemoryTransfer;
class TLoadD64;
class TLoadFileAsForm;
class TMainWnd;
class TMonitorWnd;
class TMountDiskDlg;
class TNewRegViewWnd;
class TPreferences;
class TProcessorWnd;
class TSecondViewWnd;
class TSpriteEdWnd;
class TSpriteViewWnd;

namespace pixlor {
class LinkSession;
class UndoBuffer;
}

// The windows, in the window table's order; each is null until the table makes it and again
// after DestroyWindows.
extern TMainWnd* MainWnd;
extern TNewRegViewWnd* NewRegViewWnd;
extern TPreferences* Preferences;
extern TSpriteViewWnd* SpriteViewWnd;
extern TJXMemoryTransfer* JXMemoryTransfer;
extern TProcessorWnd* ProcessorWnd;
extern TSecondViewWnd* SecondViewWnd;
extern TSpriteEdWnd* SpriteEdWnd;
extern TCharSetWnd* CharSetWnd;
extern TClearDlg* ClearDlg;
extern TColorEditorWin* ColorEditorWin;
extern TAssemblerWnd* AssemblerWnd;
extern TAboutDlg* AboutDlg;
extern TBitmapMemView* BitmapMemView;
extern TCharEdWnd* CharEdWnd;
extern TCalcConverter* CalcConverter;
extern TGotoAddress* GotoAddress;
extern TImportCharsetDlg* ImportCharsetDlg;
extern TLoadFileAsForm* LoadFileAsForm;
extern TImportPicDlg* ImportPicDlg;
extern TColorWnd* ColorWnd;
extern TLoadD64* LoadD64;
extern TEditDirectoryWin* EditDirectoryWin;
extern TMonitorWnd* MonitorWnd;
extern TMountDiskDlg* MountDiskDlg;

namespace pixlor::app {

// Creates the main window, then the others in start-up order (all hidden).
void CreateWindows(MachineState& m);
// The program's start: creates the main window, with the buttons and View items of the windows
// to come as they will be, and the others in the same order as soon as the main window has
// drawn its first frame; sooner when the user presses a key or a mouse button, drops a file, or
// a command needs the whole set (a layout loaded at start).
void CreateWindowsAfterFirstFrame(MachineState& m);
// Makes the windows that are not made yet; nothing when all are.
void MakeRemainingWindows();
// Every window in creation order (the remaining ones are made first).
std::vector<QWidget*> AllWindows();
void DestroyWindows();
// The character editor opens the font import; a character picked in the character-set window
// goes to the editor while it is shown; the font import shows the character-set window while it
// is open. The window table connects its three so; a test connects its own.
void ConnectCharacterWindows(TCharEdWnd& editor, TCharSetWnd& set, TImportCharsetDlg& import);
// The main window's items that show a window, one a row of the window table in its order: the
// item's object name, its window button's (nullptr: none), the window, and whether the item runs
// it modally (else it shows it as the active window).
struct ShowCommand {
    const char* Item;
    const char* Button;
    ui::WindowId Window;
    bool Modal;
};
std::vector<ShowCommand> ShowCommands();
// The windows' one undo stack, made with the main window and freed after the windows.
UndoBuffer& UndoStack();
// The links to the real C64, made and freed likewise.
LinkSession& Links();
class MainCommands;
// The main window's menu commands (app/MainCommands.h), made right after the main window and
// freed before it.
MainCommands& MainWindowCommands();

} // namespace pixlor::app
