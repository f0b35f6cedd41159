// Pixlor's entry point: the look, the title, the main window and after its first frame the other
// windows in their fixed order, the message loop.
#include <QApplication>

#include "app/Application.h"
#include "app/CrashReport.h"
#include "app/Windows.h"
#include "machine/MachineState.h"
#include "main/main.h"

namespace {
pixlor::MachineState TheMachine; // the emulated C64 that every window edits
}

int main(int argc, char** argv)
{
    pixlor::app::FontConfigLoader fonts;
    QApplication app(argc, argv);
    fonts.Wait();
    pixlor::InstallCrashReporter(QCoreApplication::applicationDirPath().toStdString());
    pixlor::app::SetUpApplication(app);
    pixlor::app::CreateWindowsAfterFirstFrame(TheMachine);
    MainWnd->show();
    const int rc = app.exec();
    pixlor::app::DestroyWindows();
    return rc;
}
