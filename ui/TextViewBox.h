// The text view on screen: a TextView with its own paint surface and callbacks for clicks and the
// mouse wheel. The owner window gives the surface its parent (SetParent); it fills that parent.
#pragma once

#include <functional>

#include <QPoint>
#include <QPointer>

#include "machine/Undobuffer.h"

class TFocusPaintBox;
class QWidget;

class TextViewBox : public pixlor::TextView {
public:
    // (text view, button, shift, x, y, column, row) with the cell under the mouse.
    using MouseDownCallback = std::function<void(TextViewBox* view, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                                 int x, int y, int column, int row)>;
    // (text view, shift, mouse position, handled flag of the wheel event).
    using WheelCallback = std::function<void(TextViewBox* view, Qt::KeyboardModifiers shift, QPoint mousePos,
                                             bool& handled)>;

    TextViewBox(pixlor::MachineState& m, uint32_t columns, uint32_t rows, uint32_t scale);
    ~TextViewBox();
    TextViewBox(const TextViewBox&) = delete;
    TextViewBox& operator=(const TextViewBox&) = delete;

    TFocusPaintBox* PaintBox() const { return pb_; }
    // Places the surface in `parent`, filling it.
    void SetParent(QWidget* parent);

    MouseDownCallback OnMouseDown;
    WheelCallback OnWheelDown;
    WheelCallback OnWheelUp;

    // Draws the text onto the surface (a hidden surface draws when it is shown). Printing never
    // paints by itself: callers paint afterwards.
    void Paint();
    // As TextView::SetColors, then paints.
    void SetColors(int foreground, int background);

    void PaintBoxMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void PaintBoxMouseWheelDown(Qt::KeyboardModifiers shift, QPoint mousePos, bool& handled);
    void PaintBoxMouseWheelUp(Qt::KeyboardModifiers shift, QPoint mousePos, bool& handled);

private:
    QPointer<TFocusPaintBox> pb_; // a parent window that goes first takes the surface with it
};
