#include "ui/MachineView.h"

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace pixlor::ui {

namespace {

std::vector<TMachineView*>& Views()
{
    static std::vector<TMachineView*> views;
    return views;
}

} // namespace

// Runs a waiting refresh when the window is shown. A child of the window, so a mixin base of
// any widget class can watch it without overriding showEvent.
class TMachineView::ShowWatcher : public QObject {
public:
    ShowWatcher(QWidget* window, TMachineView& view) : QObject(window), view_(view) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show && view_.pending_) {
            view_.pending_ = false;
            view_.RefreshView();
        }
        return QObject::eventFilter(watched, e);
    }

    TMachineView& view_;
};

TMachineView::TMachineView(QWidget* window) : window_(window), watcher_(new ShowWatcher(window, *this))
{
    Views().push_back(this);
}

TMachineView::~TMachineView()
{
    auto& views = Views();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    // The window's destructor has not deleted its children yet: the watcher must not outlive
    // this view.
    delete watcher_.data();
}

void TMachineView::RefreshView()
{
    window_->update();
}

void TMachineView::RefreshIfShown()
{
    if (window_->isVisible()) {
        pending_ = false;
        RefreshView();
    } else {
        pending_ = true;
    }
}

void RefreshMachineViews()
{
    // A copy: a view's refresh may create or destroy another view.
    const std::vector<TMachineView*> views = Views();
    for (TMachineView* v : views)
        if (std::find(Views().begin(), Views().end(), v) != Views().end())
            v->RefreshIfShown();
}

} // namespace pixlor::ui
