// What the character editor and the character-set window share: the VIC-bank and charset-slot
// submenus of their Charset menus, the slot captions, the left panel and the Multi check.
#pragma once

#include <functional>

#include "machine/MachineState.h"

class QAction;
class QMenu;
class QObject;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TPaintBox;

namespace pixlor {
class MainViewPort;
}

namespace pixlor::ui {

// Adds "&Select VIC bank" (vb1-vb4) and "&Select Charset bank" (cb1-cb8) to the menu; a click
// calls onVicBank or onSlot with its index.
void AddCharsetBankMenus(QMenu* charset, QObject* owner, QAction* (&vb)[4], QAction* (&cb)[8],
                         std::function<void(int)> onVicBank, std::function<void(int)> onSlot);
// The left panel, 49 pixels wide: the "MCM" toggle (Multi) over the colour picker (palcb); a
// window adds what else it shows below them to `Column`, then the panel ends in a stretch.
struct CharsetLeftPanel {
    QWidget* Panel = nullptr;
    QVBoxLayout* Column = nullptr;
    QToolButton* Multi = nullptr;
    TPaintBox* palcb = nullptr;
};
CharsetLeftPanel BuildCharsetLeftPanel(QWidget* parent);

// The slot items' captions for the current bank ("3 (1000-17FF) ROM").
void ShowCharSlotCaptions(const MachineState& m, QAction* const (&cb)[8]);
// The Multi check of either character window: $D016 bit 4, with the drawing colour limited to
// 0-7 when it goes on; the mode is synchronised from the registers (in a text mode $D018 stays
// as it is), the main window's mode box follows and every view is refreshed.
void SetCharsetMulticolour(MachineState& m, MainViewPort& mainView, bool on);

} // namespace pixlor::ui
