// The window "Pixlor - Sprite view": the eight hardware sprites at three times their size with
// their pointer edits and block addresses; a click hands a sprite to the sprite editor.
#pragma once

#include <array>
#include <functional>

#include "ui/MachineView.h"
#include "ui/ToolWindow.h"

class QLabel;
class QLineEdit;
class TPaintBox;

namespace pixlor {
class UndoBuffer;
}

class TSpriteViewWnd : public pixlor::ui::TToolWindow, public pixlor::ui::TMachineView {
    Q_OBJECT
public:
    // A typed sprite pointer goes on `undo`.
    TSpriteViewWnd(pixlor::MachineState& m, pixlor::UndoBuffer& undo, QWidget* parent = nullptr);

    // A click on sprite `slot` (0-7): the sprite editor, while shown, edits it. Set where the
    // windows are put together.
    std::function<void(int slot)> SpritePicked;

    // Repaints the sprites and rewrites the edits and labels.
    void Redraw();
    void RefreshView() override { Redraw(); }

    void pbPaint(TPaintBox* sender);
    void pbMouseDown(TPaintBox* sender, Qt::MouseButton button, int X, int Y);
    void sp1Change(int tag);
    void sp1Enter(int tag);

private:
    // Form components, named as the form gives them (the tests find them by these names).
    TPaintBox* pb = nullptr; // the eight sprites
    QWidget* Panel1 = nullptr; // the memory positions
    std::array<QLineEdit*, 8> sp{}; // sp1-sp8: each sprite's memory position (block)
    std::array<QLabel*, 8> spt{};   // spt1-spt8: the address of that block

    void SelectAll(QLineEdit* edit);
    int LabelX(int n) const;
    pixlor::UndoBuffer& undo_;
    bool updating_ = false;
    int labelWidth_ = 40;
};
