// A part of a window's form (a widget or a timer) made with the object name the form gives it,
// by which the tests and the benchmarks find it.
#pragma once

#include <QString>
#include <utility>

namespace pixlor::ui {

// new T(args...), named `name`.
template <class T, class... Args>
T* NamedPart(const QString& name, Args&&... args)
{
    T* part = new T(std::forward<Args>(args)...);
    part->setObjectName(name);
    return part;
}

} // namespace pixlor::ui
