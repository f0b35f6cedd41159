/*
 * Builds and runs the character editor window: menus whose actions run CharOps on the current
 * character or the whole set, a row to step or type the character number, a left panel with the
 * multicolour toggle, palette and pen box, and the enlarged paint box. Each paint reads the
 * machine state afresh and also brings the toggle and number box in line, inside updating_ so
 * their change handlers ignore those writes. A stroke pushes one undo entry on mouse down, writes
 * one cell per move through CharSetPixel, and on mouse up refreshes every machine view and tells
 * the live link the edit ended. A refused write arms the ROM hint and restarts the one-shot timer
 * that removes it.
 */
#include "editors/CharEdWin.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "editors/CharOps.h"
#include "editors/CharsetMenus.h"
#include "editors/PenBox.h"
#include "machine/Chargen.h"
#include "ui/FocusPaintBox.h"
#include "ui/PaintBox.h"
#include "machine/Palette.h"
#include "machine/Undobuffer.h"
#include "ui/LiveUpdateLink.h"
#include "ui/MainViewPort.h"
#include "ui/Seam.h"
#include "ui/NamedPart.h"

using namespace pixlor;

namespace {

// The ROM hint: the word ROM in red, written diagonally on white, stretched over `r`.
void DrawRomHint(QImage& image, const QRect& r)
{
    // The painter writes straight into the paint box's backing image, so the hint covers whatever
    // the glyph drew in that cell.
    QPainter p(&image);
    p.fillRect(r, Qt::white);
    // Moving the origin to the cell centre before rotating turns the word about that centre, so it
    // runs diagonally upwards from left to right.
    p.translate(r.center());
    p.rotate(-45);
    QFont f = p.font();
    f.setBold(true);
    // A third of the cell height, at least 4 pixels: a 40-pixel cell gives 13-pixel letters.
    f.setPixelSize(std::max(4, r.height() / 3));
    p.setFont(f);
    p.setPen(Qt::red);
    // The text rectangle is centred on the new origin and twice the cell's size, so the rotated
    // word is centred on the cell and has room on every side.
    p.drawText(QRect(-r.width(), -r.height(), 2 * r.width(), 2 * r.height()), Qt::AlignCenter, "ROM");
}

} // namespace

TCharEdWnd::TCharEdWnd(MachineState& m, UndoBuffer& undo, MainViewPort& mainView, LiveUpdateLink& live,
                       QWidget* parent)
    : ui::TToolWindow(m, ui::WindowId::CharEdWnd, parent, true), ui::TMachineView(this), undo_(undo),
      mainView_(mainView), live_(live)
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* bar = new QMenuBar(this);
    root->setMenuBar(bar);
    QMenu* charset = bar->addMenu("&Charset");
    // Fills vb and cb with the bank items; their clicks come back with the item's index.
    ui::AddCharsetBankMenus(charset, this, vb, cb, [this](int i) { vbClick(i); }, [this](int i) { cbClick(i); });
    // The set commands return false when the set lies in the ROM window, and Command then
    // refreshes nothing.
    A1 = charset->addAction("&Clear charset", this, [this] { Command(ClearCharset(this->m)); });
    // A std::function left unset throws when called, hence the check before each handed-in
    // command.
    Loadcharset1 = charset->addAction("&Load charset...", this, [this] {
        if (LoadCharset)
            LoadCharset();
    });
    Savecharset1 = charset->addAction("&Save charset...", this, [this] {
        if (SaveCharset)
            SaveCharset();
    });
    QMenu* fromRom = charset->addMenu("&Load charset from ROM");
    Charset11 = fromRom->addAction("Charset 1", this, [this] { Command(LoadCharsetFromRom(this->m, 1)); });
    Charset21 = fromRom->addAction("Charset 2", this, [this] { Command(LoadCharsetFromRom(this->m, 2)); });
    ImportcharsetfromWindows1 =
        charset->addAction("Import charset from Windows...", this, [this] { ImportcharsetfromWindows1Click(); });

    QMenu* chr = bar->addMenu("&Char");
    Cut1 = chr->addAction("&Cut", this, [this] { Command(CharCut(this->m, current_, CharClipboard)); });
    // Copying only reads memory and is never refused, so it always counts as done.
    Copy1 = chr->addAction("&Copy", this, [this] {
        CharCopy(this->m, current_, CharClipboard);
        Command(true);
    });
    Paste1 = chr->addAction("&Paste", this, [this] { Command(CharPaste(this->m, current_, CharClipboard)); });
    Clear1 = chr->addAction("&Clear", this, [this] { Command(CharClear(this->m, current_)); });
    QMenu* copyRom = chr->addMenu("Copy from ROM");
    Charset12 = copyRom->addAction("Charset 1", this, [this] { Command(CharCopyFromRom(this->m, current_, 1)); });
    Charset22 = copyRom->addAction("Charset 2", this, [this] { Command(CharCopyFromRom(this->m, current_, 2)); });
    Invert1 = chr->addAction("&Invert", this, [this] { Command(CharInvert(this->m, current_)); });
    Flip1 = chr->addAction("&Flip", this, [this] { Command(CharFlip(this->m, current_)); });
    Mirror1 = chr->addAction("&Mirror", this, [this] { Command(CharMirror(this->m, current_, Multicolor())); });
    // Object names let the menu items be found by the names the form gives them.
    const std::pair<QAction*, const char*> itemNames[] = {
        {A1, "A1"}, {Loadcharset1, "Loadcharset1"}, {Savecharset1, "Savecharset1"},
        {Charset11, "Charset11"}, {Charset21, "Charset21"},
        {ImportcharsetfromWindows1, "ImportcharsetfromWindows1"},
        {Cut1, "Cut1"}, {Copy1, "Copy1"}, {Paste1, "Paste1"}, {Clear1, "Clear1"},
        {Charset12, "Charset12"}, {Charset22, "Charset22"},
        {Invert1, "Invert1"}, {Flip1, "Flip1"}, {Mirror1, "Mirror1"},
    };
    for (const auto& [item, name] : itemNames)
        item->setObjectName(name);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(4, 2, 4, 2);
    top->setSpacing(6); // the window's own layout has none: the label would touch the buttons
    SpeedButton2 = ui::NamedPart<QToolButton>("SpeedButton2", this);
    SpeedButton2->setText("<<");
    SpeedButton3 = ui::NamedPart<QToolButton>("SpeedButton3", this);
    SpeedButton3->setText(">>");
    cnr = ui::NamedPart<QLineEdit>("cnr", this);
    cnr->setFixedWidth(40);
    top->addWidget(SpeedButton2);
    top->addWidget(SpeedButton3);
    top->addWidget(new QLabel("Character number:", this));
    top->addWidget(cnr);
    top->addStretch();
    root->addLayout(top);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // The left panel comes back with its toggle and palette box; the pen box is added to its
    // column with a stretch below it.
    const ui::CharsetLeftPanel leftPanel = ui::BuildCharsetLeftPanel(this);
    QWidget* left = leftPanel.Panel;
    Multi = leftPanel.Multi;
    palcb = leftPanel.palcb;
    pnc = ui::NamedPart<QWidget>("pnc", left);
    auto* pncLayout = new QVBoxLayout(pnc);
    pncLayout->setContentsMargins(0, 0, 0, 0);
    pbc = ui::NamedPart<TPaintBox>("pbc", pnc);
    // pbcMouseDown splits these 119 pixels into bands of 40, one for each of the three pens.
    pbc->setFixedSize(43, 119);
    pncLayout->addWidget(pbc);
    leftPanel.Column->addWidget(pnc);
    leftPanel.Column->addStretch();
    pb = ui::NamedPart<TFocusPaintBox>("pb", this);
    pb->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pb->setMinimumSize(1, 1);
    body->addWidget(left);
    body->addWidget(pb, 1);
    root->addLayout(body, 1);

    Timer1 = ui::NamedPart<QTimer>("Timer1", this);
    // One-shot, one second: each refused write restarts it, and its timeout takes the ROM hint
    // away.
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    connect(SpeedButton2, &QToolButton::clicked, this, [this] { Step(-1); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { Step(1); });
    // toggled fires on setChecked as well as on clicks, which is why MultiClick checks updating_.
    connect(Multi, &QToolButton::toggled, this, [this] { MultiClick(); });
    // textChanged also fires when paint writes the number, which cnrChange skips through
    // updating_.
    connect(cnr, &QLineEdit::textChanged, this, [this] { cnrChange(); });
    pb->OnPaint = [this](TFocusPaintBox*) { pbPaint(); };
    pb->OnMouseDown = [this](TFocusPaintBox*, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        pbMouseDown(b, x, y);
    };
    pb->OnMouseMove = [this](TFocusPaintBox*, Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) {
        pbMouseMove(x, y);
    };
    pb->OnMouseUp = [this](TFocusPaintBox*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { pbMouseUp(); };
    // Escape in the grid hides the window; other keys do nothing here.
    pb->OnKeyDown = [this](TFocusPaintBox*, QKeyEvent* e) {
        if (e->key() == Qt::Key_Escape)
            hide();
    };
    palcb->OnPaint = [this](TPaintBox* s) { DrawPalette(s->canvas(), this->m, this->m.CurrentColor); };
    palcb->OnMouseDown = [this](TPaintBox*, Qt::MouseButton b, int x, int y) { palcbMouseDown(b, x, y); };
    pbc->OnPaint = [this](TPaintBox*) { pbcPaint(); };
    pbc->OnMouseDown = [this](TPaintBox*, Qt::MouseButton, int, int y) { pbcMouseDown(y); };

    resize(484, 417);
    pb->setFocus(); // the window's keys go to the paint box, not to a button
}

// Bit 4 of $D016 is the VIC's multicolour mode bit, so the editor follows the machine's register,
// not a setting of its own.
bool TCharEdWnd::Multicolor() const { return (m.Reg(D016) & 0x10) != 0; }

void TCharEdWnd::showEvent(QShowEvent* e)
{
    UpdateBankMenus();
    // The pen returns to pen 3, the character colour, every time the window is shown.
    pen_ = 3;
    ui::TToolWindow::showEvent(e);
}

void TCharEdWnd::RefreshView()
{
    // Keeps MultiClick from writing the register back while the toggle only follows it.
    updating_ = true;
    Multi->setChecked(Multicolor());
    updating_ = false;
    UpdateBankMenus();
    pb->Invalidate();
    palcb->update();
    pbc->update();
}

void TCharEdWnd::SelectChar(uint8_t code)
{
    current_ = code;
    pb->Invalidate();
}

void TCharEdWnd::UpdateBankMenus()
{
    ui::ShowCharSlotCaptions(m, cb);
}

void TCharEdWnd::pbPaint()
{
    setWindowTitle(QString::fromStdString(CharEditorCaption(m, current_)));
    updating_ = true;
    Multi->setChecked(Multicolor());
    // The pen box matters only in multicolour, where there are three pens to choose between.
    pnc->setVisible(Multicolor());
    // The number is left alone while it is being typed and still has fewer than two characters;
    // otherwise it is written as two lowercase hex digits, so code 10 shows as 0a.
    if (!cnr->hasFocus() || cnr->text().size() >= 2)
        cnr->setText(QString("%1").arg(current_, 2, 16, QChar('0')));
    updating_ = false;

    const Canvas c = pb->canvas();
    // Square cells fill the shorter side and the grid is centred: a 300 by 200 box gives cells of
    // 25, a 200-pixel grid, left 50 and top 0.
    const CharGridGeometry g = CharGrid(pb->width(), pb->height());
    if (g.Empty)
        return;
    // Everything around the grid is painted in the $D020 border colour, one band on each side.
    const uint32_t border = ColorRefToPixel(m.PaletteColor[m.Reg(D020) & 15]);
    const int size = 8 * g.Cell;
    c.FillRect(0, 0, c.Width, g.Top, border);
    c.FillRect(0, g.Top + size, c.Width, c.Height, border);
    c.FillRect(0, 0, g.Left, c.Height, border);
    c.FillRect(g.Left + size, 0, c.Width, c.Height, border);
    CharGen gen(m);
    // The drawing colour is the character colour's low nibble and the background comes from $D021.
    const auto fg = uint8_t(m.CurrentColor & 15), bg = uint8_t(m.Reg(D021) & 15);
    if (Multicolor())
        gen.DrawMultiGlyph(c, fg, bg, current_, g.Left, g.Top, g.Cell);
    else
        gen.DrawGlyph(c, fg, bg, current_, g.Left, g.Top, g.Cell);
    if (romHint_) {
        // A multicolour pixel is a bit pair two cells wide, so the hint starts at the pair's even
        // column: column 5 shows the hint over columns 4 and 5.
        const int col = Multicolor() ? (romCol_ & 6) : romCol_;
        const int w = Multicolor() ? 2 : 1;
        DrawRomHint(pb->Backing(), QRect(g.Left + col * g.Cell, g.Top + romRow_ * g.Cell, w * g.Cell, g.Cell));
    }
}

void TCharEdWnd::pbMouseDown(Qt::MouseButton button, int x, int y)
{
    // An empty box starts no stroke, so no undo entry is pushed for it either.
    if (CharGrid(pb->width(), pb->height()).Empty)
        return;
    drawing_ = true;
    erasing_ = button == Qt::RightButton;
    // One undo entry per stroke, taken before the first write; the move call below then draws the
    // cell under the press.
    undo_.Push(m, UndoCharset, "edit character");
    pbMouseMove(x, y);
}

void TCharEdWnd::pbMouseMove(int x, int y)
{
    if (!drawing_)
        return;
    const CharGridGeometry g = CharGrid(pb->width(), pb->height());
    if (g.Empty)
        return;
    int col = 0, row = 0;
    CharGridCell(g, x, y, col, row);
    // A false return means the set lies in the ROM window: memory is unchanged and the hint moves
    // to this cell with a full second from now.
    if (!CharSetPixel(m, current_, col, row, erasing_, Multicolor(), pen_)) {
        romHint_ = true;
        romCol_ = col;
        romRow_ = row;
        Timer1->stop();
        Timer1->start();
    }
    pb->Invalidate();
}

void TCharEdWnd::pbMouseUp()
{
    if (!drawing_)
        return;
    drawing_ = false;
    // Other views see the stroke only when it ends; while drawing, only the grid repaints.
    ui::RefreshMachineViews();
    live_.EditEnded();
}

void TCharEdWnd::Timer1Timer()
{
    Timer1->stop();
    romHint_ = false;
    pb->Invalidate();
}

void TCharEdWnd::palcbMouseDown(Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton) {
        uint32_t pen = m.CurrentColor;
        PaletteClick(m, x, y, false, pen);
    } else if (const int k = PaletteHitTest(x, y); k >= 0) {
        // In hires the colour always becomes the character colour; in multicolour pen 1 sets
        // $D022, pen 2 sets $D023, and pen 3 takes only colours 0 to 7.
        if (!Multicolor())
            m.CurrentColor = uint32_t(k);
        else if (pen_ == 1)
            m.Reg(D022) = uint8_t(k);
        else if (pen_ == 2)
            m.Reg(D023) = uint8_t(k);
        else if (k < 8)
            m.CurrentColor = uint32_t(k);
        else
            ui::ShowMessage(this, "Information", "Foreground color can only be 0-7 in multicolor, sorry!");
    }
    pbc->update();
    palcb->update();
    ui::RefreshMachineViews();
}

void TCharEdWnd::pbcPaint()
{
    PaintPenBox(pbc, {m.PaletteColor[m.Reg(D022) & 15], m.PaletteColor[m.Reg(D023) & 15], m.PaletteColor[m.CurrentColor & 15]},
                pen_);
}

void TCharEdWnd::pbcMouseDown(int y)
{
    // Bands of 40 pixels: y 0-39 gives pen 1, 40-79 pen 2 and 80 or more pen 3, clamped for y up
    // to 118.
    pen_ = std::clamp(y / 40 + 1, 1, 3);
    pbc->update();
}

void TCharEdWnd::MultiClick()
{
    if (updating_)
        return;
    // Writes the chosen mode to the machine through SetCharsetMulticolour, which is also handed
    // the main view.
    ui::SetCharsetMulticolour(m, mainView_, Multi->isChecked());
    palcb->update();
}

void TCharEdWnd::cnrChange()
{
    if (updating_)
        return;
    const std::string text = cnr->text().toStdString();
    // Nothing happens until the text reads as two hex digits, so a single typed digit leaves the
    // character as it is.
    const auto value = ParseCharNumber(text);
    if (!value)
        return;
    updating_ = true;
    // Typing the current number again only rewrites it in the standard two-digit form; selecting
    // all lets the next two keys replace it.
    if (*value == current_) {
        cnr->setText(QString("%1").arg(current_, 2, 16, QChar('0')));
    } else {
        current_ = *value;
        pb->Invalidate();
    }
    cnr->selectAll();
    updating_ = false;
}

void TCharEdWnd::Step(int delta)
{
    // The byte wraps, so stepping back from character 0 reaches 255 and forward from 255 reaches
    // 0.
    current_ = uint8_t(current_ + delta);
    pb->Invalidate();
}

void TCharEdWnd::vbClick(int tag)
{
    // Only the low two bits are kept, so the VIC bank stays within 0 to 3.
    m.VicBank = uint16_t(tag & 3);
    ui::RefreshMachineViews();
    UpdateBankMenus();
}

void TCharEdWnd::cbClick(int tag)
{
    SelectCharSlot(m, tag);
    ui::RefreshMachineViews();
}

void TCharEdWnd::ImportcharsetfromWindows1Click()
{
    // The import is refused here, before the handed-in command runs, while the set lies in the ROM
    // window.
    if (CharsetInRomWindow(m)) {
        ui::ShowMessage(this, "Information", "I'm sorry, i cannot import to ROM. Please select a RAM bank.");
        return;
    }
    if (ImportCharset)
        ImportCharset();
}

void TCharEdWnd::Command(bool done)
{
    if (done)
        ui::RefreshMachineViews();
}
