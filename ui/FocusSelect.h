// An event filter for an edit box that runs a callback (usually: select the whole text) once the
// box has taken the focus, after the focus change itself has finished.
#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

namespace pixlor::ui {

class FocusSelect : public QObject {
public:
    FocusSelect(QObject* parent, std::function<void()> onEnter) : QObject(parent), onEnter_(std::move(onEnter)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            QTimer::singleShot(0, this, [this] { onEnter_(); });
        return false;
    }

private:
    std::function<void()> onEnter_;
};

} // namespace pixlor::ui
