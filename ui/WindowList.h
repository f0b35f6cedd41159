// The program's windows, listed once: the order they are made in at start-up (the main window
// first), the name of each one's global, the caption it starts with and the sections that keep
// its place in the window layout file. Every window reads its
// first caption from here (the window bases take its id); app/Windows.cpp makes them in this
// order. A window that names its state in the caption (the second view's zoom, the character
// under the mouse) changes it later itself.
#pragma once

#include <array>

namespace pixlor::ui {

enum class WindowId : int {
    MainWnd,
    NewRegViewWnd,
    Preferences,
    SpriteViewWnd,
    JXMemoryTransfer,
    ProcessorWnd,
    SecondViewWnd,
    SpriteEdWnd,
    CharSetWnd,
    ClearDlg,
    ColorEditorWin,
    AssemblerWnd,
    AboutDlg,
    BitmapMemView,
    CharEdWnd,
    CalcConverter,
    GotoAddress,
    ImportCharsetDlg,
    LoadFileAsForm,
    ImportPicDlg,
    ColorWnd,
    LoadD64,
    EditDirectoryWin,
    MonitorWnd,
    MountDiskDlg,
};
constexpr int WindowCount = int(WindowId::MountDiskDlg) + 1;

struct WindowListRow {
    WindowId Id;
    const char* Global;  // the name of its global
    const char* Caption; // the caption it starts with
    // Its sections in the layout file: of Left, Top, Width, Height (nullptr: not kept there) and
    // of Visible (nullptr: not stored).
    const char* LayoutPlacement;
    const char* LayoutVisible;
};

// In creation order: row i is the window with id i.
extern const std::array<WindowListRow, WindowCount> WindowList;

const WindowListRow& WindowRowOf(WindowId id);
inline const char* WindowCaption(WindowId id) { return WindowRowOf(id).Caption; }

} // namespace pixlor::ui
