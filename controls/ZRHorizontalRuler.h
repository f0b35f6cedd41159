// TZRHorizontalRuler: the text ruler. A strip docked at the top of its parent with a scale in
// logical units (Zoom in percent, ViewPortX the logical position at pixel ScaleOffset) and, with
// UseEditArea, a white text column with tabs, indents and the right margin. The ruler only
// draws; its host moves it through the properties. Setters repaint at once on a change. A zoom
// that is not a finite number is refused.
//
// Tab moves: PickTab chooses the tab, StartMoveTab greys it and its ghost, MoveTab moves the
// ghost within 0..EditAreaWidth, EndMoveTab drops the tab there. Without a picked tab the three
// do nothing.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "controls/RulerLogic.h"

class TZRHorizontalRuler : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double Zoom READ Zoom WRITE SetZoomValue)
    Q_PROPERTY(int ViewPortX READ ViewPortX WRITE SetViewportXValue)
    Q_PROPERTY(int RulerLeft READ RulerLeft WRITE SetRulerLeft)
    Q_PROPERTY(int RulerWidth READ RulerWidth WRITE SetRulerWidth)
    Q_PROPERTY(int CurrentPos READ CurrentPos WRITE SetCurrentPos)
    Q_PROPERTY(bool UseEditArea READ UseEditArea WRITE SetUseEditArea)
    Q_PROPERTY(int EditAreaLeft READ EditAreaLeft WRITE SetEditAreaLeft)
    Q_PROPERTY(int EditAreaWidth READ EditAreaWidth WRITE SetEditAreaWidth)
    Q_PROPERTY(int SelectedTab READ SelectedTab WRITE SetSelectedTab)
    Q_PROPERTY(bool NewColorDrawMode READ NewColorDrawMode WRITE SetNewColorDrawMode)
    Q_PROPERTY(uint GradientStartColor READ GradientStartColor WRITE SetGradientStartColor)
    Q_PROPERTY(uint GradientEndColor READ GradientEndColor WRITE SetGradientStopColor)
    Q_PROPERTY(int GradientHeight READ GradientHeight WRITE SetGradientHeight)
public:
    using TColor = pixlor::kit::TColor;
    explicit TZRHorizontalRuler(QWidget* owner = nullptr);

    double Zoom() const { return r_.Zoom; }
    int TickStep() const { return r_.TickStep; }
    int ViewPortX() const { return r_.ViewPortX; }
    int RulerLeft() const { return r_.RulerLeft; }
    int RulerWidth() const { return r_.RulerWidth; }
    int CurrentPos() const { return r_.CurrentPos; }
    bool UseEditArea() const { return r_.UseEditArea; }
    int EditAreaLeft() const { return r_.EditAreaLeft; }
    int EditAreaWidth() const { return r_.EditAreaWidth; }
    int SelectedTab() const { return r_.SelectedTab; }
    bool NewColorDrawMode() const { return r_.NewColorDrawMode; }
    TColor GradientStartColor() const { return r_.GradientStartColor; }
    TColor GradientEndColor() const { return r_.GradientEndColor; }
    int GradientHeight() const { return r_.GradientHeight; }
    std::function<void(TZRHorizontalRuler*)> OnTabChanged;
    std::function<void(TZRHorizontalRuler*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)> OnMouseOutside;

    void SetZoomValue(double v);
    void SetViewportXValue(int v);
    void SetRulerLeft(int v);
    void SetRulerWidth(int v);
    void SetCurrentPos(int v);
    void SetUseEditArea(bool v);
    void SetEditAreaLeft(int v);
    void SetEditAreaWidth(int v);
    void SetSelectedTab(int v);
    void SetNewColorDrawMode(bool v);
    void SetGradientStartColor(TColor v);
    void SetGradientStopColor(TColor v);
    void SetGradientHeight(int v);
    void SetHeightValue(int) {}
    int ChangeHeight(int x, int h) const { return r_.ChangeHeight(x, h); }
    bool CheckFirstIndent(int) const { return false; }
    bool CheckLeftIndent(int) const { return false; }
    bool CheckRightMargin(int) const { return false; }

    pixlor::kit::TZRRulerTabList& Tabs() { return r_.Tabs; }
    bool PickTab(int index) { return r_.PickTab(index); }
    void StartMoveTab() { r_.StartMoveTab(); }
    void MoveTab(int x) { r_.MoveTab(x); }
    void EndMoveTab() { r_.EndMoveTab(); }

    // Composes the face now.
    void Paint();
    const QImage& Face() const { return face_; }
    int PaintCount() const { return paintCount_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    pixlor::kit::HorizontalRulerLogic r_;
    QImage face_;
    int paintCount_ = 0;
    bool inPaintEvent_ = false;
};
