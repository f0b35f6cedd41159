#include "ui/WindowList.h"

#include <cstddef>

namespace pixlor::ui {

#define PIXLOR_ROW(G, caption) {WindowId::G, #G, caption}

constexpr std::array<WindowListRow, WindowCount> WindowList = {{
    PIXLOR_ROW(MainWnd, "Pixlor2 beta"),
    PIXLOR_ROW(NewRegViewWnd, "Pixlor - Register view"),
    PIXLOR_ROW(Preferences, "Preferences"),
    PIXLOR_ROW(SpriteViewWnd, "Pixlor - Sprite view"),
    PIXLOR_ROW(JXMemoryTransfer, "Memory transfer"),
    PIXLOR_ROW(ProcessorWnd, "Pixlor - Processor"),
    PIXLOR_ROW(SecondViewWnd, "Pixlor - Second view"),
    PIXLOR_ROW(SpriteEdWnd, "Pixlor - Sprite editor"),
    PIXLOR_ROW(CharSetWnd, "Pixlor - Character Set Window"),
    PIXLOR_ROW(ClearDlg, "Clear memory"),
    PIXLOR_ROW(ColorEditorWin, "Color editor"),
    PIXLOR_ROW(AssemblerWnd, "Quick and dirty - Assembler"),
    PIXLOR_ROW(AboutDlg, "About Pixlor Beta"),
    PIXLOR_ROW(BitmapMemView, "Memory bitmap"),
    PIXLOR_ROW(CharEdWnd, "Pixlor - Character Editor"),
    PIXLOR_ROW(CalcConverter, "Calc converter (Alpha)"),
    PIXLOR_ROW(GotoAddress, "Goto address"),
    PIXLOR_ROW(ImportCharsetDlg, "Import charset from windows"),
    PIXLOR_ROW(LoadFileAsForm, "Load file as"),
    PIXLOR_ROW(ImportPicDlg, "Import picture"),
    PIXLOR_ROW(ColorWnd, "Pixlor - Colors"),
    PIXLOR_ROW(LoadD64, "Load D64"),
    PIXLOR_ROW(EditDirectoryWin, "Edit directory"),
    PIXLOR_ROW(MonitorWnd, "Pixlor - Monitor"),
    PIXLOR_ROW(MountDiskDlg, "Mount disk"),
}};

#undef PIXLOR_ROW

static_assert(
    [] {
        for (int i = 0; i < WindowCount; ++i)
            if (int(WindowList[std::size_t(i)].Id) != i)
                return false;
        return true;
    }(),
    "the rows are in the order of their ids");

const WindowListRow& WindowRowOf(WindowId id) { return WindowList[std::size_t(id)]; }

} // namespace pixlor::ui
