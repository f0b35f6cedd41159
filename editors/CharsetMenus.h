// What the character editor and the character-set window share: the VIC-bank and charset-slot
// submenus of their Charset menus, the slot captions, and the refresh after a change.
#pragma once

#include <functional>

#include "machine/MachineState.h"

class QAction;
class QMenu;
class QObject;

namespace pixlor::ui {

// Adds "&Select VIC bank" (vb1-vb4) and "&Select Charset bank" (cb1-cb8) to the menu; a click
// calls onVicBank or onSlot with its index.
void AddCharsetBankMenus(QMenu* charset, QObject* owner, QAction* (&vb)[4], QAction* (&cb)[8],
                         std::function<void(int)> onVicBank, std::function<void(int)> onSlot);
// The slot items' captions for the current bank ("3 (1000-17FF) ROM").
void ShowCharSlotCaptions(const MachineState& m, QAction* const (&cb)[8]);
// Every view after the character set, bank or slot changed (the main window's menus too).
void RefreshAfterCharsetChange();

} // namespace pixlor::ui
