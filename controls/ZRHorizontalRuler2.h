// TZRHorizontalRuler2: the value ruler. A scale of values from EditScreenStart (drawn at pixel
// ScaleOffset) at Zoom pixels per value, labelled ticks every BigTickValue (chosen from the
// zoom at every paint), a unit caption at the right, a shaded or gradient background and a
// corner box. A left drag is offered to the host through OnStartDragging, OnDragging and
// OnStopDragging, whose accept flag allows it. Setters invalidate on a change; Color and
// MarksColor only while the ruler is enabled. A zoom that is not a finite number is refused.
#pragma once

#include <QWidget>
#include <functional>

#include "controls/RulerLogic.h"

class TZRHorizontalRuler2 : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool ShowCurrentPos READ ShowCurrentPos WRITE SetShowCurrentPos)
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double CurrentPos READ CurrentPos WRITE SetCurrentPos)
    Q_PROPERTY(double EditScreenStart READ EditScreenStart WRITE SetEditScreenStart)
    Q_PROPERTY(double EditScreenEnd READ EditScreenEnd WRITE SetEditScreenEnd)
    Q_PROPERTY(double Zoom READ Zoom WRITE SetZoom)
    Q_PROPERTY(int BigTickValue READ BigTickValue WRITE SetBigTickValue)
    Q_PROPERTY(int SmallTickValue READ SmallTickValue WRITE SetSmallTickValue)
    Q_PROPERTY(QString UnitCaption READ UnitCaption WRITE SetUnitCaption)
    Q_PROPERTY(uint Color READ Color WRITE _SetColor)
    Q_PROPERTY(uint MarksColor READ MarksColor WRITE _SetMarksColor)
    Q_PROPERTY(bool NewColorDrawMode READ NewColorDrawMode WRITE SetNewColorDrawMode)
    Q_PROPERTY(uint GradientStartColor READ GradientStartColor WRITE SetGradientStartColor)
    Q_PROPERTY(uint GradientEndColor READ GradientEndColor WRITE SetGradientEndColor)
    Q_PROPERTY(int GradientHeight READ GradientHeight WRITE SetGradientHeight)
public:
    using TColor = pixlor::kit::TColor;
    using THorizontalRulerDragEvent = std::function<void(TZRHorizontalRuler2* sender, int x, int y, bool& accept)>;
    explicit TZRHorizontalRuler2(QWidget* owner = nullptr);

    bool ShowCurrentPos() const { return r_.ShowCurrentPos; }
    int MinValue() const { return r_.MinValue; }
    int MaxValue() const { return r_.MaxValue; }
    double CurrentPos() const { return r_.CurrentPos; }
    double EditScreenStart() const { return r_.EditScreenStart; }
    double EditScreenEnd() const { return r_.EditScreenEnd; }
    double Zoom() const { return r_.Zoom; }
    int BigTickValue() const { return r_.BigTickValue; }
    int SmallTickValue() const { return r_.SmallTickValue; }
    QString UnitCaption() const { return QString::fromStdU16String(r_.UnitCaption); }
    TColor Color() const { return r_.Color; }
    TColor MarksColor() const { return r_.MarksColor; }
    bool NewColorDrawMode() const { return r_.NewColorDrawMode; }
    TColor GradientStartColor() const { return r_.GradientStartColor; }
    TColor GradientEndColor() const { return r_.GradientEndColor; }
    int GradientHeight() const { return r_.GradientHeight; }
    THorizontalRulerDragEvent OnStartDragging, OnDragging, OnStopDragging;

    void SetShowCurrentPos(bool v) { r_.ShowCurrentPos = v; }
    void SetMinValue(int v);
    void SetMaxValue(int v);
    void SetCurrentPos(double v);
    void SetEditScreenStart(double v);
    void SetEditScreenEnd(double v);
    void SetZoom(double v);
    void SetBigTickValue(int v);
    void SetSmallTickValue(int v);
    void SetUnitCaption(const QString& v);
    void _SetColor(TColor v);
    void _SetMarksColor(TColor v);
    void SetNewColorDrawMode(bool v);
    void SetGradientStartColor(TColor v);
    void SetGradientEndColor(TColor v);
    void SetGradientHeight(int v);

    QImage ComposeFace() const;
    int PaintCount() const { return paintCount_; }
    bool Pressed() const { return r_.Pressed(); }
    bool Dragging() const { return r_.Dragging(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    pixlor::kit::ValueRulerLogic r_;
    int paintCount_ = 0;
};
