/*
 * Wraps ValueRulerLogic r_ in a widget that composes its face afresh on every paint and counts the
 * paints. Setters store into r_ and call update only when the value changes, so several changes
 * between two paints cost one compose. Mouse press, move and release reach r_ as widget pixel
 * coordinates; r_ reports the stages of a drag through three hooks that this class forwards to the
 * host's OnStartDragging, OnDragging and OnStopDragging.
 */
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "controls/KitQt.h"
#include "controls/KitRegistry.h"
#include "controls/ZRHorizontalRuler2.h"

using namespace pixlor::kit;

namespace {
QFont RulerFont() { return QFont("Arial", 7); }

// A double setter's change test: a NaN always counts as a change.
bool Differs(double a, double b) { return std::isnan(a) || std::isnan(b) || a != b; }
} // namespace

// ---- Value ruler --------------------------------------------------------------------------

TZRHorizontalRuler2::TZRHorizontalRuler2(QWidget* owner) : QWidget(owner)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    r_.Capture = [](bool) {}; // the platform holds the mouse from press to release
    // With a host handler the host decides through the accept flag; without one the flag is set
    // true, so a drag still starts and follows the mouse.
    r_.OnStartDragging = [this](int x, int y, bool& a) {
        if (OnStartDragging)
            OnStartDragging(this, x, y, a);
        else
            a = true; // without a handler the drag starts silently
    };
    r_.OnDragging = [this](int x, int y, bool& a) {
        if (OnDragging)
            OnDragging(this, x, y, a);
        else
            a = true;
    };
    // No default here: without a handler the flag stays as r_ passed it.
    r_.OnStopDragging = [this](int x, int y, bool& a) {
        if (OnStopDragging)
            OnStopDragging(this, x, y, a);
    };
}

// Composes onto an opaque black canvas of the widget's current size, labels in the palette's
// WindowText colour; copy() gives the returned image pixels of its own, independent of c.
QImage TZRHorizontalRuler2::ComposeFace() const
{
    Canvas32 c(width(), height(), 0xFF000000u);
    QtKitText text(RulerFont(), palette().color(QPalette::WindowText));
    r_.Paint(c, text);
    return AsImage(c).copy();
}

// Nothing is cached, so whatever r_ holds at this moment is what gets drawn.
void TZRHorizontalRuler2::paintEvent(QPaintEvent*)
{
    ++paintCount_;
    QPainter(this).drawImage(0, 0, ComposeFace());
}

// update only schedules a paint, so setting three fields in a row still composes once.
#define RULER2_SETTER(name, type, field)                                                                               \
    void TZRHorizontalRuler2::name(type v)                                                                             \
    {                                                                                                                  \
        if (r_.field == v)                                                                                             \
            return;                                                                                                    \
        r_.field = v;                                                                                                  \
        update();                                                                                                      \
    }
RULER2_SETTER(SetMinValue, int, MinValue)
RULER2_SETTER(SetMaxValue, int, MaxValue)
RULER2_SETTER(SetBigTickValue, int, BigTickValue)
RULER2_SETTER(SetSmallTickValue, int, SmallTickValue)
RULER2_SETTER(SetNewColorDrawMode, bool, NewColorDrawMode)
RULER2_SETTER(SetGradientStartColor, TColor, GradientStartColor)
RULER2_SETTER(SetGradientEndColor, TColor, GradientEndColor)
RULER2_SETTER(SetGradientHeight, int, GradientHeight)
#undef RULER2_SETTER

#define RULER2_DOUBLE_SETTER(name, field)                                                                              \
    void TZRHorizontalRuler2::name(double v)                                                                           \
    {                                                                                                                  \
        if (!Differs(r_.field, v))                                                                                     \
            return;                                                                                                    \
        r_.field = v;                                                                                                  \
        update();                                                                                                      \
    }
RULER2_DOUBLE_SETTER(SetCurrentPos, CurrentPos)
RULER2_DOUBLE_SETTER(SetEditScreenStart, EditScreenStart)
RULER2_DOUBLE_SETTER(SetEditScreenEnd, EditScreenEnd)
#undef RULER2_DOUBLE_SETTER

void TZRHorizontalRuler2::SetZoom(double v)
{
    // Invalidates only when r_.SetZoom reports it took the value; a zoom it refuses leaves the
    // face unchanged.
    if (r_.SetZoom(v))
        update();
}

void TZRHorizontalRuler2::SetUnitCaption(const QString& v)
{
    // Compared as UTF-16, so setting the caption it already shows does not repaint.
    const std::u16string s = v.toStdU16String();
    if (r_.UnitCaption == s)
        return;
    r_.UnitCaption = s;
    update();
}

void TZRHorizontalRuler2::_SetColor(TColor v)
{
    if (r_.Color == v)
        return;
    r_.Color = v;
    // While the ruler is disabled the colour is stored but nothing is invalidated; it shows at the
    // next paint that happens for another reason.
    if (isEnabled())
        update();
}

void TZRHorizontalRuler2::_SetMarksColor(TColor v)
{
    if (r_.MarksColor == v)
        return;
    r_.MarksColor = v;
    if (isEnabled())
        update();
}

void TZRHorizontalRuler2::mousePressEvent(QMouseEvent* e)
{
    // The base handler runs first; r_ is told whether it was the left button, and any other button
    // passes false.
    QWidget::mousePressEvent(e);
    const QPoint p = e->position().toPoint();
    r_.MouseDown(e->button() == Qt::LeftButton, p.x(), p.y());
}

void TZRHorizontalRuler2::mouseMoveEvent(QMouseEvent* e)
{
    // Mouse tracking is not turned on here, so moves arrive only while a button is held.
    QWidget::mouseMoveEvent(e);
    const QPoint p = e->position().toPoint();
    r_.MouseMove(p.x(), p.y());
}

void TZRHorizontalRuler2::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    const QPoint p = e->position().toPoint();
    // Unlike MouseDown, r_.MouseUp gets no button, only the position.
    r_.MouseUp(p.x(), p.y());
}

void Tzrhorizontalruler2::Register()
{
    RegisterComponents("brumvik", {{}, "TZRHorizontalRuler2", "controls/ZRHorizontalRuler2.h",
                                   [](QWidget* parent) { return new TZRHorizontalRuler2(parent); }});
}
