// Sends one wheel event of `delta` (120 = one notch away from the user) to a widget; answers
// whether the widget kept it.
#pragma once

#include <QCoreApplication>
#include <QWheelEvent>
#include <QWidget>

namespace pixlor::test {

inline bool SendWheel(QWidget* target, int delta)
{
    const QPointF at(5, 5);
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &e);
    return e.isAccepted();
}

} // namespace pixlor::test
