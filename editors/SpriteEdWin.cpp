/*
 * Builds the sprite-editor window and forwards its events to a SpriteEditor, which owns the block,
 * colour, pen and multicolour state and changes C64 memory and registers. A top row holds the
 * block-stepping buttons, the hex block field and the label naming the sprites that show the
 * block. A left column holds the preview, the Multi toggle, the palette and the pen box, and the
 * grid fills the rest. Each handler calls one Editor method and then repaints: RepaintGrid for
 * changes only this window shows, ui::RefreshMachineViews for changes to memory or registers. The
 * updating_ flag marks changes made by code to the Multi button and the number field, so their
 * handlers skip them.
 */
#include "editors/SpriteEdWin.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "editors/PenBox.h"
#include "editors/SpriteView.h"
#include "ui/FocusPaintBox.h"
#include "ui/PaintBox.h"
#include "machine/Palette.h"
#include "ui/ElidedLabel.h"
#include "ui/FocusSelect.h"
#include "ui/FormFrame.h"
#include "ui/NamedPart.h"

using namespace pixlor;

namespace {

// Runs `onShow` once, after the watched window's first showing has finished (the main window
// resets the machine then, so the sprite pointers are the reset's).
class FirstShowHook : public QObject {
public:
    FirstShowHook(QObject* watched, QObject* owner, std::function<void()> onShow)
        : QObject(owner), onShow_(std::move(onShow))
    {
        // The filter is removed on the first Show, so onShow_ runs at most once.
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            // The zero timer defers the call until the Show event has been handled. With `this` as
            // context, the call is dropped if the hook is destroyed first.
            QTimer::singleShot(0, this, [this] { onShow_(); });
        }
        // Returns false so the Show event still reaches the watched window.
        return false;
    }

private:
    std::function<void()> onShow_;
};

QImage Wrap(const Canvas& c)
{
    // The QImage uses the canvas's pixels without copying and must not outlive them; Stride counts
    // 32-bit pixels, hence times 4 for bytes per line.
    return QImage(reinterpret_cast<uchar*>(c.Pixels), c.Width, c.Height, c.Stride * 4, QImage::Format_RGB32);
}

} // namespace

TSpriteEdWnd::TSpriteEdWnd(MachineState& m, UndoBuffer& undo, QWidget* parent)
    : ui::TToolWindow(m, ui::WindowId::SpriteEdWnd, parent, true), ui::TMachineView(this), Editor(m, undo)
{
    ui::ResizeToOuterSize(this, 600, 551);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QMenuBar(this);
    // setMenuBar places the bar above every row the layout holds.
    outer->setMenuBar(bar);
    BuildMenus(bar);

    auto* top = new QWidget(this);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(4, 4, 4, 4);
    SpeedButton2 = ui::NamedPart<QToolButton>("SpeedButton2", top);
    SpeedButton2->setText("<<");
    SpeedButton3 = ui::NamedPart<QToolButton>("SpeedButton3", top);
    SpeedButton3->setText(">>");
    cnr = ui::NamedPart<QLineEdit>("cnr", top);
    // Wide enough for the two-digit hex block number.
    cnr->setFixedWidth(40);
    // Names every sprite showing the block: cut, never widening the window.
    Label2 = ui::NamedPart<ui::TElidedLabel>("Label2", top);
    topRow->addWidget(SpeedButton2);
    topRow->addWidget(SpeedButton3);
    topRow->addWidget(new QLabel("Memory position:", top));
    topRow->addWidget(cnr);
    // Stretch 1 gives the label whatever width the row has left over.
    topRow->addWidget(Label2, 1);
    outer->addWidget(top);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    auto* left = new QWidget(this);
    // The column's children use fixed geometries; pbs is 48 by 42, a 24-by-21 sprite at the
    // preview's scale of 2.
    left->setFixedWidth(65);
    pbs = ui::NamedPart<TPaintBox>("pbs", left);
    pbs->setGeometry(8, 4, 48, 42);
    Multi = ui::NamedPart<QToolButton>("Multi", left);
    Multi->setText("M");
    Multi->setToolTip("Multicolor mode");
    Multi->setCheckable(true);
    Multi->setGeometry(8, 50, 48, 22);
    palcb = ui::NamedPart<TPaintBox>("palcb", left);
    palcb->setGeometry(11, 76, 43, 191);
    pnc = ui::NamedPart<QWidget>("pnc", left);
    // pnc is the part ShowColorBoxes hides, so the pen box disappears in hires mode.
    pnc->setGeometry(11, 270, 43, 119);
    pbc = ui::NamedPart<TPaintBox>("pbc", pnc);
    pbc->setGeometry(0, 0, 43, 119);
    body->addWidget(left);
    pb = ui::NamedPart<TFocusPaintBox>("pb", this);
    // Stretch 1 lets the grid take all the remaining space.
    body->addWidget(pb, 1);
    outer->addLayout(body, 1);

    pb->OnPaint = [this](TFocusPaintBox* s) { pbPaint(s); };
    pb->OnMouseDown = [this](TFocusPaintBox*, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) { pbMouseDown(b, x, y); };
    pb->OnMouseMove = [this](TFocusPaintBox*, Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) { pbMouseMove(x, y); };
    pb->OnMouseUp = [this](TFocusPaintBox*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { pbMouseUp(); };
    pb->OnKeyDown = [this](TFocusPaintBox*, QKeyEvent* e) { pbKeyDown(e); };
    pbs->OnPaint = [this](TPaintBox* s) { pbsPaint(s); };
    pbc->OnPaint = [this](TPaintBox* s) { pbcPaint(s); };
    pbc->OnMouseDown = [this](TPaintBox*, Qt::MouseButton, int, int y) { pbcMouseDown(y); };
    palcb->OnPaint = [this](TPaintBox* s) { palcbPaint(s); };
    palcb->OnMouseDown = [this](TPaintBox*, Qt::MouseButton b, int x, int y) { palcbMouseDown(b, x, y); };
    connect(cnr, &QLineEdit::textEdited, this, [this] { cnrChange(); });
    cnr->installEventFilter(new ui::FocusSelect(cnr, [this] { cnrEnter(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(Multi, &QToolButton::clicked, this, [this] { MultiClick(); });

    // The button starts from the editor's Multi, which its constructor took from the first sprite
    // showing the block.
    SetMultiDown(Editor.Multi);
    ShowColorBoxes();
    pb->setFocus(); // the window's keys go to the paint box, not to a button
    // Without a parent there is no first showing to wait for, and slot 0 is not selected.
    if (parent)
        new FirstShowHook(parent, this, [this] { SelectSpriteSlot(0); });
}

void TSpriteEdWnd::BuildMenus(QWidget* barWidget)
{
    // barWidget is the QMenuBar the constructor made.
    auto* bar = static_cast<QMenuBar*>(barWidget);
    QMenu* sprites = bar->addMenu("&Sprites");
    QMenu* banks = sprites->addMenu("&Select VIC bank");
    // The four 16 KB VIC banks; item i passes i to SelectBank.
    const char* bankCaptions[4] = {"$0000 - $3FFF", "$4000 - $7FFF", "$8000 - $BFFF", "$C000 - $FFFF"};
    for (int i = 0; i < 4; ++i) {
        vb[size_t(i)] = banks->addAction(bankCaptions[i]);
        vb[size_t(i)]->setObjectName(QString("vb%1").arg(i + 1));
        connect(vb[size_t(i)], &QAction::triggered, this, [this, i] { vb1Click(i); });
    }
    A1 = sprites->addAction("&Clear all sprites");
    A1->setObjectName("A1");
    connect(A1, &QAction::triggered, this, [this] { A1Click(); });
    // What loading and saving sprites should do is not settled: the items stay without action.
    Loadcharset1 = sprites->addAction("&Load sprites...");
    Loadcharset1->setObjectName("Loadcharset1");
    Loadcharset1->setEnabled(false);
    Savecharset1 = sprites->addAction("&Save sprites...");
    Savecharset1->setObjectName("Savecharset1");
    Savecharset1->setEnabled(false);

    QMenu* edit = bar->addMenu("&Edit");
    // Each row gives the member to fill, its object name, caption, editor command and whether it
    // changes memory; Copy alone only repaints the grid.
    struct Command {
        QAction** item;
        const char* name;
        const char* caption;
        void (SpriteEditor::*run)();
        bool changes;
    } commands[] = {
        {&Cut1, "Cut1", "&Cut", &SpriteEditor::Cut, true},
        {&Copy1, "Copy1", "&Copy", &SpriteEditor::Copy, false},
        {&Paste1, "Paste1", "&Paste", &SpriteEditor::Paste, true},
        {&Clear1, "Clear1", "&Clear", &SpriteEditor::Clear, true},
        {&Invert2, "Invert2", "&Invert", &SpriteEditor::Invert, true},
        {&Flip2, "Flip2", "&Flip", &SpriteEditor::Flip, true},
        {&Mirror2, "Mirror2", "&Mirror", &SpriteEditor::Mirror, true},
    };
    for (const Command& c : commands) {
        *c.item = edit->addAction(c.caption);
        (*c.item)->setObjectName(c.name);
        // run and changes are captured by value, since the table is gone once BuildMenus returns.
        connect(*c.item, &QAction::triggered, this, [this, run = c.run, changes = c.changes] { BlockCommand(run, changes); });
    }

    QMenu* select = bar->addMenu("&Select");
    QMenu* assign = bar->addMenu("&Assign to");
    // For n = 3 the items are named "Sprite31" and "Sprite32"; slot 0's Assign item is
    // "toSprite01" instead.
    for (int n = 0; n < 8; ++n) {
        const QString digit = QString::number(n);
        SelectItems[size_t(n)] = select->addAction(QString("Sprite %1").arg(n));
        SelectItems[size_t(n)]->setObjectName("Sprite" + digit + "1");
        connect(SelectItems[size_t(n)], &QAction::triggered, this, [this, n] { Sprite01Click(n); });
        AssignItems[size_t(n)] = assign->addAction(QString("Sprite %1").arg(n));
        AssignItems[size_t(n)]->setObjectName(n == 0 ? QString("toSprite01") : "Sprite" + digit + "2");
        connect(AssignItems[size_t(n)], &QAction::triggered, this, [this, n] { toSprite01Click(n); });
    }
}

void TSpriteEdWnd::SetMultiDown(bool down)
{
    // MultiClick returns at once while updating_ is set.
    updating_ = true;
    Multi->setChecked(down);
    updating_ = false;
}

void TSpriteEdWnd::RefreshView()
{
    // The mode is read from the registers first, so ShowColorBoxes shows or hides the pen box for
    // the new mode.
    SyncMultiButton();
    ShowColorBoxes();
    RepaintGrid();
    palcb->update();
}

void TSpriteEdWnd::SelectSpriteSlot(int n)
{
    Editor.SelectSpriteSlot(n);
    BlockChosen();
}

void TSpriteEdWnd::SyncColor()
{
    // All machine views refresh only when the colour really changed.
    if (Editor.SyncColorFromSprite())
        ui::RefreshMachineViews();
}

void TSpriteEdWnd::SyncMultiButton()
{
    Editor.SyncMultiButton();
    SetMultiDown(Editor.Multi);
}

void TSpriteEdWnd::ShowColorBoxes()
{
    // The pen box shows only in multicolour mode.
    pnc->setVisible(Editor.Multi);
    pbc->update();
}

void TSpriteEdWnd::RepaintGrid()
{
    updating_ = true;
    const QString number = QString::fromStdString(HexByte(Editor.Block));
    // Compared first, because setText would reset the caret and selection even for the same text.
    if (cnr->text() != number)
        cnr->setText(number);
    Label2->setText(QString::fromStdString(Editor.AddressText()));
    updating_ = false;
    // The flag covers only the text changes; the repaint requests come after it is cleared.
    pbs->update();
    pb->Invalidate();
}

void TSpriteEdWnd::pbPaint(TFocusPaintBox* sender) { Editor.PaintGrid(sender->canvas()); }

void TSpriteEdWnd::pbsPaint(TPaintBox* sender) { Editor.PaintPreview(sender->canvas()); }

void TSpriteEdWnd::pbMouseDown(Qt::MouseButton button, int X, int Y)
{
    // The right button erases. The editor pushes the undo snapshot and sets the first pixel before
    // the grid repaints.
    Editor.MouseDown(button == Qt::RightButton, X, Y);
    RepaintGrid();
}

void TSpriteEdWnd::pbMouseMove(int X, int Y)
{
    // MouseMove answers false when no stroke is in progress, so hovering repaints nothing.
    if (Editor.MouseMove(X, Y))
        RepaintGrid();
}

void TSpriteEdWnd::pbMouseUp()
{
    // A release with no stroke does nothing; after a stroke, every view refreshes, since sprite
    // memory changed.
    if (!Editor.Drawing)
        return;
    Editor.MouseUp();
    ui::RefreshMachineViews();
}

void TSpriteEdWnd::pbKeyDown(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        hide();
}

void TSpriteEdWnd::pbcPaint(TPaintBox* sender)
{
    // Pens 1-3 in order: $D025, the editor's colour and $D026, each register's low four bits
    // choosing the palette entry.
    PaintPenBox(sender, {m.PaletteColor[m.Reg(0xD025) & 15], m.PaletteColor[size_t(Editor.Colour & 15)], m.PaletteColor[m.Reg(0xD026) & 15]},
                Editor.Pen);
}

void TSpriteEdWnd::pbcMouseDown(int Y)
{
    // PenClick picks the pen by 40-pixel bands of the box's height.
    Editor.PenClick(Y);
    pbc->update();
}

void TSpriteEdWnd::palcbPaint(TPaintBox* sender) { DrawPalette(sender->canvas(), m, uint32_t(Editor.Colour)); }

void TSpriteEdWnd::palcbMouseDown(Qt::MouseButton button, int X, int Y)
{
    Editor.PaletteClick(X, Y, button == Qt::LeftButton);
    pbc->update();
    // Refreshes every view whatever PaletteClick answered, since it may have changed a register.
    ui::RefreshMachineViews();
}

void TSpriteEdWnd::cnrChange()
{
    // Skips the textEdited signals that this window's own setText calls cause.
    if (updating_)
        return;
    // Ignored: not two hex digits, the text stays as typed. Normalised: same block, rewritten in
    // its usual form. Changed: a new block, laid out in full.
    switch (Editor.TypeBlockNumber(cnr->text().toStdString())) {
    case SpriteEditor::NumberEdit::Ignored: return;
    case SpriteEditor::NumberEdit::Normalised:
        updating_ = true;
        cnr->setText(QString::fromStdString(HexByte(Editor.Block)));
        Label2->setText(QString::fromStdString(Editor.AddressText()));
        updating_ = false;
        break;
    case SpriteEditor::NumberEdit::Changed: BlockChosen(); break;
    }
    // Selects the field's text so the next digits typed replace it.
    cnr->setSelection(0, 10);
}

void TSpriteEdWnd::cnrEnter()
{
    updating_ = true;
    cnr->setSelection(0, 10);
    updating_ = false;
}

void TSpriteEdWnd::SpeedButton2Click()
{
    // Steps back one block; block 0 wraps to 255.
    Editor.StepBlock(-1);
    BlockChosen();
}

void TSpriteEdWnd::SpeedButton3Click()
{
    Editor.StepBlock(1);
    BlockChosen();
}

void TSpriteEdWnd::BlockChosen()
{
    SetMultiDown(Editor.Multi);
    ShowColorBoxes();
    RepaintGrid();
    palcb->update();
}

void TSpriteEdWnd::vb1Click(int tag)
{
    // Every view refreshes, since the sprites' memory addresses depend on the bank.
    Editor.SelectBank(tag);
    ui::RefreshMachineViews();
}

void TSpriteEdWnd::A1Click() { BlockCommand(&SpriteEditor::ClearAllSprites); }

void TSpriteEdWnd::MultiClick()
{
    if (updating_)
        return;
    // Runs only for the user's click; it sets or clears $D01C's bit for every sprite showing the
    // block.
    Editor.SetMulti(Multi->isChecked());
    ShowColorBoxes();
    ui::RefreshMachineViews();
}

void TSpriteEdWnd::Sprite01Click(int tag) { SelectSpriteSlot(tag); }

void TSpriteEdWnd::toSprite01Click(int tag)
{
    Editor.AssignTo(tag);
    ui::RefreshMachineViews();
}

void TSpriteEdWnd::BlockCommand(void (SpriteEditor::*command)(), bool changesMemory)
{
    (Editor.*command)();
    if (changesMemory)
        ui::RefreshMachineViews();
    else
        RepaintGrid();
}
