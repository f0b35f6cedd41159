// TZREditTrackbar: a number edit (0, 0, 30 x 18) and a track bar from x 33 kept in step: moving
// the slider rewrites the number, typing a number moves the slider. With UseAutoValue the edit
// shows AutoValueText exactly when the value equals AutoValue. A caption, when set, stands at
// the left and the edit and the track bar move right to make room for it. A lone "-" in the
// edit is a number being typed; Return or leaving the edit reads it (as 0).
//
// The edit reads numbers in 64 bits and saturates them, and takes 11 characters, so every int
// from -2147483648 up can be typed.
#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>

#include "controls/ZREditWrap.h"
#include "controls/ZRTrackBar.h"

class TZREditTrackbar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int MaxValue READ GetMaxValue WRITE SetMaxValue)
    Q_PROPERTY(int MinValue READ GetMinValue WRITE SetMinValue)
    Q_PROPERTY(int Value READ GetValue WRITE SetValue)
    Q_PROPERTY(bool Inverted READ GetIsInverted WRITE SetIsInverted)
    Q_PROPERTY(bool ShowScale READ GetShowScale WRITE SetShowScale)
    Q_PROPERTY(uint TrackBarColor READ GetTrackColor WRITE SetTrackColor)
    Q_PROPERTY(uint BorderColor READ GetBorderColor WRITE SetBorderColor)
    Q_PROPERTY(uint DisabledTrackColor READ GetDisabledTrackColor WRITE SetDisabledTrackColor)
    Q_PROPERTY(uint DisabledBorderColor READ GetDisabledBorderColor WRITE SetDisabledBorderColor)
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
    Q_PROPERTY(int AutoValue READ AutoValue WRITE SetAutoValue)
    Q_PROPERTY(bool UseAutoValue READ UseAutoValue WRITE SetUseAutoValue)
    Q_PROPERTY(QString AutoValueText READ AutoValueText WRITE SetAutoValueText)
public:
    using TColor = pixlor::kit::TColor;
    static constexpr QPoint TrackBarPos{33, 0};
    static constexpr QRect EditWrapRect{QPoint(0, 0), QPoint(29, 17)}; // right 30, bottom 18 exclusive

    explicit TZREditTrackbar(QWidget* owner = nullptr);
    ~TZREditTrackbar() override;

    int GetValue() const { return track_->Value(); }
    void SetValue(int v) { track_->_SetValue(v); }
    int GetMaxValue() const { return track_->MaxValue(); }
    void SetMaxValue(int v) { track_->_SetMaxValue(v); }
    int GetMinValue() const { return track_->MinValue(); }
    void SetMinValue(int v) { track_->_SetMinValue(v); }
    bool GetIsInverted() const { return track_->IsInverted(); }
    void SetIsInverted(bool v) { track_->_SetIsInverted(v); }
    bool GetShowScale() const { return track_->ShowScale(); }
    void SetShowScale(bool v) { track_->_SetShowScale(v); }
    TColor GetTrackColor() const { return track_->TrackColor(); }
    void SetTrackColor(TColor v) { track_->_SetTrackColor(v); }
    TColor GetBorderColor() const { return track_->BorderColor(); }
    void SetBorderColor(TColor v) { track_->_SetBorderColor(v); }
    TColor GetDisabledTrackColor() const { return track_->DisabledTrackColor(); }
    void SetDisabledTrackColor(TColor v) { track_->_SetDisabledTrackColor(v); }
    TColor GetDisabledBorderColor() const { return track_->DisabledBorderColor(); }
    void SetDisabledBorderColor(TColor v) { track_->_SetDisabledBorderColor(v); }
    QString GetCaption() const { return label_->text(); }
    void SetCaption(const QString& v);
    int AutoValue() const { return autoValue_; }
    void SetAutoValue(int v);
    bool UseAutoValue() const { return useAutoValue_; }
    void SetUseAutoValue(bool v);
    QString AutoValueText() const { return autoValueText_; }
    void SetAutoValueText(const QString& v);
    void SetOnChange(std::function<void(TZREditTrackbar*)> f) { OnChange = std::move(f); }
    std::function<void(TZREditTrackbar* sender)> OnChange;

    void SetEnabled(bool v);
    // Loading from a stored form: the stored value holds whatever order the limits come in.
    Q_INVOKABLE void BeginLoading() { track_->BeginLoading(); }
    Q_INVOKABLE void Loaded();
    void Invalidate();

    TZRTrackBar* TrackBar() const { return track_; }
    TZREditWrap* Edit() const { return edit_; }
    QLabel* CaptionLabel() const { return label_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void TrackBarChange(TZRTrackBar* sender);
    void EditChange();
    // Return or the focus leaving the edit: a text still in progress is read now.
    void SettleEdit();
    void Layout();
    // The display rule: AutoValueText exactly when UseAutoValue and the value is AutoValue.
    void ShowValue();

    int autoValue_ = -1;
    bool useAutoValue_ = false;
    QString autoValueText_ = "Auto";
    TZRTrackBar* track_;
    QLabel* label_;
    TZREditWrap* edit_;
    bool updating_ = false;
};
