// The window "Pixlor - Colors": two grids of the 16 colours. The upper one picks the drawing
// colour, the lower one the background colour $D021, which every view then shows and, with live
// updates on, the real C64 gets too.
#pragma once

#include "ui/MachineView.h"
#include "ui/ToolWindow.h"

class QLabel;
class TPaintBox;

namespace pixlor {
class LiveUpdateLink;
}

class TColorWnd : public pixlor::ui::TToolWindow, public pixlor::ui::TMachineView {
    Q_OBJECT
public:
    // The background colour goes to the real C64 over the live-update link.
    TColorWnd(pixlor::MachineState& m, pixlor::LiveUpdateLink& live, QWidget* parent = nullptr);

    void RefreshView() override;

    void pbfcMouseDown(int x, int y);
    void pbbcMouseDown(int x, int y);

private:
    // Form components, named as the form gives them (the tests find them by these names).
    QLabel* Label1 = nullptr; // "Foreground color"
    QLabel* Label2 = nullptr; // "Background color"
    TPaintBox* pbfc = nullptr; // the foreground (drawing) colour
    TPaintBox* pbbc = nullptr; // the background colour ($D021)

    pixlor::LiveUpdateLink& live_;
};
