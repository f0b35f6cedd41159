/*
 * Implements the owner-drawn button as a Qt widget around a BitmapButtonLogic. Mouse events become
 * the logic's MouseMove, LeftDown, LeftUp and MouseLeft calls, and the logic answers through its
 * hooks to recompose, click, release group siblings, drop the pop-up menu and show or hide the
 * hint window. Paint resolves the colours through the palette, picks the glyph and the state bits,
 * and composes the whole face off screen into face_. paintEvent only draws face_, recomposing it
 * first when its size no longer matches the widget. Resizes and enabled, palette or font changes
 * clear face_ so the next paint rebuilds it.
 */
#include "controls/VoskBitmapButton.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "controls/KitQt.h"
#include "controls/KitRegistry.h"

using namespace pixlor::kit;

TVoskBitmapButton::TVoskBitmapButton(QWidget* owner) : QWidget(owner)
{
    // Nothing is painted here: the first face is composed when the button is first shown, so a
    // button works with or without a parent.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(25, 25);
    // The logic drives the widget only through these hooks: Paint recomposes, Clicked fires
    // OnClick, and UpdateExclusive releases the group's other buttons.
    logic_.hooks.Paint = [this] { Paint(); };
    logic_.hooks.Clicked = [this] { Clicked(); };
    logic_.hooks.UpdateExclusive = [this] { UpdateExclusive(); };
    // The menu is held in a QPointer, so a menu deleted elsewhere counts as no menu here.
    logic_.hooks.HasPopup = [this] { return !popupMenu_.isNull(); };
    // The menu opens at the button's lower-left corner, mapped to global coordinates.
    logic_.hooks.PopupMenu = [this] { RunPopupMenu(popupMenu_, mapToGlobal(QPoint(0, height()))); };
    // On capture the hint is shown only when the window exists, is hidden and no press is in
    // progress; on release it is hidden.
    logic_.hooks.Capture = [this](bool on) {
        if (on && showHint_ && tooltip_ && !tooltip_->isVisible() && logic_.pressed == 0)
            ShowHintWindow();
        if (!on && tooltip_)
            tooltip_->hide();
    };
}

TVoskBitmapButton::~TVoskBitmapButton() = default; // the hint window is a child and goes with us

void TVoskBitmapButton::Paint()
{
    ButtonColors bc;
    const QPalette& pal = palette();
    bc.BkTopColor = ResolveColor(bkTopColor_, pal);
    bc.BkBottomColor = ResolveColor(bkBottomColor_, pal);
    bc.BorderColor = ResolveColor(borderColor_, pal);
    bc.Color = ResolveColor(color_, pal);
    bc.HiliteColor = ResolveColor(hiliteColor_, pal);
    bc.SelectedColor = ResolveColor(selectedColor_, pal);
    bc.BackgroundColor = ResolveColor(backgroundColor_, pal);
    bc.DarkPercent = darkPercent_;
    bc.DownPercent = downPercent_;
    bc.Margin = margin_;

    // The canvas is filled with the background colour before any style painter draws, so every
    // pixel of the face is set even where a style draws nothing.
    const int w = width(), h = height();
    Canvas32 canvas(w, h, 0xFF000000u);
    canvas.PenColor = bc.BackgroundColor;
    canvas.BrushColor = bc.BackgroundColor;
    canvas.Rectangle(0, 0, w, h);

    const KitBitmap* glyph = &glyph_;
    // While disabled the selected colour falls back to Color. The glyph is DisabledGlyph when it
    // has pixels, else the generated one, which _CheckDisableGfx first rebuilds if the glyph has
    // changed shape since it was made.
    if (!isEnabled()) {
        bc.SelectedColor = bc.Color;
        _CheckDisableGfx();
        glyph = disabledGlyph_.Pixels.Empty() ? &generated_ : &disabledGlyph_;
        bc.DarkPercent = 5;
    }
    bc.Glyph = glyph;

    // A non-zero pressed forces hot and down. Otherwise hot adds down only when the button is
    // latched, and a latched button away from the mouse is only down. For example, hot and latched
    // gives StateHot | StateDown, the same as pressed.
    int state = 0;
    if (logic_.pressed)
        state = StateHot | StateDown;
    else if (logic_.hot)
        state = StateHot | (logic_.down ? StateDown : 0);
    else if (logic_.down)
        state = StateDown;
    // Each link flag adds its side to whichever state was chosen above.
    if (linkLeft_)
        state |= StateLinkLeft;
    if (linkTop_)
        state |= StateLinkTop;
    if (linkRight_)
        state |= StateLinkRight;
    if (linkBottom_)
        state |= StateLinkBottom;

    // A style outside these four cases leaves the background-filled canvas as the face.
    switch (buttonStyle_) {
    case vbsNormal: PaintStyleNormal(bc, canvas, w, h, state, glyph, stretchIcon_); break;
    case vbsBig: {
        QtKitText text(font(), palette().color(QPalette::ButtonText));
        PaintStyleBig(bc, canvas, w, h, state, glyph, caption_.toStdU16String(), margin_, stretchIcon_, &text);
        break;
    }
    case vbsColor: PaintStyleColor(bc, canvas, w, h, state); break;
    case vbsColor2: PaintStyleColor2(bc, canvas, w, h, state); break;
    }
    // copy() gives face_ its own pixels, apart from canvas, which is destroyed when Paint returns.
    face_ = AsImage(canvas).copy();
    ++paintCount_;
    // Outside a paint event this schedules one to show the new face. Inside paintEvent the face is
    // drawn right after, and an update there would queue a second paint.
    if (!inPaintEvent_)
        update();
}

void TVoskBitmapButton::paintEvent(QPaintEvent*)
{
    // A null face_ (cleared by a resize or change event) or one of a stale size is recomposed here
    // before it is drawn.
    if (face_.size() != size()) {
        inPaintEvent_ = true; // composing for this very paint: no second one
        Paint();
        inPaintEvent_ = false;
    }
    QPainter p(this);
    p.drawImage(0, 0, face_);
}

// Dropping the face makes the next paintEvent compose it at the new size.
void TVoskBitmapButton::resizeEvent(QResizeEvent*) { face_ = QImage(); }

void TVoskBitmapButton::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange)
        update(); // the setter's invalidate: the next paint recomposes
    // These three change what Paint resolves (the glyph and colours while disabled, the palette
    // colours, the caption's font), so the cached face is dropped.
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::PaletteChange || e->type() == QEvent::FontChange)
        face_ = QImage();
    QWidget::changeEvent(e);
}

// Setters: compare, store, paint at once.
#define VOSK_SETTER(name, type, field, extra)                                                                          \
    void TVoskBitmapButton::name(type v)                                                                               \
    {                                                                                                                  \
        if (field == v)                                                                                                \
            return;                                                                                                    \
        field = v;                                                                                                     \
        extra;                                                                                                         \
    }
// A call with the current value returns before any side effect. Most setters recompose at once;
// DoubleBuffer only calls an empty hook, the three hint setters rebuild the hint window, and
// BackgroundColor drops the face and waits for the next paint.
VOSK_SETTER(SetFAllowAllUp, bool, logic_.allowAllUp, Paint())
VOSK_SETTER(SetFCaption, const QString&, caption_, Paint())
VOSK_SETTER(SetFGroupIndex, int, logic_.groupIndex, Paint())
VOSK_SETTER(SetFBorderColor, TColor, borderColor_, Paint())
VOSK_SETTER(SetFColor, TColor, color_, Paint())
VOSK_SETTER(SetFHiliteColor, TColor, hiliteColor_, Paint())
VOSK_SETTER(SetFDarkPercent, int, darkPercent_, Paint())
VOSK_SETTER(SetFDownPercent, int, downPercent_, Paint())
VOSK_SETTER(SetFDisableLight, bool, disableLight_, _MakeDisableGfx(); Paint())
VOSK_SETTER(SetFButtonType, TVoskBitmapButtonType, logic_.buttonType, Paint())
VOSK_SETTER(SetFButtonStyle, TVoskBitmapButtonStyle, buttonStyle_, Paint())
VOSK_SETTER(SetFDoubleBuffer, bool, doubleBuffer_, _ResetDoubleBuffer())
VOSK_SETTER(SetFBkTopColor, TColor, bkTopColor_, Paint())
VOSK_SETTER(SetFBkBottomColor, TColor, bkBottomColor_, Paint())
VOSK_SETTER(SetFSelectedColor, TColor, selectedColor_, Paint())
VOSK_SETTER(SetBackgroundColor, TColor, backgroundColor_, face_ = QImage(); update())
VOSK_SETTER(SetFMargin, int, margin_, Paint())
VOSK_SETTER(SetFLinkTop, bool, linkTop_, Paint())
VOSK_SETTER(SetFLinkLeft, bool, linkLeft_, Paint())
VOSK_SETTER(SetFLinkBottom, bool, linkBottom_, Paint())
VOSK_SETTER(SetFLinkRight, bool, linkRight_, Paint())
VOSK_SETTER(SetFStretchIcon, bool, stretchIcon_, Paint())
VOSK_SETTER(SetFShowHint, bool, showHint_, _CreateToolTip())
VOSK_SETTER(SetFBalloonHint, bool, hintIsBalloon_, _CreateToolTip())
VOSK_SETTER(SetFHint, const QString&, hint_, _CreateToolTip())
#undef VOSK_SETTER

void TVoskBitmapButton::SetFDown(bool v) { logic_.SetDown(v); }

// The QImage is kept for the property getter, and the disabled glyph is regenerated from the new
// glyph before composing, so a disabled button shows the change at once.
void TVoskBitmapButton::SetGlyph(const QImage& v)
{
    update();
    glyphImage_ = v;
    glyph_ = ToKitBitmap(v);
    _MakeDisableGfx();
    Paint();
}

// No regeneration is needed: a DisabledGlyph with pixels is drawn instead of the generated glyph.
void TVoskBitmapButton::SetDisabledGlyph(const QImage& v)
{
    update();
    disabledImage_ = v;
    disabledGlyph_ = ToKitBitmap(v);
    Paint();
}

// Only 32-bit glyphs are converted: grey with DisableLight, otherwise through GrayToAlphaMask. A
// glyph of any other depth is copied unchanged.
void TVoskBitmapButton::_MakeDisableGfx()
{
    generated_ = glyph_;
    if (generated_.BitsPerPixel == 32) {
        if (disableLight_)
            GrayscaleBitmap32(generated_.Pixels);
        else
            GrayToAlphaMask(generated_.Pixels);
    }
}

// This rebuilds when the glyph's size, depth or DeviceIndependent flag differs from the generated
// copy's. A glyph of the same shape but other pixels is not caught here; SetGlyph regenerates
// directly.
void TVoskBitmapButton::_CheckDisableGfx()
{
    if (generated_.Pixels.Width() != glyph_.Pixels.Width() || generated_.Pixels.Height() != glyph_.Pixels.Height() ||
        generated_.BitsPerPixel != glyph_.BitsPerPixel || generated_.DeviceIndependent != glyph_.DeviceIndependent)
        _MakeDisableGfx();
}

void TVoskBitmapButton::Clicked()
{
    if (OnClick)
        OnClick(this);
}

// Group 0 means no group. Each direct child of the parent that is a TVoskBitmapButton, this one
// included, gets CMButtonPressed with the group. Buttons under other parents are not reached.
void TVoskBitmapButton::UpdateExclusive()
{
    if (logic_.groupIndex == 0 || !parentWidget())
        return;
    const QList<TVoskBitmapButton*> siblings =
        parentWidget()->findChildren<TVoskBitmapButton*>(Qt::FindDirectChildrenOnly);
    for (TVoskBitmapButton* b : siblings)
        b->CMButtonPressed(logic_.groupIndex, this);
}

void TVoskBitmapButton::CMButtonPressed(int group, TVoskBitmapButton* sender)
{
    // A null sender reaches the logic as a null pointer.
    logic_.ButtonPressed(group, sender ? &sender->logic_ : nullptr);
}

void TVoskBitmapButton::mouseMoveEvent(QMouseEvent* e)
{
    // A disabled button ignores the pointer, so it never lights up.
    if (!isEnabled())
        return;
    const QPoint p = e->position().toPoint();
    logic_.MouseMove(p.x(), p.y(), width(), height());
}

void TVoskBitmapButton::mousePressEvent(QMouseEvent* e)
{
    // Only the left button presses; other buttons are ignored here and in mouseReleaseEvent.
    if (!isEnabled() || e->button() != Qt::LeftButton)
        return;
    const QPoint p = e->position().toPoint();
    // A press is also a move to where it happens: the pointer is over the button even when no
    // move came before (a second click in place, a click right after a release).
    logic_.MouseMove(p.x(), p.y(), width(), height());
    // The hint is hidden before LeftDown, so it is gone for the whole press.
    if (tooltip_)
        tooltip_->hide();
    logic_.LeftDown(p.x(), p.y(), width(), height());
}

void TVoskBitmapButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (!isEnabled() || e->button() != Qt::LeftButton)
        return;
    const QPoint p = e->position().toPoint();
    logic_.LeftUp(p.x(), p.y(), width(), height());
    // Releasing the capture reports the pointer where it is: still over the button, it stays lit.
    if (rect().contains(p))
        logic_.MouseMove(p.x(), p.y(), width(), height());
}

void TVoskBitmapButton::leaveEvent(QEvent*)
{
    // The platform reports the pointer leaving instead of a captured move outside; while the
    // left button is held the moves keep coming to us anyway.
    if (isEnabled() && logic_.pressed == 0)
        logic_.MouseLeft(width(), height());
}

// Each hint setter rebuilds the window from scratch. No window exists without ShowHint or without
// a parent. Qt::ToolTip makes the label a top-level window, while the button stays its owner.
void TVoskBitmapButton::_CreateToolTip()
{
    _DestroyToolTip();
    if (!showHint_ || !parentWidget())
        return;
    tooltip_ = new QLabel(hint_, this, Qt::ToolTip);
    tooltip_->setMargin(3);
    tooltip_->setStyleSheet(hintIsBalloon_ ? "QLabel { border: 1px solid black; border-radius: 6px; padding: 2px; }"
                                           : "QLabel { border: 1px solid black; }");
}

void TVoskBitmapButton::_DestroyToolTip()
{
    delete tooltip_;
    tooltip_ = nullptr;
}

void TVoskBitmapButton::ShowHintWindow()
{
    // An empty hint shows nothing, even though the window exists.
    if (!tooltip_ || hint_.isEmpty())
        return;
    tooltip_->adjustSize();
    // The hint goes two pixels below the lower-left corner, in global coordinates because the
    // label is a top-level window.
    tooltip_->move(mapToGlobal(QPoint(0, height() + 2)));
    tooltip_->show();
}

// Registers the button under the Brumvik page, with its header and a factory that builds it on the
// given parent.
void Voskbitmapbutton::Register()
{
    RegisterComponents("Brumvik", {{}, "TVoskBitmapButton", "controls/VoskBitmapButton.h",
                                   [](QWidget* parent) { return new TVoskBitmapButton(parent); }});
}
