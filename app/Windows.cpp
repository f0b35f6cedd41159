#include "app/Windows.h"

#include <QString>

#include "ui/Seam.h"
#include "disk/D64.h"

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

namespace pixlor::ui {

void CreateWindows(MachineState& m)
{
    MainWnd = new TMainWnd(m);
    NewRegViewWnd = new TNewRegViewWnd(m, MainWnd);
    Preferences = new TPreferences(m, MainWnd);
    SpriteViewWnd = new TSpriteViewWnd(m, MainWnd);
    JXMemoryTransfer = new TJXMemoryTransfer(m, MainWnd);
    ProcessorWnd = new TProcessorWnd(m, MainWnd);
    SecondViewWnd = new TSecondViewWnd(m, MainWnd);
    SpriteEdWnd = new TSpriteEdWnd(m, MainWnd);
    CharSetWnd = new TCharSetWnd(m, MainWnd);
    ClearDlg = new TClearDlg(m, MainWnd);
    ColorEditorWin = new TColorEditorWin(m, MainWnd);
    AssemblerWnd = new TAssemblerWnd(m, MainWnd);
    AboutDlg = new TAboutDlg(m, MainWnd);
    BitmapMemView = new TBitmapMemView(m, MainWnd);
    CharEdWnd = new TCharEdWnd(m, MainWnd);
    CalcConverter = new TCalcConverter(m, MainWnd);
    GotoAddress = new TGotoAddress(m, MainWnd);
    ImportCharsetDlg = new TImportCharsetDlg(m, MainWnd);
    LoadFileAsForm = new TLoadFileAsForm(m, MainWnd);
    ImportPicDlg = new TImportPicDlg(m, MainWnd);
    ColorWnd = new TColorWnd(m, MainWnd);
    LoadD64 = new TLoadD64(m, MainWnd);
    EditDirectoryWin = new TEditDirectoryWin(m, MainWnd);
    MonitorWnd = new TMonitorWnd(m, MainWnd);
    MountDiskDlg = new TMountDiskDlg(m, MainWnd);
    MonitorWnd->SetDrives(MountDiskDlg->Drives);
    MainWnd->AttachToolWindows();
    // Notices of the disk-image logic (its BAM check) reach the user as message boxes.
    D64::SetNoticeHandler([](const std::string& caption, const std::string& text) {
        ShowMessage(MainWnd, QString::fromStdString(caption), QString::fromStdString(text));
    });
}

std::vector<QWidget*> AllWindows()
{
    return {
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
}

void DestroyWindows()
{
    // Every other window is a child of the main window and goes with it.
    D64::SetNoticeHandler({});
    delete MainWnd;
    MainWnd = nullptr;
    NewRegViewWnd = nullptr;
    Preferences = nullptr;
    SpriteViewWnd = nullptr;
    JXMemoryTransfer = nullptr;
    ProcessorWnd = nullptr;
    SecondViewWnd = nullptr;
    SpriteEdWnd = nullptr;
    CharSetWnd = nullptr;
    ClearDlg = nullptr;
    ColorEditorWin = nullptr;
    AssemblerWnd = nullptr;
    AboutDlg = nullptr;
    BitmapMemView = nullptr;
    CharEdWnd = nullptr;
    CalcConverter = nullptr;
    GotoAddress = nullptr;
    ImportCharsetDlg = nullptr;
    LoadFileAsForm = nullptr;
    ImportPicDlg = nullptr;
    ColorWnd = nullptr;
    LoadD64 = nullptr;
    EditDirectoryWin = nullptr;
    MonitorWnd = nullptr;
    MountDiskDlg = nullptr;
}

} // namespace pixlor::ui
