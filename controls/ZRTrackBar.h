// TZRTrackBar: the kit's owner-drawn slider. A horizontal bar is always TrackBarThickness pixels
// high (a vertical one that wide); the user drags the 5-pixel thumb with the left button. Value
// lies within MinValue..MaxValue. Enabled is the bar's own flag (it picks the colour pair and
// whether a press starts a drag); the widget's own enabled state is left alone.
//
// Setters do nothing for an unchanged value and otherwise invalidate; the face is composed off
// screen and copied in one step, and the thumb bitmap is rebuilt only when its look changes.
#pragma once

#include <QWidget>
#include <functional>

#include "controls/TrackBarLogic.h"

using pixlor::kit::tbsNormal;
using pixlor::kit::tbsSmall;
using pixlor::kit::tbtHorizontal;
using pixlor::kit::tbtVertical;
using pixlor::kit::ZRTrackBarSize;
using pixlor::kit::ZRTrackBarType;

class TZRTrackBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int MaxValue READ MaxValue WRITE _SetMaxValue)
    Q_PROPERTY(int MinValue READ MinValue WRITE _SetMinValue)
    Q_PROPERTY(int Value READ Value WRITE _SetValue)
    Q_PROPERTY(int Type READ TypeInt WRITE SetTypeInt)
    Q_PROPERTY(bool Enabled READ IsEnabled WRITE _SetIsEnabled)
    Q_PROPERTY(bool Inverted READ IsInverted WRITE _SetIsInverted)
    Q_PROPERTY(int Size READ SizeInt WRITE SetSizeInt)
    Q_PROPERTY(bool ShowScale READ ShowScale WRITE _SetShowScale)
    Q_PROPERTY(uint TrackColor READ TrackColor WRITE _SetTrackColor)
    Q_PROPERTY(uint BorderColor READ BorderColor WRITE _SetBorderColor)
    Q_PROPERTY(uint DisabledTrackColor READ DisabledTrackColor WRITE _SetDisabledTrackColor)
    Q_PROPERTY(uint DisabledBorderColor READ DisabledBorderColor WRITE _SetDisabledBorderColor)
public:
    using TColor = pixlor::kit::TColor;
    explicit TZRTrackBar(QWidget* owner = nullptr);

    int Value() const { return logic_.value; }
    int MaxValue() const { return logic_.maximum; }
    int MinValue() const { return logic_.minimum; }
    ZRTrackBarType Type() const { return logic_.type; }
    bool IsEnabled() const { return logic_.enabled; }
    bool IsInverted() const { return logic_.inverted; }
    ZRTrackBarSize Size() const { return logic_.size; }
    bool ShowScale() const { return logic_.showScale; }
    TColor TrackColor() const { return logic_.trackColor; }
    TColor BorderColor() const { return logic_.borderColor; }
    TColor DisabledTrackColor() const { return logic_.disabledTrackColor; }
    TColor DisabledBorderColor() const { return logic_.disabledBorderColor; }
    std::function<void(TZRTrackBar* sender)> OnChange;

    void _SetValue(int v) { logic_.SetValue(v); }
    // Loading from a stored form: the stored value holds whatever order the limits come in.
    Q_INVOKABLE void BeginLoading() { logic_.BeginLoading(); }
    Q_INVOKABLE void Loaded() { logic_.Loaded(); }
    void _SetMaxValue(int v) { logic_.SetMaxValue(v); }
    void _SetMinValue(int v) { logic_.SetMinValue(v); }
    void _SetType(ZRTrackBarType v);
    void _SetIsEnabled(bool v);
    void _SetIsInverted(bool v);
    void _SetSize(ZRTrackBarSize v);
    void _SetShowScale(bool v);
    void _SetTrackColor(TColor v);
    void _SetBorderColor(TColor v);
    void _SetDisabledTrackColor(TColor v);
    void _SetDisabledBorderColor(TColor v);

    // The face as the next paint shows it, composed now.
    QImage ComposeFace() const;
    int PaintCount() const { return paintCount_; }
    bool Dragging() const { return logic_.dragging; }
    const pixlor::kit::TrackBarLogic& Logic() const { return logic_; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int TypeInt() const { return logic_.type; }
    void SetTypeInt(int v) { _SetType(ZRTrackBarType(v)); }
    int SizeInt() const { return logic_.size; }
    void SetSizeInt(int v) { _SetSize(ZRTrackBarSize(v)); }
    void _MakeHandle() { thumb_ = logic_.MakeThumb(); }
    void _UpdateConstraints();

    pixlor::kit::TrackBarLogic logic_;
    pixlor::kit::Canvas32 thumb_;
    int paintCount_ = 0;
    bool thicknessFixed_ = false;
};
