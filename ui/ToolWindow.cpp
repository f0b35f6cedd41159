#include "ui/ToolWindow.h"

#include <QKeyEvent>

namespace pixlor::ui {

TToolWindow::TToolWindow(MachineState& machine, const QString& caption, QWidget* parent, bool stayOnTop)
    : QWidget(parent, Qt::Tool | (stayOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowFlags())), m(machine)
{
    setWindowTitle(caption);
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

TModalDialog::TModalDialog(MachineState& machine, const QString& caption, QWidget* parent)
    : QDialog(parent), m(machine)
{
    setWindowTitle(caption);
}

} // namespace pixlor::ui
