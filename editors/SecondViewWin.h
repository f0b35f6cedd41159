// The window "Pixlor - SecondView - 1x": the C64 picture at a zoom of its own (1-12) with a
// pulsing grey frame around the part the main view shows; dragging in it centres the main view
// on the pointed spot.
#pragma once

#include "editors/SecondView.h"
#include "ui/SecondViewLink.h"
#include "ui/MachineView.h"
#include "ui/ToolWindow.h"

class QScrollBar;
class QTimer;
class TFocusPaintBox;

namespace pixlor {
class MainViewPort;
}

class TSecondViewWnd : public pixlor::ui::TToolWindow, public pixlor::ui::TMachineView, public pixlor::SecondViewLink {
    Q_OBJECT
public:
    // Dragging centres the main view through `mainView`, whose size the frame follows.
    TSecondViewWnd(pixlor::MachineState& m, pixlor::MainViewPort& mainView, QWidget* parent = nullptr);

    // SecondViewLink: what the main view hands over.
    bool Shown() const override { return isVisible(); }
    // The one place that decides when this view repaints in full: a refresh, the main view's
    // area moving, and this view's own zoom and scrolling, each once until the repaint is done.
    void SetMarker(int scrollX, int scrollY, int zoom, int width, int height) override;
    void Repaint();
    void RedrawCell(int column, int row) override;
    void RefreshView() override;

    void SetZoom(int zoom);
    void UpdateScrollBars();

    void pbPaint();
    void pbMouseDown(int X, int Y);
    void pbMouseMove(int X, int Y);
    void pbMouseUp();
    void pbKeyDown(int key);
    void ScrollBarXScroll(int position);
    void ScrollBarYScroll(int position);
    void Timer1Timer();

    pixlor::SecondView View;

protected:
    void resizeEvent(QResizeEvent* e) override; // FormResize
    void showEvent(QShowEvent* e) override;

private:
    // Form components, named as the form gives them (the tests find them by these names).
    TFocusPaintBox* pb = nullptr; // the view
    QWidget* Panel1 = nullptr; // bottom: ScrollBarX and the empty corner Panel3
    QWidget* Panel2 = nullptr; // right: ScrollBarY
    QWidget* Panel3 = nullptr; // the corner between the scroll bars
    QScrollBar* ScrollBarX = nullptr;
    QScrollBar* ScrollBarY = nullptr;
    QTimer* Timer1 = nullptr; // 100 ms: the frame's pulse

    void DrawFrame();
    void PlaceControls(bool xBar, bool yBar);
    pixlor::MainViewPort& mainView_;
    bool updating_ = false;
};
