/*
 * Wraps SpinButtonLogic s_ in a widget: the constructor wires s_'s hooks to the host's callbacks,
 * the cursor and update, and resizeEvent keeps s_'s size in step with the widget. Mouse press,
 * move, release and leave go to s_, which works out clicks, repeats and drags; wheel, tooltip,
 * focus, enable and context menu events are handled here. Every paint composes the face afresh: s_
 * draws it, and unless the style is named "windows", the style's bevel and arrows are painted over
 * both halves.
 */
#include "controls/ZRSpinButton.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>
#include <QWheelEvent>

#include "controls/KitQt.h"
#include "controls/KitRegistry.h"

using namespace pixlor::kit;

TZRSpinButton::TZRSpinButton(QWidget* owner) : QWidget(owner)
{
    // Move events reach s_.MouseMove even with no button held, which the hot halves and the sizing
    // cursor rely on.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(16, 16);
    // s_ starts at the same 16x16 as the widget; resizeEvent keeps the two equal afterwards.
    s_.Width = s_.Height = 16;
    // s_ makes its timers on demand through this factory.
    s_.MakeTimer = [] { return pixlor::kit::MakeTimer(); };
    s_.hooks.UpClick = [this](double d) {
        if (OnUpClick)
            OnUpClick(this, d);
    };
    s_.hooks.DownClick = [this](double d) {
        if (OnDownClick)
            OnDownClick(this, d);
    };
    s_.hooks.SpinDrag = [this](double d) {
        if (OnSpinDrag)
            OnSpinDrag(this, d);
    };
    // The start value goes by reference, so the host's handler can change it in place before the
    // spin begins.
    s_.hooks.SpinStart = [this](double& d) {
        if (OnSpinStart)
            OnSpinStart(this, d);
    };
    // A vertical sizing cursor for sbtUpDown, a horizontal one for any other type; false restores
    // the widget's default cursor.
    s_.hooks.SizingCursor = [this](bool sizing) {
        if (sizing)
            setCursor(s_.ButtonType == sbtUpDown ? Qt::SizeVerCursor : Qt::SizeHorCursor);
        else
            unsetCursor();
    };
    s_.hooks.Repaint = [this] { update(); };
}

void TZRSpinButton::resizeEvent(QResizeEvent*)
{
    s_.Width = width();
    s_.Height = height();
}

// Compared without case, so a style named "Windows" counts as classic too.
bool TZRSpinButton::ClassicLook() const { return style()->name().compare("windows", Qt::CaseInsensitive) == 0; }

QImage TZRSpinButton::ComposeFace() const
{
    Canvas32 c(width(), height(), 0xFF000000u);
    const QPalette& pal = palette();
    SpinButtonLogic::Colors col{FromQColor(pal.color(QPalette::Button)), FromQColor(pal.color(QPalette::Light)),
                                FromQColor(pal.color(QPalette::Dark)), FromQColor(pal.color(QPalette::ButtonText)),
                                FromQColor(pal.color(QPalette::Shadow))};
    s_.Paint(c, col, true);
    QImage img = AsImage(c).copy();
    if (ClassicLook())
        return img;
    // The style's own spin arrows over the same two halves.
    int r[3][4];
    // Fills the halves' rectangles with right and bottom just past the edge, hence the -1 below:
    // half 0 at 0,0,16,8 becomes the QRect (0,-1)-(15,6) after the shift up.
    s_.Rects(r);
    QPainter p(&img);
    for (int half = 0; half < 2; ++half) {
        QStyleOption opt;
        opt.initFrom(this);
        const int dy = half == 0 ? -1 : 1; // the first half moves up a pixel, the second down
        opt.rect = QRect(QPoint(r[half][0], r[half][1] + dy), QPoint(r[half][2] - 1, r[half][3] - 1 + dy));
        const bool flag = half == 0 ? s_.FirstEnabled() : s_.SecondEnabled();
        const bool pressed = half == 0 ? s_.FirstPressed() : s_.SecondPressed();
        const bool hot = half == 0 ? s_.FirstHot() : s_.SecondHot();
        opt.state = QStyle::State_None;
        // A half is drawn enabled only when both the widget and that half's own flag are enabled.
        if (isEnabled() && flag)
            opt.state |= QStyle::State_Enabled;
        else
            opt.palette.setCurrentColorGroup(QPalette::Disabled); // styles that draw from the palette grey it too
        if (pressed)
            opt.state |= QStyle::State_Sunken;
        if (hot)
            opt.state |= QStyle::State_MouseOver;
        QStyle::PrimitiveElement pe;
        // sbdUpDown gets the spin arrows; any other direction gets left and right arrows.
        if (s_.ButtonDirection == sbdUpDown)
            pe = half == 0 ? QStyle::PE_IndicatorSpinUp : QStyle::PE_IndicatorSpinDown;
        else
            pe = half == 0 ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowRight;
        // The fill hides what s_ drew under this half, so only the style's bevel and arrow show
        // there.
        p.fillRect(opt.rect, pal.color(QPalette::Button));
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, this);
        style()->drawPrimitive(pe, &opt, &p, this);
    }
    return img;
}

void TZRSpinButton::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, ComposeFace()); }

void TZRSpinButton::SetFlat(bool v)
{
    s_.Flat = v;
    update();
}

void TZRSpinButton::SetButtonDirection(TZRSpinBtnDir v)
{
    s_.ButtonDirection = v;
    update();
}

void TZRSpinButton::SetButtonType(TZRSpinBtnType v)
{
    s_.ButtonType = v;
    update();
}

void TZRSpinButton::SetUpArrowEnabled(bool v)
{
    s_.UpArrowEnabled = v;
    // While the widget is disabled the flag is stored without a repaint; changeEvent repaints once
    // it is enabled again.
    if (isEnabled())
        update();
}

void TZRSpinButton::SetDownArrowEnabled(bool v)
{
    s_.DownArrowEnabled = v;
    if (isEnabled())
        update();
}

// Only stored; it is read when the next tooltip event arrives.
void TZRSpinButton::SetHint(const QString& v) { hint_ = v; }

// Uses the cursor's position at the time of the call, not an event's, so it also works from calls
// with no mouse event.
bool TZRSpinButton::PointerInside() const { return rect().contains(mapFromGlobal(QCursor::pos())); }

void TZRSpinButton::StopDragging() { s_.StopDragging(PointerInside()); }

void TZRSpinButton::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    s_.MouseDown(e->button() == Qt::LeftButton, p.x(), p.y());
}

void TZRSpinButton::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    s_.MouseMove(p.x(), p.y());
}

void TZRSpinButton::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // Also tells s_ whether the release point lies inside the widget: released at (20,5) on a
    // 16x16 button gives false.
    s_.MouseUp(e->button() == Qt::LeftButton, p.x(), p.y(), rect().contains(p));
}

// s_ hears that the mouse left and can clear its hot half.
void TZRSpinButton::leaveEvent(QEvent*) { s_.MouseLeave(); }

void TZRSpinButton::wheelEvent(QWheelEvent* e)
{
    // Handed unchanged to the parent, and not processed here.
    if (QWidget* p = parentWidget()) {
        // The position is mapped into the parent's coordinates; every other field is copied as it
        // came.
        QWheelEvent fwd(mapTo(p, e->position()), e->globalPosition(), e->pixelDelta(), e->angleDelta(), e->buttons(),
                        e->modifiers(), e->phase(), e->inverted(), e->source());
        QApplication::sendEvent(p, &fwd);
    }
    // Accepted whether or not a parent exists, so Qt does not propagate the original event as
    // well.
    e->accept();
}

void TZRSpinButton::contextMenuEvent(QContextMenuEvent* e)
{
    if (s_.Dragging() || s_.Repeating())
        s_.StopDragging(PointerInside()); // a running drag or press ends before any menu
    QWidget::contextMenuEvent(e);
}

void TZRSpinButton::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange) {
        // s_ keeps its own copy of the enabled state, read while it paints and handles the mouse.
        s_.Enabled = isEnabled();
        update();
    }
    QWidget::changeEvent(e);
}

void TZRSpinButton::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    if (OnEnter)
        OnEnter(this);
}

void TZRSpinButton::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    // Repainted at once on focus loss, before the host hears OnExit.
    update();
    if (OnExit)
        OnExit(this);
}

bool TZRSpinButton::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        // The button's own hint; its short part is what comes before a "|".
        auto* he = static_cast<QHelpEvent*>(e);
        // An empty hint hides any tooltip showing; otherwise "Up|Raises the value" shows "Up", and
        // a hint with no "|" shows whole.
        if (hint_.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), hint_.section('|', 0, 0), this);
        // Consumed here so that QWidget's own tooltip handling does not also run.
        return true;
    }
    // Losing the window's activation or the mouse grab cancels a running drag or repeat, which
    // would otherwise never see its release.
    if (e->type() == QEvent::WindowDeactivate || e->type() == QEvent::UngrabMouse) {
        if (s_.Dragging() || s_.Repeating())
            s_.CancelMode(PointerInside());
    }
    return QWidget::event(e);
}

void Tzrspinbutton::Register()
{
    RegisterComponents("Brumvik", {{}, "TZRSpinButton", "controls/ZRSpinButton.h",
                                   [](QWidget* parent) { return new TZRSpinButton(parent); }});
}
