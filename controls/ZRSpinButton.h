// TZRSpinButton: two halves with arrows and a two-pixel drag band between them. A held half
// fires its event at once, after 400 ms and then every 100 ms; with UseDrag the band starts a
// drag that reports distances. The wheel goes to the parent. Drawn in the classic look under
// the plain "windows" style and with the style's own spin arrows otherwise.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "controls/SpinButtonLogic.h"

using pixlor::kit::sbdLeftRight;
using pixlor::kit::sbdUpDown;
using pixlor::kit::sbtLeftRight;
using pixlor::kit::sbtUpDown;
using pixlor::kit::TZRSpinBtnDir;
using pixlor::kit::TZRSpinBtnType;

class TZRSpinButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(bool UseDrag READ UseDrag WRITE SetUseDrag)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(int ButtonDirection READ ButtonDirectionInt WRITE SetButtonDirectionInt)
    Q_PROPERTY(int ButtonType READ ButtonTypeInt WRITE SetButtonTypeInt)
    Q_PROPERTY(bool UpArrowEnabled READ UpArrowEnabled WRITE SetUpArrowEnabled)
    Q_PROPERTY(bool DownArrowEnabled READ DownArrowEnabled WRITE SetDownArrowEnabled)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
public:
    using TZRSpinEvent = std::function<void(QObject* sender, double distance)>;
    using TZRSpinStartEvent = std::function<void(QObject* sender, double& initialDistance)>;
    explicit TZRSpinButton(QWidget* owner = nullptr);

    double Increment() const { return s_.Increment; }
    void SetIncrement(double v) { s_.Increment = v; }
    bool UseDrag() const { return s_.UseDrag; }
    virtual void SetUseDrag(bool v) { s_.UseDrag = v; }
    bool Flat() const { return s_.Flat; }
    virtual void SetFlat(bool v);
    TZRSpinBtnDir ButtonDirection() const { return s_.ButtonDirection; }
    void SetButtonDirection(TZRSpinBtnDir v);
    TZRSpinBtnType ButtonType() const { return s_.ButtonType; }
    void SetButtonType(TZRSpinBtnType v);
    bool UpArrowEnabled() const { return s_.UpArrowEnabled; }
    void SetUpArrowEnabled(bool v);
    bool DownArrowEnabled() const { return s_.DownArrowEnabled; }
    void SetDownArrowEnabled(bool v);
    QString Hint() const { return hint_; }
    void SetHint(const QString& v);
    TZRSpinEvent OnUpClick, OnDownClick, OnSpinDrag;
    TZRSpinStartEvent OnSpinStart;
    // Focus in and out of the button itself.
    std::function<void(TZRSpinButton*)> OnEnter, OnExit;

    void StopDragging();
    const pixlor::kit::SpinButtonLogic& Logic() const { return s_; }
    QImage ComposeFace() const;
    bool ClassicLook() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int ButtonDirectionInt() const { return s_.ButtonDirection; }
    void SetButtonDirectionInt(int v) { SetButtonDirection(TZRSpinBtnDir(v)); }
    int ButtonTypeInt() const { return s_.ButtonType; }
    void SetButtonTypeInt(int v) { SetButtonType(TZRSpinBtnType(v)); }
    bool PointerInside() const;
    pixlor::kit::SpinButtonLogic s_;
    QString hint_;
};
