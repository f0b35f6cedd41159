// Bases of the program's windows: tool windows that are hidden, never destroyed (Escape hides
// them), and dialogs run modally through the seam.
#pragma once

#include <cstdint>
#include <optional>

#include <QDialog>
#include <QMargins>
#include <QRect>
#include <QWidget>

#include "machine/MachineState.h"
#include "ui/WindowList.h"

namespace pixlor::ui {

// Both bases start with the caption of the window's row in the window list.
class TToolWindow : public QWidget {
    Q_OBJECT
public:
    TToolWindow(MachineState& m, WindowId window, QWidget* parent, bool stayOnTop = false);

protected:
    void keyPressEvent(QKeyEvent* e) override;

    MachineState& m;
};

// Where a window first appears: centred on the screen of `mainWindow`, or centred on
// `mainWindow` itself.
enum class FirstPlace { CentredOnScreen, CentredOnMainWindow };
// Places `window` at its first showing, unless something (a loaded layout) has given it a
// position before. The window comes up whole on the screen, its title bar visible, and clear of
// the main window's menu bar: where its centred place would cover the menu, it goes just below.
// A window too tall for that is made shorter.
void PlaceAtFirstShow(QWidget* window, QWidget* mainWindow, FirstPlace place);
// The frame rectangle of that first place for a window of outer size `outer`, centred on `over`
// within the screen's usable `area`, kept off `menu` (the main menu bar; empty for none). A
// window taller than the area gets the area's height, and one that fits neither below the menu
// nor beside it the height of the room below it.
QRect FirstPlaceRect(QSize outer, const QRect& over, const QRect& area, const QRect& menu);
// The frame rectangle where the first showing of `window` would put it now, while it still waits
// for that showing with no position given (PlaceAtFirstShow); none for a window placed already.
std::optional<QRect> PendingFirstPlace(const QWidget* window);
// Moves `window` by `delta` along with the main window, shown or hidden. A window that has not
// been shown yet and has no position given still takes its first place when it is shown.
void MoveWithMainWindow(QWidget* window, QPoint delta);

// Keeps, as `window` hides, the frame the window manager had put round it while it was shown:
// once it is hidden the window manager no longer tells it, and what the platform then works out
// from the window tree is not to be trusted.
void KeepFrameWhenHidden(QWidget* window);
// That frame, from the window's last hiding; null when it was not framed then (or never hidden).
QMargins KeptFrame(const QWidget* window);

// Shows `window` (a tool window its View item or window button asks for) raised and as the
// active window, so that what the user types next goes to it: to the control that its showing
// gives the focus, else to its first control.
void ShowActive(QWidget* window);
// Makes the visible `window` the active window again, raised (the opener of a dialog that has
// just closed); nothing for a hidden one.
void Reactivate(QWidget* window);
// How many times Reactivate (and so ShowActive) has asked for an active window so far: a later
// request of the same caller stands only while no other came in between.
uint64_t ActivationRequests();

class TModalDialog : public QDialog {
    Q_OBJECT
public:
    TModalDialog(MachineState& m, WindowId window, QWidget* parent);

protected:
    MachineState& m;
};

} // namespace pixlor::ui
