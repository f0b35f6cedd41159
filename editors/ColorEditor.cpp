#include "editors/ColorEditor.h"

TColorEditorWin* ColorEditorWin = nullptr;

TColorEditorWin::TColorEditorWin(pixlor::MachineState& m, QWidget* parent)
    : pixlor::ui::TToolWindow(m, "Color editor", parent)
{
    resize(400, 300);
}
