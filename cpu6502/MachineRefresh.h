// After the 6502 tools have written memory or VIC-II registers, everything that shows the
// machine is brought up to date: the main view, and the register view, the character editor
// and the sprite editor when they are visible. The CPU window, the assembler and the monitor
// call only this.
#pragma once

namespace pixlor::cpu {

void RefreshMachineViews();

} // namespace pixlor::cpu
