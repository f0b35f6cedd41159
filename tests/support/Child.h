// A window's own widgets, menu items and timers, found by their object names. The tests and the
// benchmarks reach a window's parts this way instead of through members the window would make
// public for them.
#pragma once

#include <QList>
#include <QMenu>
#include <QObject>
#include <QString>
#include <QWidget>
#include <stdexcept>
#include <string>

namespace pixlor::test {

// Whether `part` belongs to `window` itself rather than to another window made as its child (the
// tool windows are the main window's children): no window but a menu lies between them.
inline bool OwnPart(const QObject& window, const QObject& part)
{
    for (const QObject* p = part.parent(); p && p != &window; p = p->parent())
        if (p->isWidgetType() && static_cast<const QWidget*>(p)->isWindow() && !qobject_cast<const QMenu*>(p))
            return false;
    return true;
}

// The one part of `window` of type T named `name`. None or more than one throws, which fails the
// test (and stops a benchmark) with the name.
template <class T>
T* Child(const QObject& window, const QString& name)
{
    T* found = nullptr;
    int count = 0;
    for (T* part : window.findChildren<T*>(name))
        if (OwnPart(window, *part)) {
            found = part;
            ++count;
        }
    if (count != 1)
        throw std::logic_error(std::to_string(count) + " parts named " + name.toStdString() +
                               " of that type in window " + window.objectName().toStdString());
    return found;
}

} // namespace pixlor::test
