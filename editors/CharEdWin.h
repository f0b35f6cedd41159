// The window "Pixlor - Character Editor": one 8x8 character of the current character set,
// enlarged, drawn with the left button and erased with the right one, in hires or multicolour;
// commands on the character and on the whole set. Edits go straight into C64Mem; in the ROM
// window every write is refused and the red ROM hint shows over the refused cell for a second.
#pragma once

#include <QTimer>
#include <functional>

#include "ui/MachineView.h"
#include "ui/ToolWindow.h"

class QAction;
class QLineEdit;
class QMenu;
class QToolButton;
class TFocusPaintBox;
class TPaintBox;

namespace pixlor {
class LiveUpdateLink;
class MainViewPort;
class UndoBuffer;
}

class TCharEdWnd : public pixlor::ui::TToolWindow, public pixlor::ui::TMachineView {
    Q_OBJECT
public:
    // A stroke goes on the undo stack; when it ends, the picture follows to the real C64 through
    // the live-update link's transfer timer while live updates are on.
    TCharEdWnd(pixlor::MachineState& m, pixlor::UndoBuffer& undo, pixlor::MainViewPort& mainView,
               pixlor::LiveUpdateLink& live, QWidget* parent = nullptr);

    // The Charset menu's "Load charset..." and "Save charset..." run the main window's file
    // commands, handed in where the windows are put together (nothing while unset).
    std::function<void()> LoadCharset;
    std::function<void()> SaveCharset;
    // "Import charset from Windows" opens the font import, handed in the same way.
    std::function<void()> ImportCharset;

    // Brings the toggle, the slot captions and the three boxes up to date.
    void RefreshView() override;
    // Makes `code` the current character and repaints.
    void SelectChar(uint8_t code);
    uint8_t CurrentChar() const { return current_; }
    int Pen() const { return pen_; }
    bool RomHintShown() const { return romHint_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Form components and menu items, named as the form gives them (the tests find them by these
    // names).
    QToolButton* SpeedButton2 = nullptr; // "<<"
    QToolButton* SpeedButton3 = nullptr; // ">>"
    QLineEdit* cnr = nullptr; // the character number
    QToolButton* Multi = nullptr;
    TPaintBox* palcb = nullptr; // the colours to draw with
    QWidget* pnc = nullptr; // holds pbc
    TPaintBox* pbc = nullptr; // the three pens: $D022, $D023 and the character colour
    TFocusPaintBox* pb = nullptr; // the character's pixel grid
    QTimer* Timer1 = nullptr; // 1 s: takes the hint off a pixel the ROM kept
    QAction* vb[4] = {}; // Charset > Select VIC bank
    QAction* cb[8] = {}; // Charset > Select Charset bank
    // Charset menu: A1 "Clear charset", Charset11/21 "Load charset from ROM" > "Charset 1"/"Charset 2".
    QAction *A1 = nullptr, *Loadcharset1 = nullptr, *Savecharset1 = nullptr, *Charset11 = nullptr,
            *Charset21 = nullptr, *ImportcharsetfromWindows1 = nullptr;
    // Char menu: Charset12/22 "Copy from ROM" > "Charset 1"/"Charset 2".
    QAction *Cut1 = nullptr, *Copy1 = nullptr, *Paste1 = nullptr, *Clear1 = nullptr, *Charset12 = nullptr,
            *Charset22 = nullptr, *Invert1 = nullptr, *Flip1 = nullptr, *Mirror1 = nullptr;

    pixlor::UndoBuffer& undo_;
    pixlor::MainViewPort& mainView_;
    pixlor::LiveUpdateLink& live_;
    void UpdateBankMenus();
    bool Multicolor() const;
    void pbPaint();
    void pbMouseDown(Qt::MouseButton button, int x, int y);
    void pbMouseMove(int x, int y);
    void pbMouseUp();
    void palcbMouseDown(Qt::MouseButton button, int x, int y);
    void pbcPaint();
    void pbcMouseDown(int y);
    void MultiClick();
    void cnrChange();
    void Step(int delta);
    void Timer1Timer();
    void vbClick(int tag);
    void cbClick(int tag);
    void ImportcharsetfromWindows1Click();
    // Runs a command on the character set; a refused one changes and repaints nothing.
    void Command(bool done);

    bool drawing_ = false;
    bool erasing_ = false;
    bool updating_ = false;
    uint8_t current_ = 0;
    bool romHint_ = false;
    int romCol_ = 0, romRow_ = 0;
    int pen_ = 3;
};
