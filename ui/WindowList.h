// The program's windows, listed once: the order they are made in at start-up (the main window
// first), the name of each one's global, the caption it starts with, the sections that keep
// its place in the window layout file and its slot there. Every window reads its first caption
// from here (the window bases take its id); app/Windows.cpp makes them in this order, and the
// layout file's slots follow from the rows. A window that names its state in the caption (the
// second view's zoom, the character under the mouse) changes it later itself.
#pragma once

#include <array>
#include <cstddef>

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
    Count // the number of windows; a new window's id goes before it
};
constexpr int WindowCount = int(WindowId::Count);

struct WindowListRow {
    WindowId Id;
    const char* Global;  // the name of its global (its class is T and this name)
    const char* Caption; // the caption it starts with
    // Its sections in the layout file: of Left, Top, Width, Height (nullptr: not kept there) and
    // of Visible (nullptr: not stored).
    const char* LayoutPlacement;
    const char* LayoutVisible;
    // Its slot in the layout file, where the windows are written and read in the order of their
    // slots (0, the main window, first); -1: not kept there.
    int LayoutSlot;
};

#define PIXLOR_ROW(G, caption, placement, visible, slot) {WindowId::G, #G, caption, placement, visible, slot}

// In creation order: row i is the window with id i.
inline constexpr std::array<WindowListRow, WindowCount> WindowList = {{
    PIXLOR_ROW(MainWnd, "Pixlor2 beta", "MainWindow", nullptr, 0),
    // The register view keeps its visibility in a section of its own.
    PIXLOR_ROW(NewRegViewWnd, "Pixlor - Register view", "RegisterViewWindow", "RegisterWindow", 3),
    PIXLOR_ROW(Preferences, "Preferences", nullptr, nullptr, -1),
    PIXLOR_ROW(SpriteViewWnd, "Pixlor - Sprite view", "SpriteViewWindow", "SpriteViewWindow", 1),
    PIXLOR_ROW(JXMemoryTransfer, "Memory transfer", "JXMemoryTransfer", "JXMemoryTransfer", 10),
    PIXLOR_ROW(ProcessorWnd, "Pixlor - Processor", "ProcessorWnd", "ProcessorWnd", 11),
    PIXLOR_ROW(SecondViewWnd, "Pixlor - Second view", "SecondViewWindow", "SecondViewWindow", 5),
    PIXLOR_ROW(SpriteEdWnd, "Pixlor - Sprite editor", "SpriteEdWindow", "SpriteEdWindow", 2),
    PIXLOR_ROW(CharSetWnd, "Pixlor - Character Set Window", "CharSetWindow", "CharSetWindow", 6),
    PIXLOR_ROW(ClearDlg, "Clear memory", nullptr, nullptr, -1),
    PIXLOR_ROW(ColorEditorWin, "Color editor", nullptr, nullptr, -1),
    PIXLOR_ROW(AssemblerWnd, "Quick and dirty - Assembler", "AssemblerWnd", "AssemblerWnd", 12),
    PIXLOR_ROW(AboutDlg, "About Pixlor Beta", nullptr, nullptr, -1),
    PIXLOR_ROW(BitmapMemView, "Memory bitmap", "BitmapMemView", "BitmapMemView", 8),
    PIXLOR_ROW(CharEdWnd, "Pixlor - Character Editor", "CharEdWindow", "CharEdWindow", 7),
    PIXLOR_ROW(CalcConverter, "Calc converter (Alpha)", "CalcConverter", "CalcConverter", 9),
    PIXLOR_ROW(GotoAddress, "Goto address", nullptr, nullptr, -1),
    PIXLOR_ROW(ImportCharsetDlg, "Import charset from windows", nullptr, nullptr, -1),
    PIXLOR_ROW(LoadFileAsForm, "Load file as", nullptr, nullptr, -1),
    PIXLOR_ROW(ImportPicDlg, "Import picture", nullptr, nullptr, -1),
    PIXLOR_ROW(ColorWnd, "Pixlor - Colors", nullptr, nullptr, -1),
    PIXLOR_ROW(LoadD64, "Load D64", nullptr, nullptr, -1),
    PIXLOR_ROW(EditDirectoryWin, "Edit directory", nullptr, nullptr, -1),
    PIXLOR_ROW(MonitorWnd, "Pixlor - Monitor", "MonitorWindow", "MonitorWindow", 4),
    PIXLOR_ROW(MountDiskDlg, "Mount disk", nullptr, nullptr, -1),
}};

#undef PIXLOR_ROW

constexpr const WindowListRow& WindowRowOf(WindowId id) { return WindowList[std::size_t(id)]; }
inline const char* WindowCaption(WindowId id) { return WindowRowOf(id).Caption; }

// The windows kept in the layout file: those with a slot, numbered 0, 1, 2, ... once each.
inline constexpr int LayoutSlotCount = [] {
    int n = 0;
    for (const WindowListRow& row : WindowList)
        n += row.LayoutSlot >= 0 ? 1 : 0;
    return n;
}();

static_assert(
    [] {
        std::array<int, WindowCount> taken{};
        for (int i = 0; i < WindowCount; ++i) {
            const WindowListRow& row = WindowList[std::size_t(i)];
            if (int(row.Id) != i)
                return false;
            // A window has a slot exactly when the file keeps its place.
            if ((row.LayoutSlot >= 0) != (row.LayoutPlacement != nullptr))
                return false;
            if (row.LayoutSlot >= LayoutSlotCount || (row.LayoutSlot >= 0 && taken[std::size_t(row.LayoutSlot)]++))
                return false;
        }
        return true;
    }(),
    "the rows are in the order of their ids, and every slot of the layout file has one window");

} // namespace pixlor::ui
