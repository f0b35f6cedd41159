// The program's 25 windows, created once at start-up in a fixed order into their globals.
#pragma once

#include <vector>

#include "machine/MachineState.h"

class QWidget;

namespace pixlor::ui {

// Creates the main window, then the 24 others in start-up order (all hidden).
void CreateWindows(MachineState& m);
// The 25 windows in creation order.
std::vector<QWidget*> AllWindows();
// False for a window whose class is still a stand-in (its commands stay disabled).
bool WindowIsBuilt(const QWidget* window);
void DestroyWindows();

} // namespace pixlor::ui
