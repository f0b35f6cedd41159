// Bases of the program's windows: tool windows that are hidden, never destroyed (Escape hides
// them), and dialogs run modally through the seam.
#pragma once

#include <QDialog>
#include <QWidget>

#include "machine/MachineState.h"
#include "ui/WindowList.h"

namespace pixlor::ui {

// Both bases start with the caption of the window's row in the window list.
class TToolWindow : public QWidget {
    Q_OBJECT
public:
    TToolWindow(MachineState& m, WindowId window, QWidget* parent, bool stayOnTop = false);

signals:
    // Sent whenever the window hides, so the main window can release its toggle button.
    void hidden();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;

    MachineState& m;
};

// Where a window first appears: centred on the screen of `mainWindow`, or centred on
// `mainWindow` itself.
enum class FirstPlace { CentredOnScreen, CentredOnMainWindow };
// Places `window` at its first showing, unless something (a loaded layout, the window's own
// code) has given it a position before.
void PlaceAtFirstShow(QWidget* window, QWidget* mainWindow, FirstPlace place);

class TModalDialog : public QDialog {
    Q_OBJECT
public:
    TModalDialog(MachineState& m, WindowId window, QWidget* parent);

protected:
    MachineState& m;
};

} // namespace pixlor::ui
