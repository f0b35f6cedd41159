/*
 * Builds the colours window: two labelled, sunken grids drawn by DrawColorGrid. One marks the
 * drawing colour and the other marks $D021's low nibble. A click is mapped through ColorGridHit to
 * 0-15 and written to the drawing colour or $D021. The clicked grid then repaints and every
 * machine view refreshes. Only a background change is also sent over the live-update link.
 */
#include "editors/ColorWin.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "editors/ColorPick.h"
#include "ui/PaintBox.h"
#include "ui/LiveUpdateLink.h"
#include "ui/NamedPart.h"

using namespace pixlor;

namespace {

// A grid's paint box of 159 x 59 inside a lowered panel.
TPaintBox* SunkenGrid(QWidget* parent, QVBoxLayout* column, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    auto* inside = new QVBoxLayout(panel);
    inside->setContentsMargins(1, 1, 1, 1);
    auto* box = ui::NamedPart<TPaintBox>(name, panel);
    // The box is wide enough for 5 + 8 x 19 = 157 pixels of swatches and high enough for 5 + 2 x
    // 19 = 43.
    box->setFixedSize(159, 59);
    inside->addWidget(box);
    column->addWidget(panel, 0, Qt::AlignLeft);
    return box;
}

} // namespace

TColorWnd::TColorWnd(MachineState& m, LiveUpdateLink& live, QWidget* parent)
    : ui::TToolWindow(m, ui::WindowId::ColorWnd, parent, true), ui::TMachineView(this), live_(live)
{
    setObjectName("ColorWnd");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 6, 3, 6); // the 163-pixel panels in the 168-pixel client area
    column->setSpacing(4);
    Label1 = ui::NamedPart<QLabel>("Label1", "Foreground color", this);
    column->addWidget(Label1);
    pbfc = SunkenGrid(this, column, "pbfc");
    column->addSpacing(8);
    Label2 = ui::NamedPart<QLabel>("Label2", "Background color", this);
    column->addWidget(Label2);
    pbbc = SunkenGrid(this, column, "pbbc");
    column->addStretch(1);
    resize(168, 441);

    pbfc->OnPaint = [this](TPaintBox* box) { DrawColorGrid(this->m, box->canvas(), int(this->m.CurrentColor)); };
    // Only $D021's low nibble is a colour, so the mark ignores the upper bits.
    pbbc->OnPaint = [this](TPaintBox* box) { DrawColorGrid(this->m, box->canvas(), this->m.Reg(D021) & 15); };
    pbfc->OnMouseDown = [this](TPaintBox*, Qt::MouseButton, int x, int y) { pbfcMouseDown(x, y); };
    pbbc->OnMouseDown = [this](TPaintBox*, Qt::MouseButton, int x, int y) { pbbcMouseDown(x, y); };
}

void TColorWnd::RefreshView()
{
    pbfc->update();
    pbbc->update();
}

void TColorWnd::pbfcMouseDown(int x, int y)
{
    // Any colour, also where the character editor's multicolour mode allows only 0-7.
    m.CurrentColor = uint32_t(ColorGridHit(x, y));
    pbfc->update();
    // The main window's colour picker and the character editor show the drawing colour.
    ui::RefreshMachineViews();
}

void TColorWnd::pbbcMouseDown(int x, int y)
{
    // The register gets 0-15, so its upper four bits become zero.
    m.Reg(D021) = uint8_t(ColorGridHit(x, y));
    pbbc->update();
    ui::RefreshMachineViews();
    // This runs after the local views have refreshed, so the C64 gets the same value every view
    // now shows.
    live_.LiveUpdate(LiveUpdateLink::Change::Background);
}
