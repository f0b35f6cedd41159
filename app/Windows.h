// The program's 25 windows, created once at start-up in a fixed order into their globals.
#pragma once

#include <vector>

#include "machine/MachineState.h"

class QWidget;
class TCharEdWnd;
class TCharSetWnd;
class TImportCharsetDlg;

namespace pixlor {
class UndoBuffer;
}

namespace pixlor::app {

// Creates the main window, then the 24 others in start-up order (all hidden).
void CreateWindows(MachineState& m);
// The program's start: creates the main window, with the buttons and View items of the windows
// to come as they will be, and the 24 others in the same order as soon as the main window has
// drawn its first frame; sooner when the user presses a key or a mouse button, drops a file, or
// a command needs the whole set (a layout loaded at start).
void CreateWindowsAfterFirstFrame(MachineState& m);
// Makes the windows that are not made yet; nothing when all are.
void MakeRemainingWindows();
// The 25 windows in creation order (the remaining ones are made first).
std::vector<QWidget*> AllWindows();
void DestroyWindows();
// The character editor opens the font import; a character picked in the character-set window
// goes to the editor while it is shown; the font import shows the character-set window while it
// is open. The window table connects its three so; a test connects its own.
void ConnectCharacterWindows(TCharEdWnd& editor, TCharSetWnd& set, TImportCharsetDlg& import);
// The windows' one undo stack, made with the main window and freed after the windows.
UndoBuffer& UndoStack();

} // namespace pixlor::app
