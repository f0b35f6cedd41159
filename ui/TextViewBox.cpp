/*
 * Hosts a TextView on a focusable paint box. The box's paint, click and wheel callbacks lead back
 * into TextView's drawing and cell lookup, then on to this object's own OnMouseDown, OnWheelDown
 * and OnWheelUp handlers. The box is made without a parent and is placed by SetParent. Each method
 * returns early once pb_ is null.
 */
#include "ui/TextViewBox.h"

#include <QLayout>
#include <QVBoxLayout>

#include "ui/FocusPaintBox.h"

TextViewBox::TextViewBox(pixlor::MachineState& m, uint32_t columns, uint32_t rows, uint32_t scale)
    : TextView(m, columns, rows, scale), pb_(new TFocusPaintBox())
{
    pb_->setObjectName("TextView");
    pb_->OnPaint = [this](TFocusPaintBox*) { Paint(); };
    pb_->OnMouseDown = [this](TFocusPaintBox*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        PaintBoxMouseDown(button, shift, x, y);
    };
    pb_->OnMouseWheelDown = [this](TFocusPaintBox*, Qt::KeyboardModifiers shift, QPoint pos, bool& handled) {
        PaintBoxMouseWheelDown(shift, pos, handled);
    };
    pb_->OnMouseWheelUp = [this](TFocusPaintBox*, Qt::KeyboardModifiers shift, QPoint pos, bool& handled) {
        PaintBoxMouseWheelUp(shift, pos, handled);
    };
    pb_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

TextViewBox::~TextViewBox()
{
    if (!pb_)
        return;
    // Its callbacks point at us.
    pb_->OnPaint = nullptr;
    pb_->OnMouseDown = nullptr;
    pb_->OnMouseWheelDown = nullptr;
    pb_->OnMouseWheelUp = nullptr;
    delete pb_.data();
}

void TextViewBox::SetParent(QWidget* parent)
{
    if (!pb_)
        return;
    pb_->setParent(parent);
    if (!parent)
        return;
    QLayout* layout = parent->layout();
    if (!layout) {
        // A parent with no layout gets a margin-less vertical one, so the box fills it.
        layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(pb_);
}

void TextViewBox::Paint()
{
    if (!pb_)
        return;
    // A surface that is not shown needs no picture yet: the paint event of its showing draws it.
    if (!pb_->isVisible()) {
        pb_->Invalidate();
        return;
    }
    const pixlor::Canvas c = pb_->canvas();
    // The surface beyond the grid is erased, so a grid that shrank leaves no old rows behind.
    const int cell = 8 * int(Scale());
    // Example: at scale 2 a cell is 16 pixels, so 25 rows end at 400 - ScrollY.
    const int right = int(Columns()) * cell, bottom = int(GetRows()) * cell - ScrollY;
    const uint32_t erase = 0xFF000000u | pb_->Color.rgb();
    // The strip right of the grid is erased at full height, and the strip below only under the
    // grid's width, so the corner is not filled twice.
    c.FillRect(right, 0, c.Width, c.Height, erase);
    c.FillRect(0, bottom, right, c.Height, erase);
    Draw(c);
    pb_->UpdateAll();
}

void TextViewBox::SetColors(int foreground, int background)
{
    TextView::SetColors(foreground, background);
    // Repaints at once, so the new colours show without a separate refresh.
    Paint();
}

void TextViewBox::PaintBoxMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (!OnMouseDown)
        return;
    int column = 0, row = 0;
    // The cell is worked out here, so a handler gets the pixel and the cell position together.
    CellAt(x, y, column, row);
    OnMouseDown(this, button, shift, x, y, column, row);
}

void TextViewBox::PaintBoxMouseWheelDown(Qt::KeyboardModifiers shift, QPoint mousePos, bool& handled)
{
    if (OnWheelDown)
        OnWheelDown(this, shift, mousePos, handled);
}

void TextViewBox::PaintBoxMouseWheelUp(Qt::KeyboardModifiers shift, QPoint mousePos, bool& handled)
{
    if (OnWheelUp)
        OnWheelUp(this, shift, mousePos, handled);
}
