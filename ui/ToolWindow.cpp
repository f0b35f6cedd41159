#include "ui/ToolWindow.h"

#include <algorithm>

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include "ui/Placement.h"

namespace pixlor::ui {

TToolWindow::TToolWindow(MachineState& machine, WindowId window, QWidget* parent, bool stayOnTop)
    : QWidget(parent, Qt::Tool | (stayOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowFlags())), m(machine)
{
    setWindowTitle(WindowCaption(window));
}

void TToolWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}

namespace {

PlaceRect Plain(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
QRect ToQRect(const PlaceRect& r) { return {r.Left, r.Top, r.Width, r.Height}; }

// The property that marks a window still waiting for its first place.
constexpr char AwaitingPlace[] = "pixlorAwaitingFirstPlace";

class FirstShowPlacer : public QObject {
public:
    FirstShowPlacer(QWidget* window, QWidget* mainWindow, FirstPlace place)
        : QObject(window), window_(window), main_(mainWindow), place_(place)
    {
        window->setProperty(AwaitingPlace, true);
        window->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::Show)
            return false;
        // Qt sets WA_Moved whenever the window was given a position on purpose (a loaded layout);
        // following the main window while hidden does not count (MoveWithMainWindow).
        if (!window_->testAttribute(Qt::WA_Moved))
            Place();
        window_->setProperty(AwaitingPlace, QVariant());
        window_->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    void Place()
    {
        const bool mainShown = main_ && main_ != window_ && main_->isVisible();
        QScreen* screen = mainShown ? main_->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QRect over = place_ == FirstPlace::CentredOnMainWindow && mainShown ? main_->frameGeometry() : area;
        // Before its first showing a window has no frame yet: the main window's frame stands in
        // for it, as the window manager decorates the program's windows alike.
        QMargins frame = Margins(window_);
        const bool framed = !frame.isNull();
        if (!framed && mainShown)
            frame = Margins(main_);
        QRect menu;
        if (auto* mainWindow = qobject_cast<QMainWindow*>(main_.data()); mainShown && mainWindow && mainWindow->menuBar())
            menu = QRect(mainWindow->menuBar()->mapToGlobal(QPoint(0, 0)), mainWindow->menuBar()->size());
        const QSize outer = window_->size().grownBy(frame);
        const QRect placed = FirstPlaceRect(outer, over, area, menu);
        if (placed.height() < outer.height())
            window_->resize(window_->width(), window_->height() - (outer.height() - placed.height()));
        const QPoint place = placed.topLeft();
        // A native window without its frame yet is moved by its client area: the frame comes round it.
        const bool byClient = !framed && window_->testAttribute(Qt::WA_WState_Created);
        window_->move(byClient ? place + QPoint(frame.left(), frame.top()) : place);
    }

    static QMargins Margins(const QWidget* w)
    {
        const QRect f = w->frameGeometry(), g = w->geometry();
        return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
    }

    QWidget* window_;
    QPointer<QWidget> main_;
    FirstPlace place_;
};

} // namespace

QRect FirstPlaceRect(QSize outer, const QRect& over, const QRect& area, const QRect& menu)
{
    // A window taller than the screen is made as tall as fits; its contents scroll.
    outer.setHeight(std::min(outer.height(), area.height()));
    QRect r(QPoint(0, 0), outer);
    r.moveCenter(over.center());
    const PlaceRect inside = KeptInside(Plain(r), Plain(area));
    return ToQRect(menu.isValid() ? KeptOffMenu(inside, Plain(area), Plain(menu)) : inside);
}

void PlaceAtFirstShow(QWidget* window, QWidget* mainWindow, FirstPlace place)
{
    new FirstShowPlacer(window, mainWindow, place);
}

void MoveWithMainWindow(QWidget* window, QPoint delta)
{
    const bool moved = window->testAttribute(Qt::WA_Moved);
    window->move(window->pos() + delta);
    if (window->property(AwaitingPlace).toBool())
        window->setAttribute(Qt::WA_Moved, moved);
}

void ShowActive(QWidget* window)
{
    if (!window)
        return;
    window->show();
    Reactivate(window);
}

// On X11 the request goes to the window manager (_NET_ACTIVE_WINDOW, from an application), which
// may refuse it as focus stealing; openbox grants it while a window of the same family has the
// focus, as the main window (all others are transient for it) has after the click on its button
// or menu, and after one of our dialogs closed.
namespace {
uint64_t activationRequests = 0;
} // namespace

void Reactivate(QWidget* window)
{
    ++activationRequests;
    if (!window || !window->isVisible())
        return;
    window->raise();
    window->activateWindow();
}

uint64_t ActivationRequests() { return activationRequests; }

TModalDialog::TModalDialog(MachineState& machine, WindowId window, QWidget* parent)
    : QDialog(parent), m(machine)
{
    setWindowTitle(WindowCaption(window));
}

} // namespace pixlor::ui
