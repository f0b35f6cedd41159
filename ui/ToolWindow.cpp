#include "ui/ToolWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>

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

void TToolWindow::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    emit hidden();
}

namespace {

class FirstShowPlacer : public QObject {
public:
    FirstShowPlacer(QWidget* window, QWidget* mainWindow, FirstPlace place)
        : QObject(window), window_(window), main_(mainWindow), place_(place)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::Show)
            return false;
        // Qt sets WA_Moved whenever the window was given a position on purpose.
        if (!window_->testAttribute(Qt::WA_Moved))
            Place();
        deleteLater();
        window_->removeEventFilter(this);
        return false;
    }

private:
    void Place()
    {
        QRect over;
        if (place_ == FirstPlace::CentredOnMainWindow && main_ && main_->isVisible()) {
            over = main_->frameGeometry();
        } else {
            QScreen* screen = main_ ? main_->screen() : QGuiApplication::primaryScreen();
            if (!screen)
                return;
            over = screen->availableGeometry();
        }
        const QSize size = window_->frameGeometry().size();
        window_->move(over.center() - QPoint(size.width() / 2, size.height() / 2));
    }

    QWidget* window_;
    QPointer<QWidget> main_;
    FirstPlace place_;
};

} // namespace

void PlaceAtFirstShow(QWidget* window, QWidget* mainWindow, FirstPlace place)
{
    new FirstShowPlacer(window, mainWindow, place);
}

TModalDialog::TModalDialog(MachineState& machine, WindowId window, QWidget* parent)
    : QDialog(parent), m(machine)
{
    setWindowTitle(WindowCaption(window));
}

} // namespace pixlor::ui
