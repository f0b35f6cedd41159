// The window "Pixlor - Character Set Window": the 256 characters of the current character set
// as a 32 x 8 grid scaled to the window. Pointing at a glyph shows its code, name and address in
// the caption; a click selects it in the character editor, or types it into the main view when
// the editor is hidden.
#pragma once

#include <cstdint>
#include <functional>

#include "ui/MachineView.h"
#include "ui/ToolWindow.h"

class QAction;
class QToolButton;
class TFocusPaintBox;
class TPaintBox;

namespace pixlor {
class MainViewPort;
}

class TCharSetWnd : public pixlor::ui::TToolWindow, public pixlor::ui::TMachineView {
    Q_OBJECT
public:
    // A click types into the main view through `mainView` while the character editor is hidden.
    TCharSetWnd(pixlor::MachineState& m, pixlor::MainViewPort& mainView, QWidget* parent = nullptr);

    // A click picked `code`: the character editor, while shown, makes it its current character
    // and answers true; otherwise (false or unset) the main view types it. Set where the windows
    // are put together.
    std::function<bool(uint8_t code)> CharacterPicked;

    // Repaints the grid.
    void RefreshView() override;

private:
    // Form components and menu items, named as the form gives them (the tests find them by these
    // names).
    QToolButton* Multi = nullptr;
    TPaintBox* palcb = nullptr; // the colours to draw with
    TFocusPaintBox* pb = nullptr; // the 256 characters
    QAction* vb[4] = {}; // Charset > Select VIC bank
    QAction* cb[8] = {}; // Charset > Select Charset bank

    void pbPaint();
    void pbMouseMove(int x, int y);
    void pbMouseDown(int x, int y);
    void palcbMouseDown(Qt::MouseButton button, int x, int y);
    void MultiClick();
    void vbClick(int tag);
    void cbClick(int tag);

    pixlor::MainViewPort& mainView_;
    bool updating_ = false;
};
