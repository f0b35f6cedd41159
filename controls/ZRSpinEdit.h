// TZRSpinEdit: a one-line numeric edit with a spin button docked at its right edge. It holds an
// integer Value within MinValue..MaxValue, steps it with Up/Down (Increment), Page Up/Page Down
// (LargeIncrement), the wheel and the spin button, lets only digits and a leading "-" be typed,
// keeps the text as typed while Value follows it, and settles the text when the focus leaves,
// with a beep when the text held no number within the limits.
//
// The wheel steps by Increment per line of the system's wheel setting; a setting the step
// cannot be made from (0, negative, above 120) steps by LargeIncrement per notch. Partial
// deltas of high-resolution wheels add up.
#pragma once

#include <QLineEdit>
#include <functional>

#include "controls/SpinEditLogic.h"
#include "machine/KeyCodes.h"
#include "controls/ZRSpinButton.h"

class TZRSpinEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int Value READ Value WRITE SetValue)
    Q_PROPERTY(bool AllowEdit READ AllowEdit WRITE SetAllowEdit)
    Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(int LargeIncrement READ LargeIncrement WRITE SetLargeIncrement)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(bool UseButtonWidth READ UseButtonWidth WRITE SetUseButtonWidth)
    Q_PROPERTY(bool ValueUndefined READ ValueUndefined WRITE SetValueUndefined)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool AutoDisableSpinButtons READ AutoDisableSpinButtons WRITE SetAutoDisableSpinButtons)
public:
    explicit TZRSpinEdit(QWidget* owner = nullptr);
    ~TZRSpinEdit() override;

    int Value() const { return m_.Value(); }
    virtual void SetValue(int v) { m_.SetValue(v); }
    int MaxValue() const { return m_.MaxValue(); }
    void SetMaxValue(int v) { m_.SetMaxValue(v); }
    int MinValue() const { return m_.MinValue(); }
    void SetMinValue(int v) { m_.SetMinValue(v); }
    bool AllowEdit() const { return m_.AllowEdit(); }
    void SetAllowEdit(bool v);
    int Increment() const { return m_.Increment; }
    void SetIncrement(int v);
    int LargeIncrement() const { return m_.LargeIncrement; }
    void SetLargeIncrement(int v) { m_.LargeIncrement = v; }
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int v) { buttonWidth_ = v; }
    bool UseButtonWidth() const { return useButtonWidth_; }
    void SetUseButtonWidth(bool v) { useButtonWidth_ = v; }
    TZRSpinBtnType GetButtonType() const { return button_->ButtonType(); }
    void SetButtonType(TZRSpinBtnType v) { button_->SetButtonType(v); }
    TZRSpinBtnDir GetButtonDirection() const { return button_->ButtonDirection(); }
    void SetButtonDirection(TZRSpinBtnDir v) { button_->SetButtonDirection(v); }
    bool ValueUndefined() const { return m_.ValueUndefined(); }
    virtual void SetValueUndefined(bool v) { m_.SetValueUndefined(v); }
    bool ReadOnly() const { return m_.ReadOnly(); }
    void SetReadOnly(bool v);
    bool AutoDisableSpinButtons() const { return m_.AutoDisableSpinButtons(); }
    void SetAutoDisableSpinButtons(bool v) { m_.SetAutoDisableSpinButtons(v); }
    QString GetInheritedText() const { return text(); }

    std::function<void(TZRSpinEdit*)> OnUpClick, OnDownClick, OnSpinButtonEnter, OnSpinButtonExit, OnSpinStart,
        OnChange;
    // Every key-down before the edit handles it: a virtual-key code and its shift state.
    std::function<void(TZRSpinEdit*, int& key, pixlor::ShiftState shift)> OnCNKeyDown;

    // Loading from a stored form: values and limits apply as stored, in any order, until
    // Loaded settles them.
    Q_INVOKABLE void BeginLoading() { m_.Loading = true; }
    Q_INVOKABLE void Loaded() { m_.Loaded(); }

    TZRSpinButton* SpinButton() const { return button_; }
    const pixlor::kit::SpinEditLogic& Logic() const { return m_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Sync(const std::u16string& text, int caret);
    void PlaceButton();
    pixlor::kit::SpinEditLogic m_;
    TZRSpinButton* button_;
    int buttonWidth_;
    bool useButtonWidth_ = false;
    bool syncing_ = false;
};
