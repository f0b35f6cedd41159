/*
 * A Qt shell around TrackBarLogic. Property setters change the logic's fields, then rebuild the
 * cached thumb or the size constraints where needed and repaint. Mouse events pass coordinates and
 * the widget size to the logic, and painting composes the whole face from the logic and the thumb.
 * The logic reports back through Invalidate, which repaints, and Changed, which fires OnChange.
 * Thickness is enforced by resizing until the first Polish event, and by minimum and maximum sizes
 * afterwards.
 */
#include "controls/ZRTrackBar.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/KitQt.h"
#include "controls/KitRegistry.h"

using namespace pixlor::kit;

TZRTrackBar::TZRTrackBar(QWidget* owner) : QWidget(owner)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // the face covers everything: no erase
    logic_.Invalidate = [this] { update(); };
    logic_.Changed = [this] {
        if (OnChange)
            OnChange(this);
    };
    // The default size comes before _UpdateConstraints, which then sets the thickness and keeps
    // the length.
    resize(100, 20);
    _MakeHandle();
    _UpdateConstraints();
}

bool TZRTrackBar::event(QEvent* e)
{
    // The thicknessFixed_ flag makes the switch to size constraints happen once, at the first
    // Polish.
    if (e->type() == QEvent::Polish && !thicknessFixed_) {
        thicknessFixed_ = true;
        _UpdateConstraints();
    }
    return QWidget::event(e);
}

// Until the bar is first polished (shown), the thickness is set by resizing only, so a form's
// stored geometry, which comes before Type, keeps its length for a vertical bar; from then on
// the size constraints hold it.
void TZRTrackBar::_UpdateConstraints()
{
    const int s = logic_.Thickness();
    const bool horizontal = logic_.type == tbtHorizontal;
    if (!thicknessFixed_) {
        // Example: a 100×20 horizontal bar becomes 100×s, and a 100×20 vertical bar becomes s×20.
        resize(horizontal ? width() : s, horizontal ? s : height());
        return;
    }
    // A horizontal bar has its height pinned to s and its width free; a vertical bar is the
    // reverse.
    setMinimumSize(horizontal ? 0 : s, horizontal ? s : 0);
    setMaximumSize(horizontal ? QWIDGETSIZE_MAX : s, horizontal ? s : QWIDGETSIZE_MAX);
}

void TZRTrackBar::_SetType(ZRTrackBarType v)
{
    if (logic_.type == v)
        return;
    logic_.type = v;
    _UpdateConstraints();
    _MakeHandle();
    update();
}

void TZRTrackBar::_SetIsEnabled(bool v)
{
    if (logic_.enabled == v)
        return;
    logic_.enabled = v;
    _MakeHandle();
    update();
}

void TZRTrackBar::_SetIsInverted(bool v)
{
    if (logic_.inverted == v)
        return;
    // Inversion does not change the thumb, so only a repaint follows.
    logic_.inverted = v;
    update();
}

void TZRTrackBar::_SetSize(ZRTrackBarSize v)
{
    if (logic_.size == v)
        return;
    logic_.size = v;
    _UpdateConstraints();
    _MakeHandle();
    update();
}

void TZRTrackBar::_SetShowScale(bool v)
{
    if (logic_.showScale == v)
        return;
    logic_.showScale = v;
    update();
}

// The colour is always stored, but the thumb is rebuilt and the bar repainted only when that
// colour pair is in use. A change to the other pair shows once _SetIsEnabled switches pairs and
// rebuilds the thumb.
#define ZR_COLOUR_SETTER(name, field, whenEnabled)                                                                     \
    void TZRTrackBar::name(TColor v)                                                                                   \
    {                                                                                                                  \
        if (logic_.field == v)                                                                                         \
            return;                                                                                                    \
        logic_.field = v;                                                                                              \
        if (logic_.enabled == whenEnabled) {                                                                           \
            _MakeHandle();                                                                                             \
            update();                                                                                                  \
        }                                                                                                              \
    }
ZR_COLOUR_SETTER(_SetTrackColor, trackColor, true)
ZR_COLOUR_SETTER(_SetBorderColor, borderColor, true)
ZR_COLOUR_SETTER(_SetDisabledTrackColor, disabledTrackColor, false)
ZR_COLOUR_SETTER(_SetDisabledBorderColor, disabledBorderColor, false)
#undef ZR_COLOUR_SETTER

QImage TZRTrackBar::ComposeFace() const
{
    Canvas32 c(width(), height(), 0xFF000000u);
    logic_.Paint(c, FromQColor(palette().color(QPalette::Window)), thumb_);
    // QImage::copy gives the returned image its own pixel data, independent of the local canvas c.
    return AsImage(c).copy();
}

void TZRTrackBar::paintEvent(QPaintEvent*)
{
    // The counter records each paint event and is read through PaintCount.
    ++paintCount_;
    QPainter p(this);
    p.drawImage(0, 0, ComposeFace());
}

void TZRTrackBar::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // Presses other than the left button still reach the logic, with the flag set to false.
    logic_.MouseDown(e->button() == Qt::LeftButton, p.x(), p.y(), width(), height());
}

void TZRTrackBar::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // Mouse tracking is not enabled here, so Qt sends moves only while a button is held.
    logic_.MouseMove(p.x(), p.y(), width(), height());
}

void TZRTrackBar::mouseReleaseEvent(QMouseEvent*) { logic_.MouseUp(); }

void Tzrtrackbar::Register()
{
    RegisterComponents("Brumvik", {{}, "TZRTrackBar", "controls/ZRTrackBar.h",
                                   [](QWidget* parent) { return new TZRTrackBar(parent); }});
}
