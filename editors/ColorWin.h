// The window "Pixlor - Colors": two grids of the 16 colours. The upper one picks the drawing
// colour, the lower one the background colour $D021, which every view then shows and, with live
// updates on, the real C64 gets too.
#pragma once

#include "ui/MachineView.h"
#include "ui/ToolWindow.h"

class QLabel;
class TPaintBox;

namespace pixlor {
class LinkSession;
class MainViewPort;
}

class TColorWnd : public pixlor::ui::TToolWindow, public pixlor::ui::TMachineView {
    Q_OBJECT
public:
    // The background colour goes to the real C64 over `links`, in the main view's chosen mode.
    TColorWnd(pixlor::MachineState& m, pixlor::LinkSession& links, pixlor::MainViewPort& mainView,
              QWidget* parent = nullptr);

    void RefreshView() override;

    QLabel* Label1 = nullptr; // "Foreground color"
    QLabel* Label2 = nullptr; // "Background color"
    TPaintBox* pbfc = nullptr; // the foreground (drawing) colour
    TPaintBox* pbbc = nullptr; // the background colour ($D021)

    void pbfcMouseDown(int x, int y);
    void pbbcMouseDown(int x, int y);

private:
    pixlor::LinkSession& links_;
    pixlor::MainViewPort& mainView_;
};

extern TColorWnd* ColorWnd;
