#include "ui/ToolWindow.h"

#include <algorithm>
#include <optional>

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMargins>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QVariant>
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
    static constexpr char Name[] = "pixlorFirstShowPlacer";

    FirstShowPlacer(QWidget* window, QWidget* mainWindow, FirstPlace place)
        : QObject(window), window_(window), main_(mainWindow), place_(place)
    {
        setObjectName(Name);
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

    // The frame rectangle the window's first showing would give it now; none without a screen.
    std::optional<QRect> Frame() const
    {
        const Where where = Find();
        if (!where.Screen)
            return std::nullopt;
        return where.Placed;
    }

private:
    struct Where {
        QScreen* Screen = nullptr;
        QMargins Frame; // the window's frame, or the main window's standing in for it
        bool Framed = false;
        QSize Outer;
        QRect Placed;
    };

    Where Find() const
    {
        Where where;
        const bool mainShown = main_ && main_ != window_ && main_->isVisible();
        where.Screen = mainShown ? main_->screen() : QGuiApplication::primaryScreen();
        if (!where.Screen)
            return where;
        const QRect area = where.Screen->availableGeometry();
        const QRect over = place_ == FirstPlace::CentredOnMainWindow && mainShown ? main_->frameGeometry() : area;
        // Before its first showing a window has no frame yet: the main window's frame stands in
        // for it, as the window manager decorates the program's windows alike.
        where.Frame = Margins(window_);
        where.Framed = !where.Frame.isNull();
        if (!where.Framed && mainShown)
            where.Frame = Margins(main_);
        QRect menu;
        if (auto* mainWindow = qobject_cast<QMainWindow*>(main_.data()); mainShown && mainWindow && mainWindow->menuBar())
            menu = QRect(mainWindow->menuBar()->mapToGlobal(QPoint(0, 0)), mainWindow->menuBar()->size());
        where.Outer = window_->size().grownBy(where.Frame);
        where.Placed = FirstPlaceRect(where.Outer, over, area, menu);
        return where;
    }

    void Place()
    {
        const Where where = Find();
        if (!where.Screen)
            return;
        if (where.Placed.height() < where.Outer.height())
            window_->resize(window_->width(), window_->height() - (where.Outer.height() - where.Placed.height()));
        const QPoint place = where.Placed.topLeft();
        // A native window without its frame yet is moved by its client area: the frame comes round it.
        const bool byClient = !where.Framed && window_->testAttribute(Qt::WA_WState_Created);
        window_->move(byClient ? place + QPoint(where.Frame.left(), where.Frame.top()) : place);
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

std::optional<QRect> PendingFirstPlace(const QWidget* window)
{
    if (!window || !window->property(AwaitingPlace).toBool() || window->testAttribute(Qt::WA_Moved))
        return std::nullopt;
    const auto* placer =
        dynamic_cast<const FirstShowPlacer*>(window->findChild<QObject*>(FirstShowPlacer::Name, Qt::FindDirectChildrenOnly));
    return placer ? placer->Frame() : std::nullopt;
}

namespace {

constexpr char KeptFrameName[] = "pixlorKeptFrame";

class FrameKeeper : public QObject {
public:
    explicit FrameKeeper(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* e) override
    {
        // Asked of the window as it hides, before the window manager has seen the hiding. A
        // window hidden before its frame was known keeps the frame it had before, if any.
        if (e->type() == QEvent::Hide) {
            const QWindow* handle = window_->windowHandle();
            const QMargins frame = handle ? handle->frameMargins() : QMargins();
            const bool sound = frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0;
            if (sound && !frame.isNull())
                window_->setProperty(KeptFrameName, QVariant::fromValue(frame));
        }
        return false;
    }

private:
    QWidget* window_;
};

} // namespace

void KeepFrameWhenHidden(QWidget* window) { new FrameKeeper(window); }

QMargins KeptFrame(const QWidget* window) { return window->property(KeptFrameName).value<QMargins>(); }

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
