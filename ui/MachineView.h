// Every window that shows the machine (memory, registers, palette) is a machine view: it joins
// the refresh list when it is made and leaves it when it goes, so the list's order is the order
// in which the window table in app/ creates the windows, the main window first.
//
// Whoever writes memory or registers calls RefreshMachineViews() once after the change. Each
// visible view then runs RefreshView(); a hidden view does nothing and runs RefreshView() when
// it is shown again, so it never shows stale bytes.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace pixlor::ui {

class TMachineView {
public:
    // window: the widget whose visibility decides whether the view is refreshed, usually the
    // class's own window passed as `this`; list this base after the widget base, so the widget
    // exists first and goes last.
    explicit TMachineView(QWidget* window);
    virtual ~TMachineView();
    TMachineView(const TMachineView&) = delete;
    TMachineView& operator=(const TMachineView&) = delete;

    // Brings the view up to date with the machine. The default repaints the window.
    virtual void RefreshView();

    // RefreshView() now when the window is visible, else when it is shown next.
    void RefreshIfShown();
    // True while a refresh waits for the window to be shown.
    bool RefreshPending() const { return pending_; }

private:
    class ShowWatcher;
    QWidget* window_;
    QPointer<QObject> watcher_; // a child of window_
    bool pending_ = false;
};

// Refreshes every machine view in list order (the main view first); hidden ones wait until
// they are shown.
void RefreshMachineViews();

} // namespace pixlor::ui
