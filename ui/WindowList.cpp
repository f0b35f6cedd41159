/*
 * Builds the table of window rows, one per WindowId, each expanded from a row macro, and checks
 * while compiling that row i carries id i. WindowRowOf finds a window's row by using its id as the
 * index, which only holds because of that check.
 */
#include "ui/WindowList.h"

#include <cstddef>

namespace pixlor::ui {

// #G turns the id into the string for the global's name, so the MainWnd row gets "MainWnd" without
// it being written twice.
#define PIXLOR_ROW(G, caption, placement, visible) {WindowId::G, #G, caption, placement, visible}

// Rows must follow the order of the WindowId enum; a row moved out of place fails the check below.
constexpr std::array<WindowListRow, WindowCount> WindowList = {{
    PIXLOR_ROW(MainWnd, "Pixlor2 beta", "MainWindow", nullptr),
    // The register view keeps its visibility in a section of its own.
    PIXLOR_ROW(NewRegViewWnd, "Pixlor - Register view", "RegisterViewWindow", "RegisterWindow"),
    PIXLOR_ROW(Preferences, "Preferences", nullptr, nullptr),
    PIXLOR_ROW(SpriteViewWnd, "Pixlor - Sprite view", "SpriteViewWindow", "SpriteViewWindow"),
    PIXLOR_ROW(JXMemoryTransfer, "Memory transfer", "JXMemoryTransfer", "JXMemoryTransfer"),
    PIXLOR_ROW(ProcessorWnd, "Pixlor - Processor", "ProcessorWnd", "ProcessorWnd"),
    PIXLOR_ROW(SecondViewWnd, "Pixlor - Second view", "SecondViewWindow", "SecondViewWindow"),
    PIXLOR_ROW(SpriteEdWnd, "Pixlor - Sprite editor", "SpriteEdWindow", "SpriteEdWindow"),
    PIXLOR_ROW(CharSetWnd, "Pixlor - Character Set Window", "CharSetWindow", "CharSetWindow"),
    PIXLOR_ROW(ClearDlg, "Clear memory", nullptr, nullptr),
    PIXLOR_ROW(ColorEditorWin, "Color editor", nullptr, nullptr),
    PIXLOR_ROW(AssemblerWnd, "Quick and dirty - Assembler", "AssemblerWnd", "AssemblerWnd"),
    PIXLOR_ROW(AboutDlg, "About Pixlor Beta", nullptr, nullptr),
    PIXLOR_ROW(BitmapMemView, "Memory bitmap", "BitmapMemView", "BitmapMemView"),
    PIXLOR_ROW(CharEdWnd, "Pixlor - Character Editor", "CharEdWindow", "CharEdWindow"),
    PIXLOR_ROW(CalcConverter, "Calc converter (Alpha)", "CalcConverter", "CalcConverter"),
    PIXLOR_ROW(GotoAddress, "Goto address", nullptr, nullptr),
    PIXLOR_ROW(ImportCharsetDlg, "Import charset from windows", nullptr, nullptr),
    PIXLOR_ROW(LoadFileAsForm, "Load file as", nullptr, nullptr),
    PIXLOR_ROW(ImportPicDlg, "Import picture", nullptr, nullptr),
    PIXLOR_ROW(ColorWnd, "Pixlor - Colors", nullptr, nullptr),
    PIXLOR_ROW(LoadD64, "Load D64", nullptr, nullptr),
    PIXLOR_ROW(EditDirectoryWin, "Edit directory", nullptr, nullptr),
    PIXLOR_ROW(MonitorWnd, "Pixlor - Monitor", "MonitorWindow", "MonitorWindow"),
    PIXLOR_ROW(MountDiskDlg, "Mount disk", nullptr, nullptr),
}};

#undef PIXLOR_ROW

static_assert(
    [] {
        // Runs while compiling and compares each row's Id with its position; for example, row 3
        // must hold SpriteViewWnd.
        for (int i = 0; i < WindowCount; ++i)
            if (int(WindowList[std::size_t(i)].Id) != i)
                return false;
        return true;
    }(),
    "the rows are in the order of their ids");

// The id must be below WindowId::Count, since Count itself has no row.
const WindowListRow& WindowRowOf(WindowId id) { return WindowList[std::size_t(id)]; }

} // namespace pixlor::ui
