// TVoskBitmapButton: the kit's owner-drawn push and toggle button. A flat button with rounded
// corners and a 32-bit glyph (a caption below it in vbsBig, a colour swatch in vbsColor and
// vbsColor2); it lights up under the mouse, can latch down, works in groups of buttons with the
// same parent and GroupIndex, drops its pop-up menu from its lower-left corner and shows its own
// hint window. Each setter does nothing for an unchanged value; otherwise it stores the value
// and recomposes the face at once (Paint).
//
// Glyph and DisabledGlyph are images; one of 32 bits with an alpha channel is the 32-bit
// premultiplied glyph the painters draw, any other is not drawn (as a 24-bit bitmap is not).
//
// The face is composed off screen and copied in one step. System colours (BackgroundColor is
// clBtnFace by default) are resolved through the widget's palette before the colour maths.
#pragma once

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "controls/BitmapButtonLogic.h"
#include "controls/ButtonPainters.h"


using pixlor::kit::TVoskBitmapButtonStyle;
using pixlor::kit::TVoskBitmapButtonType;
using pixlor::kit::vbbNormal;
using pixlor::kit::vbbToggle;
using pixlor::kit::vbsBig;
using pixlor::kit::vbsColor;
using pixlor::kit::vbsColor2;
using pixlor::kit::vbsNormal;

class TVoskBitmapButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetFAllowAllUp)
    Q_PROPERTY(QString Caption READ Caption WRITE SetFCaption)
    Q_PROPERTY(bool Down READ Down WRITE SetFDown)
    Q_PROPERTY(QImage Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(QImage DisabledGlyph READ DisabledGlyph WRITE SetDisabledGlyph)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetFGroupIndex)
    Q_PROPERTY(uint BorderColor READ BorderColor WRITE SetFBorderColor)
    Q_PROPERTY(uint Color READ Color WRITE SetFColor)
    Q_PROPERTY(uint HiliteColor READ HiliteColor WRITE SetFHiliteColor)
    Q_PROPERTY(int DarkPercent READ DarkPercent WRITE SetFDarkPercent)
    Q_PROPERTY(int DownPercent READ DownPercent WRITE SetFDownPercent)
    Q_PROPERTY(bool DisableLight READ DisableLight WRITE SetFDisableLight)
    Q_PROPERTY(int ButtonType READ ButtonTypeInt WRITE SetButtonTypeInt)
    Q_PROPERTY(bool LinkLeft READ LinkLeft WRITE SetFLinkLeft)
    Q_PROPERTY(bool LinkRight READ LinkRight WRITE SetFLinkRight)
    Q_PROPERTY(bool LinkTop READ LinkTop WRITE SetFLinkTop)
    Q_PROPERTY(bool LinkBottom READ LinkBottom WRITE SetFLinkBottom)
    Q_PROPERTY(bool StretchIcon READ StretchIcon WRITE SetFStretchIcon)
    Q_PROPERTY(QString Hint READ Hint WRITE SetFHint)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetFShowHint)
    Q_PROPERTY(bool HintIsBalloon READ HintIsBalloon WRITE SetFBalloonHint)
    Q_PROPERTY(int ButtonStyle READ ButtonStyleInt WRITE SetButtonStyleInt)
    Q_PROPERTY(bool DoubleBuffer READ DoubleBuffer WRITE SetFDoubleBuffer)
    Q_PROPERTY(uint BkTopColor READ BkTopColor WRITE SetFBkTopColor)
    Q_PROPERTY(uint BkBottomColor READ BkBottomColor WRITE SetFBkBottomColor)
    Q_PROPERTY(uint SelectedColor READ SelectedColor WRITE SetFSelectedColor)
    Q_PROPERTY(uint BackgroundColor READ BackgroundColor WRITE SetBackgroundColor)
    Q_PROPERTY(int Margin READ Margin WRITE SetFMargin)
public:
    using TColor = pixlor::kit::TColor;

    explicit TVoskBitmapButton(QWidget* owner = nullptr);
    ~TVoskBitmapButton() override;

    bool AllowAllUp() const { return logic_.allowAllUp; }
    QString Caption() const { return caption_; }
    bool Down() const { return logic_.down; }
    QImage Glyph() const { return glyphImage_; }
    QImage DisabledGlyph() const { return disabledImage_; }
    int GroupIndex() const { return logic_.groupIndex; }
    TColor BorderColor() const { return borderColor_; }
    TColor Color() const { return color_; }
    TColor HiliteColor() const { return hiliteColor_; }
    int DarkPercent() const { return darkPercent_; }
    int DownPercent() const { return downPercent_; }
    bool DisableLight() const { return disableLight_; }
    QMenu* PopupMenu() const { return popupMenu_; }
    TVoskBitmapButtonType ButtonType() const { return logic_.buttonType; }
    bool LinkLeft() const { return linkLeft_; }
    bool LinkRight() const { return linkRight_; }
    bool LinkTop() const { return linkTop_; }
    bool LinkBottom() const { return linkBottom_; }
    bool StretchIcon() const { return stretchIcon_; }
    QString Hint() const { return hint_; }
    bool ShowHint() const { return showHint_; }
    bool HintIsBalloon() const { return hintIsBalloon_; }
    TVoskBitmapButtonStyle ButtonStyle() const { return buttonStyle_; }
    bool DoubleBuffer() const { return doubleBuffer_; }
    TColor BkTopColor() const { return bkTopColor_; }
    TColor BkBottomColor() const { return bkBottomColor_; }
    TColor SelectedColor() const { return selectedColor_; }
    TColor BackgroundColor() const { return backgroundColor_; }
    int Margin() const { return margin_; }
    std::function<void(TVoskBitmapButton* sender)> OnClick;

    virtual void SetFAllowAllUp(bool v);
    virtual void SetFCaption(const QString& v);
    virtual void SetFDown(bool v);
    virtual void SetGlyph(const QImage& v);
    virtual void SetDisabledGlyph(const QImage& v);
    virtual void SetFGroupIndex(int v);
    virtual void SetFBorderColor(TColor v);
    virtual void SetFColor(TColor v);
    virtual void SetFHiliteColor(TColor v);
    virtual void SetFDarkPercent(int v);
    virtual void SetFDownPercent(int v);
    virtual void SetFDisableLight(bool v);
    virtual void SetFButtonType(TVoskBitmapButtonType v);
    virtual void SetFButtonStyle(TVoskBitmapButtonStyle v);
    virtual void SetFDoubleBuffer(bool v);
    virtual void SetFBkTopColor(TColor v);
    virtual void SetFBkBottomColor(TColor v);
    virtual void SetFSelectedColor(TColor v);
    virtual void SetBackgroundColor(TColor v);
    virtual void SetFMargin(int v);
    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    void SetFLinkTop(bool v);
    void SetFLinkLeft(bool v);
    void SetFLinkBottom(bool v);
    void SetFLinkRight(bool v);
    void SetFStretchIcon(bool v);
    void SetFShowHint(bool v);
    void SetFBalloonHint(bool v);
    void SetFHint(const QString& v);

    // Composes the face now (and shows it at the next paint event).
    void Paint();
    // The last composed face and how many times one was composed.
    const QImage& Face() const { return face_; }
    int PaintCount() const { return paintCount_; }
    // The hint window while one exists.
    QWidget* HintWindow() const { return tooltip_; }
    // The glyph drawn while disabled when no DisabledGlyph is set.
    const pixlor::kit::KitBitmap& GeneratedDisabledGlyph() const { return generated_; }
    const pixlor::kit::BitmapButtonLogic& Logic() const { return logic_; }

    // A button of the same parent went down.
    virtual void CMButtonPressed(int group, TVoskBitmapButton* sender);

protected:
    virtual void UpdateExclusive();
    virtual void Clicked();
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int ButtonTypeInt() const { return logic_.buttonType; }
    void SetButtonTypeInt(int v) { SetFButtonType(TVoskBitmapButtonType(v)); }
    int ButtonStyleInt() const { return buttonStyle_; }
    void SetButtonStyleInt(int v) { SetFButtonStyle(TVoskBitmapButtonStyle(v)); }
    void _CheckDisableGfx();
    void _MakeDisableGfx();
    void _CreateToolTip();
    void _DestroyToolTip();
    void _ResetDoubleBuffer() {}
    void ShowHintWindow();

    pixlor::kit::BitmapButtonLogic logic_;
    QPointer<QMenu> popupMenu_;
    bool linkLeft_ = false, linkTop_ = false, linkRight_ = false, linkBottom_ = false;
    bool stretchIcon_ = true, hintIsBalloon_ = false, showHint_ = false;
    QString hint_;
    TColor borderColor_ = 0x743C00, color_ = 0xE3DFE0, hiliteColor_ = 0x56DCF3;
    int darkPercent_ = 20, downPercent_ = 10;
    bool disableLight_ = false;
    QString caption_;
    QImage glyphImage_, disabledImage_;
    pixlor::kit::KitBitmap glyph_, disabledGlyph_, generated_;
    TVoskBitmapButtonStyle buttonStyle_ = vbsNormal;
    bool doubleBuffer_ = false;
    TColor bkTopColor_ = 0xFFFFFF, bkBottomColor_ = 0xE3DFE0, selectedColor_ = 0;
    TColor backgroundColor_ = pixlor::kit::clBtnFace;
    int margin_ = 3;
    QLabel* tooltip_ = nullptr; // a child: goes with the button
    QImage face_;
    int paintCount_ = 0;
    bool inPaintEvent_ = false;
};
