// The window "Pixlor - Sprite editor": one sprite block enlarged on a grid, thin over
// SpriteEditor (editors/SpriteEditor.h).
#pragma once

#include <array>

#include "editors/SpriteEditor.h"
#include "ui/MachineView.h"
#include "ui/ToolWindow.h"

class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;
class TFocusPaintBox;
class TPaintBox;

class TSpriteEdWnd : public pixlor::ui::TToolWindow, public pixlor::ui::TMachineView {
    Q_OBJECT
public:
    // Edits go on `undo`.
    TSpriteEdWnd(pixlor::MachineState& m, pixlor::UndoBuffer& undo, QWidget* parent = nullptr);

    pixlor::SpriteEditor Editor;

    // Multi from the registers, the pen box, the grid and the palette.
    void RefreshView() override;
    void SelectSpriteSlot(int n);
    void SyncColor();
    void SyncMultiButton();
    void ShowColorBoxes();
    // The grid with the preview, the block number and the address label.
    void RepaintGrid();

    // Handlers.
    void pbPaint(TFocusPaintBox* sender);
    void pbMouseDown(Qt::MouseButton button, int X, int Y);
    void pbMouseMove(int X, int Y);
    void pbMouseUp();
    void pbKeyDown(QKeyEvent* e);
    void pbsPaint(TPaintBox* sender);
    void pbcPaint(TPaintBox* sender);
    void pbcMouseDown(int Y);
    void palcbPaint(TPaintBox* sender);
    void palcbMouseDown(Qt::MouseButton button, int X, int Y);
    void cnrChange();
    void cnrEnter();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void vb1Click(int tag);
    void A1Click();
    void MultiClick();
    void Sprite01Click(int tag);
    void toSprite01Click(int tag);
    // A block command of the Edit menu, then the repaint all of them share.
    void BlockCommand(void (pixlor::SpriteEditor::*command)(), bool changesMemory = true);

private:
    // Form components and menu items, named as the form gives them (the tests find them by these
    // names).
    QToolButton* SpeedButton2 = nullptr; // "<<": the previous sprite block
    QToolButton* SpeedButton3 = nullptr; // ">>": the next sprite block
    QLineEdit* cnr = nullptr; // the memory position (sprite block)
    QLabel* Label2 = nullptr; // the sprites that show this block
    TPaintBox* pbs = nullptr; // the sprite at its real size
    QToolButton* Multi = nullptr;
    TPaintBox* palcb = nullptr; // the colours to draw with
    QWidget* pnc = nullptr; // holds pbc
    TPaintBox* pbc = nullptr; // the three pens: $D025, the sprite's colour and $D026
    TFocusPaintBox* pb = nullptr; // the sprite's pixel grid
    std::array<QAction*, 4> vb{}; // Sprites > Select VIC bank
    QAction* A1 = nullptr; // Sprites > Clear all sprites
    QAction* Loadcharset1 = nullptr; // Sprites > Load sprites... (no action)
    QAction* Savecharset1 = nullptr; // Sprites > Save sprites... (no action)
    QAction *Cut1 = nullptr, *Copy1 = nullptr, *Paste1 = nullptr, *Clear1 = nullptr;
    QAction *Invert2 = nullptr, *Flip2 = nullptr, *Mirror2 = nullptr;
    std::array<QAction*, 8> SelectItems{}; // Sprite01, Sprite11 ... Sprite71
    std::array<QAction*, 8> AssignItems{}; // toSprite01, Sprite12 ... Sprite72

    void BuildMenus(QWidget* bar);
    void SetMultiDown(bool down);
    // After the block was chosen: Multi, the pen box, the grid and the palette.
    void BlockChosen();
    bool updating_ = false;
};
