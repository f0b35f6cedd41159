/*
 * Builds and drives the character-set window: a Charset menu of VIC-bank and slot items, the
 * shared left panel with the Multi toggle and colour picker, and a paint box that shows all 256
 * glyphs. The constructor wires every handler as a callback. Painting and both mouse handlers
 * recompute the grid geometry from the box's current size, so what is drawn and what is hit always
 * agree. A picked glyph goes to CharacterPicked first and falls back to typing into the main view,
 * while bank, slot, colour and Multi changes write into the shared MachineState and refresh every
 * machine view.
 */
#include "editors/CharSetWin.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "editors/CharOps.h"
#include "editors/CharsetMenus.h"
#include "machine/Chargen.h"
#include "ui/FocusPaintBox.h"
#include "ui/PaintBox.h"
#include "machine/Palette.h"
#include "ui/MainViewPort.h"
#include "ui/FormFrame.h"
#include "ui/NamedPart.h"

using namespace pixlor;

TCharSetWnd::TCharSetWnd(MachineState& m, MainViewPort& mainView, QWidget* parent)
    : ui::TToolWindow(m, ui::WindowId::CharSetWnd, parent, true), ui::TMachineView(this), mainView_(mainView)
{
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* bar = new QMenuBar(this);
    root->setMenuBar(bar);
    QMenu* charset = bar->addMenu("&Charset");
    // The menu items pass a 0-based index: 0-3 for the VIC bank, 0-7 for the slot.
    ui::AddCharsetBankMenus(charset, this, vb, cb, [this](int i) { vbClick(i); }, [this](int i) { cbClick(i); });

    const ui::CharsetLeftPanel leftPanel = ui::BuildCharsetLeftPanel(this);
    QWidget* left = leftPanel.Panel;
    Multi = leftPanel.Multi;
    palcb = leftPanel.palcb;
    // Nothing else goes below the picker in this window, so the stretch closes the column at once.
    leftPanel.Column->addStretch();
    pb = ui::NamedPart<TFocusPaintBox>("pb", this);
    pb->setMouseTracking(true);
    // A 1 x 1 minimum lets the layout shrink the box freely; pbPaint returns early when a side is
    // zero.
    pb->setMinimumSize(1, 1);
    pb->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    root->addWidget(left);
    root->addWidget(pb, 1);

    connect(Multi, &QToolButton::toggled, this, [this] { MultiClick(); });
    pb->OnPaint = [this](TFocusPaintBox*) { pbPaint(); };
    pb->OnMouseMove = [this](TFocusPaintBox*, Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) {
        pbMouseMove(x, y);
    };
    pb->OnMouseDown = [this](TFocusPaintBox*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        pbMouseDown(x, y);
    };
    pb->OnKeyDown = [this](TFocusPaintBox*, QKeyEvent* e) {
        if (e->key() == Qt::Key_Escape)
            hide();
    };
    palcb->OnPaint = [this](TPaintBox* s) { DrawPalette(s->canvas(), this->m, this->m.CurrentColor); };
    palcb->OnMouseDown = [this](TPaintBox*, Qt::MouseButton b, int x, int y) { palcbMouseDown(b, x, y); };

    ui::ResizeToOuterSize(this, 933, 299);
    pb->setFocus(); // the window's keys go to the paint box, not to a button
}

void TCharSetWnd::RefreshView()
{
    pb->Invalidate();
    palcb->update();
}

void TCharSetWnd::pbPaint()
{
    // setChecked emits toggled when the state changes, and MultiClick would then rewrite $D016
    // from inside a paint; the flag makes MultiClick return instead.
    updating_ = true;
    // The toggle follows $D016 bit 4 on every paint, so a mode change made elsewhere shows here
    // too.
    Multi->setChecked((m.Reg(D016) & 0x10) != 0);
    updating_ = false;
    if (pb->width() <= 0 || pb->height() <= 0)
        return;
    const Canvas c = pb->canvas();
    const CharSetGeometry g = CharSetGrid(pb->width(), pb->height());
    CharGen gen(m);
    const auto fg = uint8_t(m.CurrentColor & 15), bg = uint8_t(m.Reg(D021) & 15);
    const bool multi = (m.Reg(D016) & 0x10) != 0;
    for (int r = 0; r < 8; ++r)
        for (int col = 0; col < 32; ++col) {
            // With zoom 2 the pitch is 17, so column 3 of row 1 is drawn at (Left + 51, Top + 17)
            // as code 32 + 3 = 35.
            const int x = g.Left + col * g.Pitch(), y = g.Top + r * g.Pitch();
            const auto code = uint8_t(32 * r + col);
            if (multi)
                gen.DrawMultiGlyph(c, fg, bg, code, x, y, g.Zoom);
            else
                gen.DrawGlyph(c, fg, bg, code, x, y, g.Zoom);
        }
}

void TCharSetWnd::pbMouseMove(int x, int y)
{
    const CharSetGeometry g = CharSetGrid(pb->width(), pb->height());
    setWindowTitle(QString::fromStdString(CharSetCaption(m, g, x, y)));
}

void TCharSetWnd::pbMouseDown(int x, int y)
{
    // The click code is already reduced modulo 256, so any point of the box gives a valid code.
    const uint8_t code = CharSetClickCode(CharSetGrid(pb->width(), pb->height()), x, y);
    // The main view types the code when no handler is set or the handler answers false.
    if (!CharacterPicked || !CharacterPicked(code))
        mainView_.TypeChar(code);
}

void TCharSetWnd::palcbMouseDown(Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton) {
        uint32_t pen = m.CurrentColor;
        PaletteClick(m, x, y, false, pen);
    } else if (const int k = PaletteHitTest(x, y); k >= 0) {
        m.CurrentColor = uint32_t((m.Reg(D016) & 0x10) ? (k & 7) : k);
    }
    palcb->update();
    ui::RefreshMachineViews();
}

void TCharSetWnd::MultiClick()
{
    if (updating_)
        return;
    ui::SetCharsetMulticolour(m, mainView_, Multi->isChecked());
    palcb->update();
}

void TCharSetWnd::vbClick(int tag)
{
    m.VicBank = uint16_t(tag & 3);
    ui::RefreshMachineViews();
    // The slot captions depend on the bank, because only banks 0 and 2 mark slots 3 and 4 as ROM.
    ui::ShowCharSlotCaptions(m, cb);
}

void TCharSetWnd::cbClick(int tag)
{
    // Slot 3, for example, writes ($D018 AND $F0) OR 6.
    SelectCharSlot(m, tag);
    ui::RefreshMachineViews();
}
