/*
 * Wraps HorizontalRulerLogic r_ in a widget that keeps the composed ruler as an image, face_, and
 * draws that image on each paint. Setters change a field of r_ and, only when the value differs,
 * recompose at once through Paint, which then schedules a repaint; r_ calls Paint through its
 * Repaint hook too. A resize drops face_, so the next paintEvent composes at the new size before
 * drawing.
 */
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "controls/KitQt.h"
#include "controls/KitRegistry.h"
#include "controls/ZRHorizontalRuler.h"

using namespace pixlor::kit;

namespace {
QFont RulerFont() { return QFont("Arial", 7); }

} // namespace

// ---- Text ruler ---------------------------------------------------------------------------

TZRHorizontalRuler::TZRHorizontalRuler(QWidget* owner) : QWidget(owner)
{
    // Each paint covers the whole widget with face_, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Changes made inside r_ itself recompose the face the same way the setters do.
    r_.Repaint = [this] { Paint(); };
    // Keeps the current width and sets the height to 20 pixels.
    resize(width(), 20);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); // docked at the top by its host's layout
}

// Composes onto an opaque black canvas of the widget's size, with the palette's WindowText colour
// for labels and its Button colour; copy() gives face_ pixels of its own after c goes out of
// scope.
void TZRHorizontalRuler::Paint()
{
    Canvas32 c(width(), height(), 0xFF000000u);
    QtKitText text(RulerFont(), palette().color(QPalette::WindowText));
    r_.Paint(c, text, FromQColor(palette().color(QPalette::Button)));
    face_ = AsImage(c).copy();
    ++paintCount_;
    // Outside a paint, update schedules one to show the new face; inside paintEvent the paint
    // under way draws it, and update would queue another.
    if (!inPaintEvent_)
        update();
}

void TZRHorizontalRuler::paintEvent(QPaintEvent*)
{
    // After a resize face_ is null, so its size differs: resized to 400x20, face_ is recomposed at
    // 400x20 before drawing.
    if (face_.size() != size()) {
        inPaintEvent_ = true; // composing for this very paint: no second one
        Paint();
        inPaintEvent_ = false;
    }
    QPainter(this).drawImage(0, 0, face_);
}

// Only invalidates; the compose waits for the next paint, so several resizes in a row compose
// once.
void TZRHorizontalRuler::resizeEvent(QResizeEvent*) { face_ = QImage(); }

void TZRHorizontalRuler::SetZoomValue(double v)
{
    // r_.SetZoom reports whether the zoom was taken; a refused or unchanged zoom leaves the face
    // as it is.
    if (r_.SetZoom(v))
        Paint();
}

// Each generated setter returns early on an equal value, so setting a property to what it already
// holds never recomposes.
#define RULER_SETTER(name, type, field)                                                                                \
    void TZRHorizontalRuler::name(type v)                                                                              \
    {                                                                                                                  \
        if (r_.field == v)                                                                                             \
            return;                                                                                                    \
        r_.field = v;                                                                                                  \
        Paint();                                                                                                       \
    }
RULER_SETTER(SetViewportXValue, int, ViewPortX)
RULER_SETTER(SetRulerLeft, int, RulerLeft)
RULER_SETTER(SetRulerWidth, int, RulerWidth)
RULER_SETTER(SetCurrentPos, int, CurrentPos)
RULER_SETTER(SetUseEditArea, bool, UseEditArea)
RULER_SETTER(SetEditAreaLeft, int, EditAreaLeft)
RULER_SETTER(SetEditAreaWidth, int, EditAreaWidth)
RULER_SETTER(SetSelectedTab, int, SelectedTab)
RULER_SETTER(SetNewColorDrawMode, bool, NewColorDrawMode)
RULER_SETTER(SetGradientStartColor, TColor, GradientStartColor)
RULER_SETTER(SetGradientStopColor, TColor, GradientEndColor)
RULER_SETTER(SetGradientHeight, int, GradientHeight)
#undef RULER_SETTER

void Tzrhorizontalruler::Register()
{
    RegisterComponents("Brumvik", {{}, "TZRHorizontalRuler", "controls/ZRHorizontalRuler.h",
                                   [](QWidget* parent) { return new TZRHorizontalRuler(parent); }});
}

