/*
 * The window binds the sprite view's logic to Qt widgets: a panel of eight pointer edits and
 * address labels above a paint box that draws the sprites. Redraw rewrites the edits and labels
 * from machine memory with updating_ set, and sp1Change returns at once while that flag is set. A
 * typed pointer goes through TypeSpritePointer, and a click on the paint box goes through
 * SpriteViewHit to SpritePicked.
 */
#include "editors/SpriteViewWin.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>

#include "editors/SpriteView.h"
#include "ui/PaintBox.h"
#include "machine/Undobuffer.h"
#include "ui/FocusSelect.h"
#include "ui/TextMetrics.h"
#include "ui/NamedPart.h"

using namespace pixlor;

TSpriteViewWnd::TSpriteViewWnd(MachineState& m, UndoBuffer& undo, QWidget* parent)
    : ui::TToolWindow(m, ui::WindowId::SpriteViewWnd, parent, true), ui::TMachineView(this), undo_(undo)
{
    resize(670, 134); // a layout file may give it another size
    Panel1 = ui::NamedPart<QWidget>("Panel1", this);
    Panel1->setGeometry(0, 0, 670, 49);
    auto* caption = new QLabel("Memory positions:", Panel1);
    caption->setGeometry(10, 2, 200, caption->sizeHint().height());
    // Each address label right of its edit, as wide as the widest address in the panel's font.
    const QFontMetrics fm = caption->fontMetrics();
    // labelWidth_ has to be set before the loop, because LabelX places each label from it.
    labelWidth_ = fm.horizontalAdvance(ui::WidestText(fm, "$%%%%")) + 2;
    for (int n = 0; n < SpriteCount; ++n) {
        sp[size_t(n)] = ui::NamedPart<QLineEdit>(QString("sp%1").arg(n + 1), Panel1);
        sp[size_t(n)]->setGeometry(10 + 82 * n, 22, 33, 22);
        // Each lambda captures n, so every edit reports its own slot as the tag.
        connect(sp[size_t(n)], &QLineEdit::textEdited, this, [this, n] { sp1Change(n); });
        sp[size_t(n)]->installEventFilter(new ui::FocusSelect(sp[size_t(n)], [this, n] { sp1Enter(n); }));
        spt[size_t(n)] = ui::NamedPart<QLabel>(QString("spt%1").arg(n + 1), Panel1);
        spt[size_t(n)]->setGeometry(LabelX(n), 22, labelWidth_, 22);
    }
    pb = ui::NamedPart<TPaintBox>("pb", this);
    pb->setGeometry(0, 49, 670, 85);
    pb->OnPaint = [this](TPaintBox* s) { pbPaint(s); };
    pb->OnMouseDown = [this](TPaintBox* s, Qt::MouseButton b, int x, int y) { pbMouseDown(s, b, x, y); };
    Redraw();
}

// Sprite n's address label at x = 50 + 82n, moved left where it would come closer than 4 pixels
// to the next edit (at 92 + 82n).
int TSpriteViewWnd::LabelX(int n) const { return std::min(50, 88 - labelWidth_) + 82 * n; }

void TSpriteViewWnd::Redraw()
{
    pb->update();
    updating_ = true;
    for (int n = 0; n < SpriteCount; ++n) {
        const int pointer = SpritePointer(m, n);
        // On every redraw, each edit and label goes back to its column and keeps its current y.
        sp[size_t(n)]->move(10 + 82 * n, sp[size_t(n)]->y());
        spt[size_t(n)]->move(LabelX(n), spt[size_t(n)]->y());
        const QString text = QString::fromStdString(HexByte(pointer));
        // Only text that differs is written, because QLineEdit::setText moves the cursor to the
        // end and clears the selection.
        if (sp[size_t(n)]->text() != text)
            sp[size_t(n)]->setText(text);
        spt[size_t(n)]->setText(QString::fromStdString(BlockAddressText(m, pointer)));
    }
    updating_ = false;
}

void TSpriteViewWnd::pbPaint(TPaintBox* sender) { PaintSpriteView(sender->canvas(), m); }

void TSpriteViewWnd::pbMouseDown(TPaintBox*, Qt::MouseButton, int X, int Y)
{
    const int n = SpriteViewHit(X, Y);
    // SpritePicked stays empty until the windows are wired together. The mouse button is not
    // checked.
    if (n >= 0 && SpritePicked)
        SpritePicked(n);
}

// Ten characters cover the two-digit pointer text.
void TSpriteViewWnd::SelectAll(QLineEdit* edit) { edit->setSelection(0, 10); }

void TSpriteViewWnd::sp1Change(int tag)
{
    if (updating_)
        return;
    QLineEdit* edit = sp[size_t(tag & 7)];
    switch (TypeSpritePointer(m, undo_, tag, edit->text().toStdString())) {
    case PointerEdit::Ignored: return;
    // The typed value equals the current pointer, so the edit is rewritten as HexByte gives it, in
    // two lower-case digits, with updating_ guarding the write.
    case PointerEdit::Normalised:
        updating_ = true;
        edit->setText(QString::fromStdString(HexByte(SpritePointer(m, tag))));
        updating_ = false;
        break;
    case PointerEdit::Changed:
        // The sprite editor shows the block's sprites in its label, so every view catches up.
        ui::RefreshMachineViews();
        break;
    }
    // Ignored input has already returned. Every other outcome leaves the whole text selected.
    SelectAll(edit);
}

void TSpriteViewWnd::sp1Enter(int tag)
{
    updating_ = true;
    SelectAll(sp[size_t(tag & 7)]);
    updating_ = false;
}
